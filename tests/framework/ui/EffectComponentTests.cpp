#include "framework/ui/ImageGleam.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/RangeComponent.h"
#include "framework/ui/RotatingComponent.h"
#include "framework/ui/ScalingComponent.h"
#include "platform/core/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace CoreFramework;
using Platform::Color;
using Platform::GameObject;
using Platform::Vector3;

namespace
{
    // An image effect whose subclass forgot its material.
    class PathlessEffect : public ImageEffect
    {
    public:
        PLATFORM_TYPE(PathlessEffect, "Tests.PathlessEffect")

    protected:
        void OnInitialise() override {}
    };

    class EffectComponentTest : public Testing::EngineFixture
    {
    protected:
        // The packaged gleam material, whatever folder an earlier test left set.
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_resources = Platform::Application::ResourcesFolder();
            Platform::Application::SetResourcesFolder("");
        }

        void TearDown() override
        {
            Platform::Application::SetResourcesFolder(m_resources);
            EngineFixture::TearDown();
        }

        // Adds the component with its settings in place before it wakes, as a template does.
        template <class T>
        T* Add(GameObject* object, const std::function<void(T&)>& settings = {})
        {
            Platform::Engine::Instance().BeginBuild();
            T* component = object->AddComponent<T>();
            if (settings) settings(*component);
            Platform::Engine::Instance().EndBuild();
            return component;
        }

        // "gleaming location width" rounded to hundredths, or "idle" between sweeps.
        static std::string Gleam(const ImageGleam& gleam)
        {
            if (!gleam.IsGleaming()) return "idle";
            std::ostringstream line;
            line << std::lround(gleam.GetFloat(ImageGleam::k_keyLocation) * 100) << " " << std::lround(gleam.GetFloat(ImageGleam::k_keyWidth) * 100);
            return line.str();
        }

        std::string m_resources;
    };
}

TEST_F(EffectComponentTest, GleamSweepsTwoSecondsAfterWakingAndTwoSecondsAfterEachSweep)
{
    ImageGleam* gleam = Add<ImageGleam>(GameObject::Create("Badge"));
    ASSERT_NE(gleam->CurrentMaterial(), nullptr);
    EXPECT_EQ(gleam->CurrentMaterial()->Shader(), Platform::Material::k_shaderGleam);
    EXPECT_EQ(gleam->GetMaterial().get(), gleam->CurrentMaterial()) << "the image draws its own copy";
    EXPECT_TRUE(gleam->IsRequested());

    // Quarter-second frames. The frame that brings the count to 2 s starts
    // the sweep and plays its first quarter: it crosses in 1 s with the
    // tweens' default easing (out quad), widest (0.15) half-way, and the
    // next sweep comes 2 s after its end.
    struct Line
    {
        float seconds;
        const char* gleam;
    } lines[] = {
        {1.75f, "idle"}, {2.0f, "44 11"}, {2.25f, "75 15"}, {2.5f, "94 4"}, {2.75f, "idle"},
        {4.5f, "idle"},  {4.75f, "44 11"}, {5.0f, "75 15"}, {5.5f, "idle"},
    };
    float now = 0;
    for (const Line& line : lines)
    {
        while (now < line.seconds - 1e-4f)
        {
            Step(1, 0.25f);
            now += 0.25f;
        }
        EXPECT_EQ(Gleam(*gleam), line.gleam) << "at " << line.seconds << " s";
    }
}

TEST_F(EffectComponentTest, GleamWithoutRepeatSweepsOnceUntilRequestedAndIgnoresAStartWhileSweeping)
{
    ImageGleam* gleam = Add<ImageGleam>(GameObject::Create("Badge"), [](ImageGleam& g) {
        g.m_repeat = false;
        g.m_delay = 1;
        g.m_gleamColour = Color(1, 0.8f, 0, 1);
    });
    EXPECT_FLOAT_EQ(gleam->Timer(), -1);
    Step(11, 0.25f); // 2.75 s: the delay and the pause are not over
    EXPECT_EQ(Gleam(*gleam), "idle");
    Step(1, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "44 11");
    EXPECT_EQ(gleam->GetColour(ImageGleam::k_keyColour), Color(1, 0.8f, 0, 1));
    gleam->StartGleaming();
    Step(1, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "75 15") << "a running sweep goes on";
    Step(3, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "idle");
    Step(20, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "idle") << "no repeat";
    EXPECT_FALSE(gleam->IsRequested());

    gleam->RequestGleam(0.5f);
    Step(1, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "idle");
    Step(1, 0.25f);
    EXPECT_EQ(Gleam(*gleam), "44 11");
}

TEST_F(EffectComponentTest, ImageEffectPropertiesTweensAndMaterials)
{
    ImageGleam* first = Add<ImageGleam>(GameObject::Create("First"));
    ImageGleam* second = Add<ImageGleam>(GameObject::Create("Second"));
    EXPECT_NE(first->CurrentMaterial(), second->CurrentMaterial());
    first->SetFloat("_GleamWidth", 0.4f);
    EXPECT_FLOAT_EQ(second->GetFloat("_GleamWidth"), 0) << "each image has its own copy";
    EXPECT_FLOAT_EQ(Platform::Resources::LoadMaterial(ImageGleam::k_materialPath)->GetFloat("_GleamWidth"), 0);

    // A second transition of one property replaces the first, stopped.
    Platform::Tween up = first->TransitionToFloat("_Glow", 1, 1);
    Platform::Tween down = first->TransitionToFloat("_Glow", 0.5f, 1);
    EXPECT_FALSE(up.IsActive());
    EXPECT_TRUE(first->AreTweenersActive());
    bool done = false;
    down.OnComplete([&] { done = true; });
    Step(1, 0.5f);
    EXPECT_NEAR(first->GetFloat("_Glow"), 0.375f, 1e-5f) << "from the missing property's 0 to 0.5, easing out";
    Step(1, 0.5f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(first->AreTweenersActive());
    first->TransitionToColour("_Tint", Color::Black(), 1);
    Step(1, 0.5f);
    EXPECT_NEAR(first->GetColour("_Tint").a, 0.75f, 1e-5f) << "from the missing property's clear colour";

    // Without a path the material is not applied, and without a material
    // reads answer their defaults.
    m_log.Clear();
    PathlessEffect* pathless = Add<PathlessEffect>(GameObject::Create("Pathless"));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "m_materialPath not specified in OnInitialise()"));
    EXPECT_EQ(pathless->CurrentMaterial(), nullptr);
    EXPECT_EQ(pathless->GetColour("_Any"), Color(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(pathless->GetFloat("_Any", 3), 3);
    EXPECT_EQ(pathless->GetTexture("_Any"), nullptr);
    pathless->SetFloat("_Any", 2); // nothing to set
    Platform::Tween fromOne = pathless->TransitionToFloat("_Any", 0, 1);
    float seen = -1;
    fromOne.OnUpdate([&] { seen = 1; });
    Step(1, 0.5f);
    EXPECT_EQ(seen, 1) << "the tween runs without a material, setting nothing";
    // A material set on the image later is the one the effect works on once drawn.
    auto later = std::make_shared<Platform::Material>();
    pathless->SetMaterial(later);
    pathless->MaterialForRendering();
    pathless->SetFloat("_Any", 2);
    EXPECT_FLOAT_EQ(later->GetFloat("_Any"), 2);

    // Destroying the image stops its tweens.
    Platform::Tween running = first->TransitionToFloat("_Glow", 1, 10);
    Platform::Object::Destroy(&first->GetGameObject());
    Step();
    EXPECT_FALSE(running.IsActive());
}

TEST_F(EffectComponentTest, ProgressBarClampsDrawsAndColoursItsProgress)
{
    const Color filler{0, 0.5f, 1, 1}, complete{0, 1, 0, 1};
    GameObject* bar = GameObject::Create("Bar");
    bar->AddComponent<Platform::UI::RectTransform>();
    GameObject* fillObject = bar->CreateChild("Fill");
    auto* fill = fillObject->AddComponent<Platform::UI::RectTransform>();
    fill->SetAnchors({0, 0}, {1, 1});
    auto* fillImage = fillObject->AddComponent<Platform::UI::Image>();
    struct Case
    {
        const char* name;
        ProgressBar::ProgressStyle style;
        ProgressBar::FillStyle fill;
        bool completeColour; // false: left white
        float set;
        float stored;
        Platform::Vector2 anchorMax;
        float fillAmount;
        Color colour;
    } cases[] = {
        {"beyond 1 stores 1 in the complete colour", ProgressBar::ProgressStyle::Rect, ProgressBar::FillStyle::Horizontal, true, 1.5f, 1, {1, 1}, 1, complete},
        {"below 0 stores 0", ProgressBar::ProgressStyle::Rect, ProgressBar::FillStyle::Horizontal, true, -1, 0, {0, 1}, 1, filler},
        {"a vertical bar moves the top anchor", ProgressBar::ProgressStyle::Rect, ProgressBar::FillStyle::Vertical, true, 0.25f, 0.25f, {1, 0.25f}, 1, filler},
        {"a complete colour left white is the filler's", ProgressBar::ProgressStyle::Rect, ProgressBar::FillStyle::Horizontal, false, 1, 1, {1, 1}, 1, filler},
        {"a fill image takes the fill amount", ProgressBar::ProgressStyle::FillImage, ProgressBar::FillStyle::Horizontal, true, 0.4f, 0.4f, {1, 1}, 0.4f, filler},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fill->SetAnchorMax({1, 1});
        fillImage->SetFillAmount(1);
        ProgressBar* progress = Add<ProgressBar>(bar, [&](ProgressBar& p) {
            p.m_progressStyle = c.style;
            p.m_fillStyle = c.fill;
            p.m_fillRect = fill;
            p.m_fillImage = fillImage;
            p.m_fillerColour = filler;
            if (c.completeColour) p.m_completeColour = complete;
        });
        progress->SetProgress(c.set);
        EXPECT_FLOAT_EQ(progress->GetProgress(), c.stored);
        EXPECT_EQ(fill->AnchorMax(), c.anchorMax);
        EXPECT_FLOAT_EQ(fillImage->FillAmount(), c.fillAmount);
        EXPECT_EQ(fillImage->GetColor(), c.colour);
        Platform::Object::Destroy(progress);
        Step();
    }

    // The tween eases out from the start to the end, then calls back.
    ProgressBar* progress = Add<ProgressBar>(bar, [&](ProgressBar& p) {
        p.m_fillRect = fill;
        p.PresetProgress(0.2f);
    });
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.2f) << "the preset progress is drawn when the bar wakes";
    int calls = 0;
    progress->TweenToProgress(0, 2, 1, 0.5f, [&] { ++calls; });
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.2f) << "the delay";
    Step(3, 0.25f);
    EXPECT_NEAR(progress->GetProgress(), 1, 1e-5f) << "clamped: ease out cubic is at 1.75 half-way to 2";
    Step(2, 0.25f);
    EXPECT_EQ(calls, 1);
    progress->TweenToProgress(0, 1, 0, [&] { ++calls; });
    Step(1, 0.5f);
    EXPECT_NEAR(progress->GetProgress(), 0.125f, 1e-5f) << "from the current progress, 1, down to 0";
    progress->StopTween();
    Step(2, 0.5f);
    EXPECT_EQ(calls, 1) << "a stopped tween does not call back";
}

TEST_F(EffectComponentTest, RangeComponentKeepsItsFirstDraw)
{
    auto* range = GameObject::Create("Range")->AddComponent<RangeComponent>();
    range->m_range = RangeFloat(10, 20);
    EXPECT_FALSE(range->IsGenerated());
    float first = range->GetValue();
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 20);
    bool fresh = false;
    for (int i = 0; i < 20; ++i) fresh = fresh || range->GetNewValue() != first;
    EXPECT_TRUE(fresh);
    EXPECT_EQ(range->GetValue(), first);
}

TEST_F(EffectComponentTest, ScalingAndRotatingLoopsPlayTheirSequences)
{
    // Proportional target 2 on a scale of 0.5: a pulse between 0.5 and 1, back and forth.
    GameObject* heart = GameObject::Create("Heart");
    heart->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    ScalingComponent* pulse = Add<ScalingComponent>(heart, [](ScalingComponent& s) { s.m_proportional = true; });
    auto scale = [&] { return heart->GetTransform().LocalScale().x; };
    // Turning from 30 degrees to 90 over 2 s, after a start delay of 1 s and a loop delay of 0.5 s.
    GameObject* fan = GameObject::Create("Fan");
    fan->GetTransform().SetLocalRotation(30);
    auto* startDelay = fan->AddComponent<RangeComponent>();
    startDelay->m_range = RangeFloat(1, 1);
    auto* loopDelay = fan->AddComponent<RangeComponent>();
    loopDelay->m_range = RangeFloat(0.5f, 0.5f);
    Add<RotatingComponent>(fan, [&](RotatingComponent& r) {
        r.m_degreesPerLoop = 90;
        r.m_loopDuration = 2;
        r.m_loopType = Platform::LoopType::Restart;
        r.m_startDelay = startDelay;
        r.m_loopDelay = loopDelay;
    });
    auto angle = [&] { return fan->GetTransform().Rotation(); };

    struct Line
    {
        float seconds;
        float scale;
        float angle;
    } lines[] = {
        {0.5f, 0.75f, 30},  // the fan waits for its start delay
        {1.0f, 1.0f, 30},   // the pulse at its top
        {1.5f, 0.75f, 30},  // the pulse on its way back; the fan's loop begins with its pause
        {2.0f, 0.5f, 45},   // a pass ends where the next begins
        {3.25f, 0.875f, 82.5f},
        {4.0f, 0.5f, 30},   // the fan's next loop starts over from 30 degrees, after its pause
        {5.0f, 1.0f, 60},
    };
    float now = 0;
    for (const Line& line : lines)
    {
        while (now < line.seconds - 1e-4f)
        {
            Step(1, 0.25f);
            now += 0.25f;
        }
        EXPECT_NEAR(scale(), line.scale, 1e-4f) << "scale at " << line.seconds << " s";
        EXPECT_NEAR(angle(), line.angle, 1e-3f) << "angle at " << line.seconds << " s";
    }

    EXPECT_FLOAT_EQ(pulse->SequenceScale().x, 1);

    // Disabled, the loop pauses; enabled, it goes on.
    Step(1, 0.25f); // 5.25 s: 0.875 on the way down
    pulse->SetEnabled(false);
    Step(4, 0.25f);
    EXPECT_NEAR(scale(), 0.875f, 1e-4f);
    pulse->SetEnabled(true);
    Step(4, 0.25f);
    EXPECT_NEAR(scale(), 0.625f, 1e-4f) << "on the way up again";
    // Stopping with completion ends the pass under way; stopping again does nothing.
    pulse->Stop(true);
    EXPECT_NEAR(scale(), 1, 1e-4f);
    EXPECT_FALSE(pulse->IsPlaying());
    pulse->Stop(true);
    Step(2, 0.25f);
    EXPECT_NEAR(scale(), 1, 1e-4f);
    // Toggled back on, it pulses again from where it is to the same target.
    heart->GetTransform().SetLocalScale({0.75f, 0.75f, 0.75f});
    pulse->TogglePlay();
    EXPECT_TRUE(pulse->IsPlaying());
    Step(2, 0.25f);
    EXPECT_NEAR(scale(), 0.875f, 1e-4f);
    pulse->TogglePlay();
    EXPECT_FALSE(pulse->Loop().IsActive());
}

TEST_F(EffectComponentTest, ASequenceThatStartsStoppedWaitsForItsInitialisation)
{
    GameObject* heart = GameObject::Create("Heart");
    ScalingComponent* pulse = Add<ScalingComponent>(heart, [](ScalingComponent& s) { s.m_playing = false; });
    Step(4, 0.25f);
    EXPECT_EQ(heart->GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(pulse->Loop());
    heart->GetTransform().SetLocalScale({3, 3, 3});
    pulse->m_playing = true;
    pulse->Initialise();
    EXPECT_EQ(pulse->InitialScale(), Vector3(3, 3, 3));
    Step(2, 0.25f);
    EXPECT_NEAR(heart->GetTransform().LocalScale().x, 2.5f, 1e-4f) << "towards the absolute target 2";
}
