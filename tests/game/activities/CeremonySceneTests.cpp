/*
 * Plays ceremonies from start to finish: a caller fills static hand-over fields and switches to
 * the "Ceremony" scene, whose controller copies the fields, resets them and builds the ceremony's
 * item from a template. The item runs through its list of animations, by itself or on taps, and
 * then the next scene follows or the ceremony unloads. Because the hand-over is static it outlives
 * scenes and tests, so it has to be filled before the switch and is reset around each test. Two
 * further tests check the templates and the title's wave without opening the scene.
 */
#include "framework/data/SaveService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/ceremony/CeremonyController.h"
#include "game/activities/ceremony/CeremonyItemView.h"
#include "game/activities/ceremony/CeremonyPrefabs.h"
#include "game/activities/ceremony/CeremonyView.h"
#include "game/activities/ceremony/MythicalTextEffect.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Murro;
using namespace CoreFramework;
using Hand = Murro::CeremonyLocalDirector;

namespace
{
    class CeremonySceneTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // Static fields keep their values from one test to the next in the same process, so
            // each test starts by clearing them.
            Hand::ResetStatics();
            // Empty scenes that serve only as places to arrive at, so that the active scene's name
            // tells where a ceremony went.
            for (const char* name : {"Next", "Below"}) Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
            Hand::RegisterScene();
            // A character of a slot: one object with a shadow below it.
            Platform::Resources::RegisterTemplate("Prefabs/Tests/Character", [](Platform::GameObject& root) { root.CreateChild("Body"); });
            // A ceremony that waits for the player after each animation.
            Platform::Resources::RegisterTemplate("Prefabs/Ceremonies/Patient", [](Platform::GameObject& root) {
                auto* animator = root.AddComponent<Platform::Animator>();
                // Uses the controller that the ceremonies share, so the three state names listed
                // below have to exist in it.
                animator->SetController(Platform::AnimatorController::Load(CeremonyPrefabs::k_itemAnimationPath));
                auto* item = root.AddComponent<CeremonyItemView>();
                // The template is built in code, so the view's reference to its animator has to be
                // set by hand.
                item->m_animator = animator;
                item->m_animations = {"Appear", "Reveal", "Celebrate"};
                // With this off, the item stops after an animation and waits for a tap; only the
                // last one ends without it.
                item->m_autoNext = false;
                root.CreateChild("Stage")->CreateChild("Hero");
            });
            StartGlobalDirector<SaveService, DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService, SceneService>();
            // The services can be fetched only after the global director has started them.
            m_scenes = GlobalDirector::Service<SceneService>();
            m_audio = GlobalDirector::Service<DazudodarUvevoro::AudioService>();
        }

        void TearDown() override
        {
            // Clears the hand-over first, so that sprites still held in it are let go before the
            // base fixture takes the engine down.
            Hand::ResetStatics();
            DirectorFixture::TearDown();
        }

        // Sets the hand-over before switching, as the controller reads it when the scene starts.
        // The wait ends as soon as a controller exists, so callers take a few more steps before
        // they look at the item. A failed assertion leaves only this helper, not the calling test.
        void Open(const std::string& ceremonyID, const std::string& next)
        {
            Hand::s_ceremonyID = ceremonyID;
            Hand::s_sceneID = next;
            m_scenes->SwitchToScene("Ceremony");
            ASSERT_TRUE(StepUntil([] { return Controller() != nullptr; }));
        }

        static CeremonyController* Controller()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<CeremonyLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
        // Null until the controller exists and has made its item, so tests assert the result
        // before using it.
        static CeremonyItemView* Item() { return Controller() ? Controller()->CeremonyItem() : nullptr; }
        static CeremonyView* View() { return Platform::SceneManager::FindObjectOfType<CeremonyView>(); }
        std::string Active() const { return m_scenes->GetActiveScene(); }
        // Lets the running animation end (the item's clips last under 2 s).
        void PlayOut(float seconds) { Step(static_cast<int>(seconds * 60) + 2); }

        SceneService* m_scenes = nullptr;
        DazudodarUvevoro::AudioService* m_audio = nullptr;
    };
}

TEST_F(CeremonySceneTest, PlaysEveryAnimationByItselfWithTheHandOverThenSwitchesOn)
{
    Hand::s_nameText = "Elephant";
    Hand::s_bodyText = "The animal of the day";
    Hand::s_conservationStatus = "EN";
    Hand::s_mythical = true;
    Hand::s_musicID = "Menu";
    Hand::s_musicPitch = 2.0f;
    // "Nowhere" and "Baby" name slots that this template lacks. They are there to show that an
    // unknown slot is passed over without stopping the others.
    Hand::s_entityPaths = {{"Animal", "Prefabs/Tests/Character"}, {"Background", "Prefabs/Backgrounds/Savanna"}, {"Nowhere", "Prefabs/Tests/Character"},
                           {"Baby", "Prefabs/Tests/Character"}};
    auto picture = Platform::Resources::LoadSprite("Images/Animals/Elephant");
    ASSERT_TRUE(picture);
    Hand::s_spritePaths = {{"Animal", picture}, {"Baby", picture}};
    Open("Zany4", "Next"); // Appear, Reveal, Celebrate: 3.5 s

    // The controller has copied the hand-over, which is back at its defaults.
    EXPECT_TRUE(Hand::s_ceremonyID.empty());
    // Leftovers here would leak into the next ceremony, which may set only some of the fields.
    EXPECT_TRUE(Hand::s_entityPaths.empty() && Hand::s_spritePaths.empty());
    EXPECT_FALSE(Hand::s_mythical);
    EXPECT_FLOAT_EQ(Hand::s_musicPitch, 1.0f);

    Step(2); // into "Idle", the title's wave under way
    CeremonyItemView* item = Item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetGameObject().GetName(), "Zany4");
    EXPECT_EQ(item->m_bodyText->GetText(), "The animal of the day");
    // The wave works by putting size tags into the title, so the text is searched for a tag and
    // not compared with "Elephant".
    EXPECT_NE(item->m_nameText->GetText().find("<size=+"), std::string::npos) << "the mythical wave runs on the title";
    EXPECT_TRUE(item->m_conservationStatus->GetSprite()) << "the badge of the status";
    EXPECT_TRUE(item->m_conservationStatus->GetGameObject().IsActiveInHierarchy());
    // Slots the template holds get their character and picture; the others are skipped.
    EXPECT_NE(item->EntityHolders().at("Animal")->Find("Character"), nullptr);
    EXPECT_NE(item->EntityHolders().at("Background")->Find("Savanna"), nullptr);
    EXPECT_EQ(item->EntityHolders().count("Baby"), 0u);
    // The same sprite object must arrive, not merely one with an equal picture.
    EXPECT_EQ(item->SpriteHolders().at("Animal")->Find("Picture")->GetComponent<Platform::SpriteRenderer>()->GetSprite(), picture);
    EXPECT_FLOAT_EQ(m_audio->Music()->Pitch(), 2.0f);

    // At 60 steps a second this is 182 steps. With the 2 before it that makes about 3.07 s, short
    // of the 3.5 s that the three animations last; the later 62 steps bring it to 4.1 s, past the
    // end.
    PlayOut(3.0f);
    EXPECT_EQ(Active(), "Ceremony") << "still playing its third animation";
    // The index counts animations already started, so 3 means that the last of three is playing,
    // not that a fourth is due.
    EXPECT_EQ(item->CurrentIndex(), 3u);
    EXPECT_FALSE(View()->IsSkipShown()) << "no tap was asked for";
    PlayOut(1.0f);
    EXPECT_EQ(Active(), "Next");
    EXPECT_FLOAT_EQ(m_audio->Music()->Pitch(), 1.0f) << "leaving the ceremony puts the pitch back";
}

TEST_F(CeremonySceneTest, WithoutAutoNextEachAnimationWaitsForATapAndTwoTapsCutOneShort)
{
    Open("Patient", "Next");
    Step(2); // into "Idle"
    CeremonyItemView* item = Item();
    ASSERT_NE(item, nullptr);
    CeremonyView* view = View();
    // The first animation has started, so the index is already 1.
    EXPECT_EQ(item->CurrentIndex(), 1u);
    EXPECT_FLOAT_EQ(view->SkipObject()->Opacity(), 0.0f);

    // A tap while the first animation plays only shows the prompt; the next one cuts to the second.
    const float x = static_cast<float>(Platform::Screen::Width()) / 2, y = static_cast<float>(Platform::Screen::Height()) / 2;
    // The tap takes effect in the following step, so each tap gets a step of its own and the two
    // are handled one after the other.
    Platform::Input::TapAt(x, y);
    Step();
    EXPECT_TRUE(view->IsSkipShown());
    EXPECT_EQ(item->CurrentIndex(), 1u);
    Platform::Input::TapAt(x, y);
    Step();
    // Cutting short goes to the next animation, not to the end of the ceremony, and hides the
    // prompt again, so another cut needs two fresh taps.
    EXPECT_EQ(item->CurrentIndex(), 2u);
    EXPECT_FALSE(view->IsSkipShown());

    // Played out, it waits with the prompt; the first tap plays the last one.
    PlayOut(1.2f);
    EXPECT_TRUE(view->IsSkipShown());
    // The index has not moved although the second animation is over: the item is waiting.
    EXPECT_EQ(item->CurrentIndex(), 2u);
    // The prompt is already up at this point, so a single tap is enough to go on.
    view->OnSkipTapped();
    EXPECT_EQ(item->CurrentIndex(), 3u);
    PlayOut(1.5f);
    EXPECT_EQ(Active(), "Next") << "the last one finishes by itself";
}

TEST_F(CeremonySceneTest, ACeremonyWithoutATemplateGoesStraightOnOrUnloadsItself)
{
    Open("Nonesuch", "Next");
    Step(3);
    // A missing template is logged as an error, but the ceremony still hands over to the next
    // scene, so the player is not stuck on an empty one.
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "No ceremony template with its view at 'Prefabs/Ceremonies/Nonesuch'"));
    EXPECT_EQ(Active(), "Next");

    // Opened on top of a scene without a scene to follow: back to the scene below.
    m_scenes->SwitchToScene("Below");
    Step(2);
    // Only the id is set. The scene to follow must have been cleared when the first ceremony took
    // its hand-over, or this one would go on to "Next" instead of unloading.
    Hand::s_ceremonyID = "../Nonesuch";
    // Loading additively keeps "Below" loaded underneath, so there is a scene to return to.
    m_scenes->LoadSceneAdditively("Ceremony");
    ASSERT_TRUE(StepUntil([this] { return !m_scenes->IsSceneLoaded("Ceremony") && Active() == "Below"; }));
}

TEST_F(CeremonySceneTest, EveryCeremonyIdHasATemplateThatPlays)
{
    // Templates are instantiated directly, without scene or controller, so this shows their state
    // before any hand-over is applied.
    for (const std::string& id : CeremonyPrefabs::CeremonyIDs())
    {
        SCOPED_TRACE(id);
        auto* object = Platform::Resources::Instantiate("Prefabs/Ceremonies/" + id);
        ASSERT_NE(object, nullptr);
        auto* item = object->GetComponent<CeremonyItemView>();
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->m_animations.empty());
        // No status handed over yet: no badge (a renderer without a picture would draw a square).
        if (Platform::SpriteRenderer* badge = item->m_conservationStatus.Get())
        {
            EXPECT_FALSE(badge->GetGameObject().IsActiveInHierarchy());
        }
        // FindState gives a negative index for an unknown name. Checking every listed animation
        // catches a misspelt state, which the item could not play.
        for (const std::string& state : item->m_animations) EXPECT_GE(item->m_animator->GetController()->FindState(state), 0) << state;
        // Removes each ceremony before the next is made, so that they do not pile up in the scene.
        Platform::Object::Destroy(object);
    }
    for (const std::string& type : CeremonyPrefabs::BackgroundTypes()) EXPECT_TRUE(Platform::Resources::HasTemplate("Prefabs/Backgrounds/" + type));
}

TEST_F(CeremonySceneTest, MythicalTitleWavePeaksAndFallsAcrossHalfTheText)
{
    Platform::GameObject* object = Platform::GameObject::Create("Title");
    auto* label = object->AddComponent<Platform::UI::Label>();
    auto* effect = object->AddComponent<MythicalTextEffect>();
    effect->m_textComponent = label;
    effect->Activate("Abcdefghij");
    Step(); // the first step moves the peak to the second character
    const std::vector<float>& sizes = effect->Sizes();
    // The size is asserted because the lines below index as far as 6. There is one entry for each
    // character of the title.
    ASSERT_EQ(sizes.size(), 10u);
    // The peak is 3 and falls evenly to nothing over half the text, here 5 of 10 characters, so
    // each character away costs 0.6: one away gives 2.4, and index 6, five away from the peak at
    // 1, gives 0.
    EXPECT_FLOAT_EQ(sizes[1], 3.0f);
    EXPECT_FLOAT_EQ(sizes[0], 2.4f);
    EXPECT_FLOAT_EQ(sizes[2], 2.4f);
    EXPECT_FLOAT_EQ(sizes[6], 0.0f);
    // The parsed text is the title without its size tags, so the wave must not alter what is read.
    EXPECT_EQ(label->GetParsedText(), "Abcdefghij");

    // On an empty title the wave has nothing to grow.
    Platform::GameObject* empty = Platform::GameObject::Create("Empty");
    auto* emptyLabel = empty->AddComponent<Platform::UI::Label>();
    auto* emptyEffect = empty->AddComponent<MythicalTextEffect>();
    emptyEffect->m_textComponent = emptyLabel;
    emptyEffect->Activate();
    Step(3);
    // The label must stay truly empty, without stray size tags, and several steps are run so that
    // a moving peak would show any trouble with a length of zero.
    EXPECT_EQ(emptyLabel->GetText(), "");
    EXPECT_TRUE(emptyEffect->Sizes().empty());
}
