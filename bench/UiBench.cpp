// The engine's UI and tween costs per frame: stepping a hundred running
// tweens, laying out and listing a screen of two hundred elements for
// drawing, and routing one tap through it.
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    // The engine and the clock are shared by the whole process, so each benchmark starts from here
    // and resets the engine again when it ends. The scene's builder is empty: what is measured is
    // only what the benchmark adds.
    void FreshWorld()
    {
        Engine::Reset();
        Time::Reset(true);
        SceneManager::RegisterScene("Bench", [](Scene&) {});
        SceneManager::LoadSceneImmediate("Bench");
    }

    // Twenty rows of a vertical list, each a panel with a picture, two labels
    // and a button with its caption: 200 elements with a layout.
    void BuildScreen()
    {
        // Each row counts ten elements: the row itself, icon, title, body and button, then the
        // button's four parts and its caption. Twenty rows make the 200, not counting the canvas
        // and the list.
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<UILayer>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<Raycaster>();
        GameObject* list = root->CreateChild("List");
        list->AddComponent<RectTransform>()->Stretch();
        auto* group = list->AddComponent<VerticalLayoutGroup>();
        group->SetSpacing(8);
        // The rows are not stretched to share out spare height. Twenty rows of 88 and 19 gaps of 8
        // come to 1912 units.
        group->SetChildForceExpand(false, false);
        for (int i = 0; i < 20; ++i)
        {
            GameObject* row = list->CreateChild("Row" + std::to_string(i));
            row->AddComponent<RectTransform>()->SetSizeDelta({1000, 88});
            row->AddComponent<Image>();
            // Returns the object and not its rect, so that the caller can put a graphic or a label
            // on it in the same statement.
            auto add = [](GameObject* parent, const std::string& name, Vector2 size, Vector2 at) {
                GameObject* child = parent->CreateChild(name);
                auto* rect = child->AddComponent<RectTransform>();
                rect->SetSizeDelta(size);
                rect->SetAnchoredPosition(at);
                return child;
            };
            add(row, "Icon", {80, 80}, {-450, 0})->AddComponent<Image>();
            // This label carries bold tags and the next one is plain text, so the screen has both
            // kinds.
            add(row, "Title", {500, 40}, {0, 20})->AddComponent<Label>()->SetText("<b>Hawksbill</b> turtle");
            add(row, "Body", {500, 40}, {0, -20})->AddComponent<Label>()->SetText("Rescued from the reef");
            GameObject* button = add(row, "Button", {200, 80}, {380, 0});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            // These parts get a rect but no image or label: they add to the elements to be walked
            // without a graphic of their own.
            for (int k = 0; k < 4; ++k) add(button, "Part" + std::to_string(k), {40, 40}, {0, 0});
            add(button, "Caption", {180, 60}, {0, 0})->AddComponent<Label>()->SetText("Open");
        }
    }

    void BM_HundredTweensOneFrame(benchmark::State& state)
    {
        FreshWorld();
        // Sized once and never grown, because the tweens below keep raw pointers to its elements
        // and a reallocation would leave those dangling.
        std::vector<float> values(100);
        for (size_t i = 0; i < values.size(); ++i)
        {
            float* v = &values[i];
            // Loops back and forth without end. A tween that stopped after its one second would
            // leave later rounds with fewer than a hundred to step.
            Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1, 1).SetLoops(-1, LoopType::Yoyo);
        }
        for (auto _ : state)
        {
            // Only the tween update is timed, not a whole engine step.
            Tweens::Update();
            benchmark::DoNotOptimize(values.data());
        }
        // Runs while the values still exist, since the tweens' getters and setters point into
        // them.
        Engine::Reset();
    }
    BENCHMARK(BM_HundredTweensOneFrame);

    void BM_LayoutAndDrawListOfAScreen(benchmark::State& state)
    {
        FreshWorld();
        BuildScreen();
        for (auto _ : state)
        {
            // A new list is made and freed in every round, and both are in the time.
            std::vector<DrawItem> items = Canvas::DrawList();
            benchmark::DoNotOptimize(items.data());
        }
        Engine::Reset();
    }
    BENCHMARK(BM_LayoutAndDrawListOfAScreen);

    void BM_TapRoutedThroughAScreen(benchmark::State& state)
    {
        FreshWorld();
        BuildScreen();
        // One whole step before the timing, so that the first tap meets a screen that has already
        // been through a frame.
        Engine::Instance().Step();
        for (auto _ : state)
        {
            // The tap goes in before the input frame begins, so that it belongs to that frame, and
            // the event system then routes it. With another order the tap would not be there to
            // process in the same round.
            Input::TapAt(920, 1800);
            Input::BeginFrame();
            EventSystem::Process();
        }
        Engine::Reset();
    }
    BENCHMARK(BM_TapRoutedThroughAScreen);
}
