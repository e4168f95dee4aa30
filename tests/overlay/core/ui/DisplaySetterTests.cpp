/*
 * Builds objects in code, gives the display and sound components their data, and reads back font
 * limits, anchors, sprites, active flags and playing clips. The base fixture points the resources
 * folder at one of the test's own, and tests write their images, sheets and settings there before
 * the component that needs them is used. Components added through the fixture wake with their data
 * in place, so the screen size has to be set before that. The audio tests extend the same fixture
 * with sound services and clips, and let the timed events of an animation call the trigger.
 */
#include "framework/data/SaveService.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/TimeService.h"
#include "overlay/core/ui/AnimationListener.h"
#include "overlay/core/ui/AudioTrigger.h"
#include "overlay/core/ui/DebugComponent.h"
#include "overlay/core/ui/RectTransformSetter.h"
#include "overlay/core/ui/ResolutionSetter.h"
#include "overlay/core/ui/SpritesheetSetter.h"
#include "overlay/core/ui/TextResizer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/DirectorFixture.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
using Platform::GameObject;
using Platform::Vector2;

namespace
{
    // A resources folder of the test's own, with a director.
    class DisplaySetterTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // The folder is a setting of the whole process, so the old one is kept for TearDown.
            // Clearing the loaded resources makes later loads read the new folder instead of
            // returning something loaded from the old one.
            m_previous = Platform::Application::ResourcesFolder();
            m_resources = Testing::TestFolder("-resources");
            Platform::Application::SetResourcesFolder(m_resources);
            Platform::Resources::ClearLoaded();
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
        }

        void TearDown() override
        {
            // The settings instance is shared and a test may change it, as the debug build flag is
            // changed below, so it must not live on into the next test.
            GameSettings::ResetInstance();
            DirectorFixture::TearDown();
            // The folder goes back first and the loaded resources are dropped after it, so the
            // next test cannot be handed a texture or sheet that came from this test's folder.
            Platform::Application::SetResourcesFolder(m_previous);
            Platform::Resources::ClearLoaded();
        }

        // Adds the component with its scene data in place before it wakes.
        template <class T>
        T* Add(GameObject* object, const std::function<void(T&)>& data = {})
        {
            // The bracket holds back waking. Without it, a component added to an active object
            // would wake inside AddComponent and work with its default fields before data had
            // filled them.
            Platform::Engine::Instance().BeginBuild();
            T* component = object->AddComponent<T>();
            if (data) data(*component);
            Platform::Engine::Instance().EndBuild();
            return component;
        }

        void Write(const std::string& path, const std::string& text)
        {
            // Paths are relative to the test's resources folder. The parent folders are made first
            // because an ofstream creates no directories; it would fail to open and write nothing,
            // without an exception.
            std::filesystem::path file = std::filesystem::path(m_resources) / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }

        void WriteImage(const std::string& path, int width, int height)
        {
            std::filesystem::path file = std::filesystem::path(m_resources) / path;
            std::filesystem::create_directories(file.parent_path());
            std::vector<uint8_t> png = Platform::ImageCodec::EncodePng(Platform::Texture(width, height));
            // Binary mode keeps the PNG bytes as they are on platforms where text mode rewrites
            // line ends. The stream is a temporary, so the file is closed and complete when the
            // statement ends.
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }

        std::string m_previous;
        std::string m_resources;
    };
}

TEST_F(DisplaySetterTest, TextResizerScalesTheFontLimitsByTheAspectRatio)
{
    // The limits scale with height divided by width, measured against 1080 x 1920, where they are
    // 10 and 20. For 1080 x 2340 the ratio is 2.1667 against 1.7778, a factor of 1.21875, which
    // gives 12.1875 and 24.375. For 1536 x 2048 the factor is 0.75, which gives 7.5 and 15.
    struct Case
    {
        int width, height;
        bool labelInData; // false: looked up on the same object
        float min, max;
    } cases[] = {
        {1080, 2340, false, 12.1875f, 24.375f},
        {1080, 2340, true, 12.1875f, 24.375f},
        {1536, 2048, false, 7.5f, 15},
        {1080, 1920, false, 10, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Platform::Screen::SetSize(c.width, c.height);
        GameObject* object = GameObject::Create("Text");
        // When the label comes from the data it sits on another object, so a lookup on the
        // resizer's own object could not find it. Otherwise it has to be there before the resizer
        // is added, since the limits are checked without any step in between.
        auto* label = (c.labelInData ? GameObject::Create("Elsewhere") : object)->AddComponent<Platform::UI::Label>();
        Add<TextResizer>(object, [&](TextResizer& resizer) {
            if (c.labelInData) resizer.m_textComponent = label;
        });
        EXPECT_NEAR(label->FontSizeMin(), c.min, 1e-3f);
        EXPECT_NEAR(label->FontSizeMax(), c.max, 1e-3f);
    }
    // Without a label it does nothing.
    Add<TextResizer>(GameObject::Create("Bare"))->UpdateTextSize();
}

TEST_F(DisplaySetterTest, AnchorsAndResolutionFollowTheOrientation)
{
    // The expected resolution is not simply the screen size: a 1920 x 1080 screen gets 1440 x
    // 1080, while the portrait screen gets its own 1080 x 1920.
    struct Case
    {
        int width, height;
        Vector2 anchorMin, anchorMax, resolution;
    } cases[] = {
        {1920, 1080, {0.2f, 0}, {0.8f, 1}, {1440, 1080}},
        {1080, 1920, {0, 0.1f}, {1, 0.9f}, {1080, 1920}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Platform::Screen::SetSize(c.width, c.height);
        GameObject* object = GameObject::Create("Panel");
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        // Both sets of anchors are filled in for both screens, so a setter that applied the same
        // set regardless of orientation would fail one of the two cases.
        Add<RectTransformSetter>(object, [](RectTransformSetter& setter) {
            setter.m_portrait = {{0, 0.1f}, {1, 0.9f}};
            setter.m_landscape = {{0.2f, 0}, {0.8f, 1}};
        });
        EXPECT_EQ(rect->AnchorMin(), c.anchorMin);
        EXPECT_EQ(rect->AnchorMax(), c.anchorMax);

        GameObject* canvas = GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<Platform::UI::CanvasScaler>();
        // The start value matches neither expected resolution, so a setter that left the scaler
        // alone would be noticed.
        scaler->SetReferenceResolution({1, 1});
        auto* sized = GameObject::Create("Sized")->AddComponent<Platform::UI::RectTransform>();
        Add<ResolutionSetter>(canvas, [&](ResolutionSetter& setter) {
            // The null entry is there on purpose: an empty slot in the list must be passed over
            // without stopping the work on the others.
            setter.m_canvasScalers = {scaler, nullptr};
            setter.m_transforms = {sized};
        });
        EXPECT_EQ(scaler->ReferenceResolution(), c.resolution);
        EXPECT_EQ(sized->SizeDelta(), c.resolution);
    }
}

TEST_F(DisplaySetterTest, SpritesheetSetterSwapsTheSpritesOfTheNamedRenderers)
{
    // Two sheets of the same parts; the animal has a head, a body and a shadow of its head.
    for (const char* colour : {"Brown", "Grey"})
    {
        // A sheet is an image and a JSON file under the same path. The image is 4 x 2, with the
        // head in the left 2 x 2 square and the body in the right one.
        WriteImage(std::string("Animals/") + colour + ".png", 4, 2);
        Write(std::string("Animals/") + colour + ".json",
              R"({"Sprites": [{"Name": "Head", "Rect": [0, 0, 2, 2]}, {"Name": "Body", "Rect": [2, 0, 2, 2]}]})");
    }
    GameObject* animal = GameObject::Create("Lion");
    auto* head = animal->CreateChild("Head")->AddComponent<Platform::SpriteRenderer>();
    // The body sits two levels down, so the setter has to search the whole tree below the animal
    // and not just its direct children.
    auto* body = animal->CreateChild("Torso")->CreateChild("Body")->AddComponent<Platform::SpriteRenderer>();
    auto* shadow = animal->CreateChild("Head_Shadow")->AddComponent<Platform::SpriteRenderer>();
    GameObject* hidden = animal->CreateChild("Tail");
    hidden->AddComponent<Platform::SpriteRenderer>();
    // Switched off before the setter is added, so its renderer stays out of the count and leaves
    // head, body and shadow.
    hidden->SetActive(false);
    auto* setter = Add<SpritesheetSetter>(animal);
    EXPECT_EQ(setter->RendererCount(), 3u) << "active renderers only";

    setter->AddNameFormat("{0}");
    EXPECT_EQ(setter->NameFormats(), std::vector<std::string>{"{0}"}) << "the default is there already";
    // A format turns a sprite name into the name of the object that shows it. "Head" becomes
    // "Head_Shadow" here, so that object gets the Head sprite although the sheet has no sprite of
    // its own name.
    setter->AddNameFormat("{0}_Shadow");
    setter->UpdateSpritesheet("Animals/Brown");
    ASSERT_TRUE(head->GetSprite());
    EXPECT_EQ(head->GetSprite()->Name(), "Head");
    EXPECT_EQ(body->GetSprite()->Name(), "Body");
    EXPECT_EQ(shadow->GetSprite()->Name(), "Head");
    // Both sheets use the same sprite names, so the name cannot tell which one is shown. The main
    // texture of the material can.
    EXPECT_EQ(head->GetMaterial().GetTexture(Platform::Material::k_propertyMainTexture), Platform::Resources::LoadTexture("Animals/Brown"));

    m_log.Clear();
    auto before = head->GetSprite();
    setter->UpdateSpritesheet("Animals/Brown");
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Animals/Brown already in use for Lion"));
    EXPECT_EQ(head->GetSprite(), before) << "the sprites stay";

    // Clearing takes away the shadow's format but "{0}" still works afterwards: the head follows
    // to the grey sheet and the shadow stays behind on the brown one.
    setter->ClearFormat();
    setter->UpdateSpritesheet("Animals/Grey");
    EXPECT_EQ(head->GetMaterial().GetTexture(Platform::Material::k_propertyMainTexture), Platform::Resources::LoadTexture("Animals/Grey"));
    EXPECT_EQ(shadow->GetMaterial().GetTexture(Platform::Material::k_propertyMainTexture), Platform::Resources::LoadTexture("Animals/Brown"))
        << "without the shadow's format the shadow keeps the brown head";

    setter->UpdateSpritesheet("Animals/Spotted");
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Couldn't find sprites with path Animals/Spotted"));
    EXPECT_EQ(setter->CurrentSpritesheet(), "Animals/Spotted") << "the path stays stored";

    // The brown sheet exists and loads, so the missing renderers are what causes this error.
    auto* empty = Add<SpritesheetSetter>(GameObject::Create("Rock"));
    empty->UpdateSpritesheet("Animals/Brown");
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "No sprite renderers were found for Rock"));
}

TEST_F(DisplaySetterTest, DebugComponentShowsItsObjectOnlyInADebugBuild)
{
    Write("GameSettings.json", R"({"m_debugBuild": false})");
    GameObject* hiddenObject = GameObject::Create("DebugPanel");
    Add<DebugComponent>(hiddenObject);
    EXPECT_FALSE(hiddenObject->IsActiveSelf());

    // The flag is changed on the loaded instance instead of in the file, because the settings have
    // been read by now.
    GameSettings::Instance()->m_debugBuild = true;
    GameObject* shownObject = GameObject::Create("DebugPanel");
    // Being inactive keeps the component from waking when it is added. The activation below wakes
    // it, and the object has to come through that still active.
    shownObject->SetActive(false);
    shownObject->AddComponent<DebugComponent>();
    shownObject->SetActive(true); // it wakes as the scene object first becomes active
    EXPECT_TRUE(shownObject->IsActiveSelf());
}

namespace
{
    // A clip whose timed events drive the listener and the audio trigger.
    const char* k_graph = R"({
      "Name": "Roar",
      "Clips": [{"Name": "Roar", "Length": 1, "Events": [
        {"Time": 0.08, "Function": "TriggerEvent", "String": "roar"},
        {"Time": 0.18, "Function": "PlaySFXWithVariant", "String": "Step", "Int": 2},
        {"Time": 0.28, "Function": "PlayMusic", "String": "Thirty"},
        {"Time": 0.38, "Function": "PlayLoopingSFX", "String": "Long"},
        {"Time": 0.48, "Function": "PlayRandomSFX", "String": "Step"}]}],
      "States": [{"Name": "Roar", "Clip": "Roar"}]})";

    // Adds the clips named by the animation events and the services that play them. The clips come
    // in different lengths, and the checks below depend on the short ones still playing.
    class AudioTriggerTest : public DisplaySetterTest
    {
    protected:
        void SetUp() override
        {
            DisplaySetterTest::SetUp();
            Testing::WriteClip(m_resources, "Audio/Music/Sixty", 60.0f);
            Testing::WriteClip(m_resources, "Audio/Music/Thirty", 30.0f);
            Testing::WriteClip(m_resources, "Audio/SFX/Long", 10.0f);
            // There is no Step1 between these two. The numbered event asks for Step2 and the
            // random one is expected to give Step0, so adding a further variant could change what
            // the random pick returns.
            Testing::WriteClip(m_resources, "Audio/SFX/Step0", 0.2f);
            Testing::WriteClip(m_resources, "Audio/SFX/Step2", 0.2f);
            StartGlobalDirector<SaveService, TimeService, AudioService>();
            m_audio = GlobalDirector::Service<AudioService>();
            ASSERT_NE(m_audio, nullptr);
        }

        // Whether a player of the holder plays the clip.
        bool Playing(const std::string& clip) const
        {
            // The players sit on an object in the kept scene, not in the loaded one. Destroyed
            // roots are skipped, and a player may have no clip, so the clip is tested before its
            // name is read.
            for (auto& root : Platform::SceneManager::KeptScene()->RootObjects())
                if (root->IsAlive() && root->GetName() == AudioService::k_audioSourceName)
                    for (Platform::AudioSource* player : root->GetComponents<Platform::AudioSource>())
                        if (player->IsPlaying() && player->Clip() && player->Clip()->Name() == clip) return true;
            return false;
        }

        AudioService* m_audio = nullptr;
    };
}

TEST_F(AudioTriggerTest, AnimationEventsPlayTheTriggersSoundsAndItsDestructionRestoresTheMusic)
{
    // This track has to be playing before the animation asks for Thirty, because it is the one the
    // trigger remembers and later brings back.
    m_audio->PlayMusic("Sixty", true);
    GameObject* lion = GameObject::Create("Lion");
    auto* animator = lion->AddComponent<Platform::Animator>();
    animator->SetController(Platform::AnimatorController::FromJson(k_graph, "Roar"));
    auto* trigger = lion->AddComponent<AudioTrigger>();
    std::vector<std::string> heard;
    trigger->OnEventReceived.Add([&](const std::string& text) { heard.push_back(text); });

    // Each pair of 0.05 second steps below moves the animation by 0.1 seconds, which is also the
    // distance between the events. So each pair passes one event, first 0.08, then 0.18 and so on,
    // and each check sees the effect of the newest.
    Step(1, 0.05f); // enters the state
    Step(2, 0.05f);
    EXPECT_EQ(heard, std::vector<std::string>{"roar"});
    Step(2, 0.05f);
    // The step clips last 0.2 seconds, so this has to be checked right after the event; some steps
    // later the player would have stopped.
    EXPECT_TRUE(Playing("Step2")) << "the base id with its variant number";
    Step(2, 0.05f);
    EXPECT_EQ(trigger->RememberedMusic(), "Sixty");
    Step(2, 0.05f);
    ASSERT_NE(trigger->LoopingSFX(), nullptr);
    EXPECT_TRUE(Playing("Long"));
    Step(2, 0.05f);
    EXPECT_TRUE(Playing("Step0")) << "a random variant";
    // Two seconds of steps leave time for the change of music to finish before it is checked.
    Step(40, 0.05f);
    EXPECT_TRUE(m_audio->IsMusicPlaying("Thirty"));

    // A second track keeps the first one remembered.
    trigger->PlayMusic("Sixty");
    trigger->PlayMusic("Thirty");
    EXPECT_EQ(trigger->RememberedMusic(), "Sixty");
    // Empty ids carry no expectation of their own; the calls just have to return.
    trigger->PlaySFX("");
    trigger->PlaySFXVariant("", 3);

    // Taken before the trigger is destroyed, since it cannot be asked afterwards. The player
    // belongs to the audio service's holder and not to the lion, so it outlives the lion and can
    // still be read.
    Platform::AudioSource* loop = trigger->LoopingSFX();
    Platform::Object::Destroy(lion);
    Step(40, 0.05f);
    EXPECT_FALSE(loop->IsPlaying()) << "its looping effect stops";
    EXPECT_TRUE(m_audio->IsMusicPlaying("Sixty")) << "the music it found comes back";
}

TEST_F(AudioTriggerTest, NothingPlaysWithoutTheAudioServiceOfALivingDirector)
{
    GameObject* lion = GameObject::Create("Lion");
    auto* trigger = lion->AddComponent<AudioTrigger>();
    // Played once with a living director, so the silence further down comes from the missing
    // service and not from a trigger that could not play at all.
    trigger->PlayLoopingSFX("Long");
    ASSERT_NE(trigger->LoopingSFX(), nullptr);
    // The run ends: the director and its services go before the trigger.
    Platform::Engine::Reset();
    GlobalDirector::ResetStatics();
    Platform::SceneManager::LoadSceneImmediate("Main");
    auto* orphan = GameObject::Create("Lion")->AddComponent<AudioTrigger>();
    orphan->PlaySFX("Long");
    orphan->PlayMusic("Thirty");
    EXPECT_EQ(orphan->RememberedMusic(), "") << "the earlier run's service is not used";
    // Destruction normally stops the loop and restores the music, so it also has to get through
    // when there is no service to call. The step afterwards carries it out.
    Platform::Object::Destroy(&orphan->GetGameObject());
    Step();
}
