// One frame of a screen built from the framework's layout and effect
// components: a grid of 200 items filling a scroll area by its columns,
// every item's picture sweeping its gleam, with a progress bar and a label,
// every tenth item pulsing and turning, and the content scale fitter and the
// safe-area panel around it. Measured headless (the engine's whole step) and
// rendered offscreen at 1080 by 1920; a third figure has one item shown and
// hidden every frame, so that the grid lays its 200 cells out every frame.
// The last two put the overlay scene on top of that screen, open on a page
// whose currency label is always counting to a new balance.
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/data/BankService.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/ContentScaleFitter.h"
#include "framework/ui/ImageGleam.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/RotatingComponent.h"
#include "framework/ui/SafeAreaView.h"
#include "framework/ui/ScalingComponent.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/CurrencyComponent.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "overlay/core/ui/PageController.h"
#include "overlay/core/ui/PageView.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UILayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
    using namespace CoreFramework;
    using Platform::GameObject;
    using Platform::UI::RectTransform;

    // Adds no services, as the grid screen uses none. This is the director BuildScreen takes
    // unless told otherwise.
    class UiBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(UiBenchDirector, "Bench.UiBenchDirector")

    protected:
        void OnStartAddServicesState() override {}
    };

    // The services the overlay uses on top of a scene.
    class OverlayBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(OverlayBenchDirector, "Bench.OverlayBenchDirector")

    protected:
        // BuildOverlayScreen and NextBalance look up the bank and the connection by type, so both
        // have to be registered here.
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<InputService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::ConnectionService>();
        }
    };

    // Also sets how many items pulse and turn: every tenth, so 20. Running relies on that number,
    // so look at its threshold when changing this one.
    constexpr int k_items = 200;
    // The label and the bank must use the same identifier, or a new balance would not reach the
    // label.
    constexpr const char* k_coins = "coins";

    // Makes a child with a rect of the given size, at its anchor when no position is given. It
    // returns the rect, and callers reach the object through it to add further components.
    RectTransform* Element(GameObject* parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 at = {})
    {
        GameObject* object = parent->CreateChild(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return rect;
    }

    // The screen; answers the grid's first item.
    template <class Director = UiBenchDirector>
    GameObject* BuildScreen()
    {
        // Keeps log output from adding to the measured time.
        Platform::Log::SetConsole(false);
        // The engine, the director's statics and the clock all outlive a benchmark, so they are
        // reset before anything is registered or built.
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](GameObject& root) { root.AddComponent<Director>(); });
        Platform::SceneManager::RegisterScene("Bench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Bench");
        // The director's template has to be registered by now, since this first access is what
        // asks for an instance.
        GlobalDirector::GetInstance();
        Platform::Engine& engine = Platform::Engine::Instance();
        // Gives the director some frames to start, so that its services are there for a caller
        // that looks them up right after the build.
        engine.StepFrames(3);

        GameObject* layer = GameObject::Create("Canvas");
        layer->AddComponent<Platform::UILayer>();
        layer->AddComponent<Platform::UI::CanvasScaler>();
        RectTransform* safe = Element(layer, "Safe", {});
        safe->Stretch();
        safe->GetGameObject().AddComponent<SafeAreaView>();
        RectTransform* panel = Element(&safe->GetGameObject(), "Panel", {1000, 1700});
        panel->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor({0.95f, 0.93f, 0.86f, 1});
        panel->GetGameObject().AddComponent<ContentScaleFitter>();
        RectTransform* area = Element(&panel->GetGameObject(), "Area", {960, 1500}, {0, -60});
        area->GetGameObject().AddComponent<Platform::UI::RectMask>();
        auto* scroll = area->GetGameObject().AddComponent<Platform::UI::ScrollView>();
        RectTransform* gridRect = Element(&area->GetGameObject(), "Grid", {10, 10});
        // Anchored and pivoted at the top centre, so that the grid's top edge stays at the top of
        // the area and its growing height goes downwards, where it can be scrolled to.
        gridRect->SetAnchors({0.5f, 1}, {0.5f, 1});
        gridRect->SetPivot({0.5f, 1});
        scroll->SetContent(gridRect);
        auto* grid = gridRect->GetGameObject().AddComponent<AutoGridLayout>();
        // The columns are fitted to the area and not to the grid's own size, which is only a
        // placeholder of 10 by 10. Of the 960 units, two paddings and three gaps of 12 leave 900,
        // or 225 for each of four columns. The 200 items then fill 50 rows.
        grid->m_parent = area;
        grid->m_portraitColumn = 4;
        grid->m_childAspectRatio = 0.8f;
        grid->SetSpacing({12, 12});
        grid->SetPadding({12, 12, 12, 12});

        // The components get their fields after they are added, so the whole loop stays between
        // this call and EndBuild.
        Platform::Engine::Instance().BeginBuild();
        for (int i = 0; i < k_items; ++i)
        {
            // The size is a placeholder too, as the grid decides the size of its cells.
            RectTransform* item = Element(&gridRect->GetGameObject(), "Item" + std::to_string(i), {10, 10});
            GameObject& cell = item->GetGameObject();
            cell.AddComponent<Platform::UI::Image>()->SetColor({0.3f, 0.55f, 0.35f, 1});
            RectTransform* picture = Element(&cell, "Picture", {150, 150}, {0, 30});
            auto* gleam = picture->GetGameObject().AddComponent<ImageGleam>();
            gleam->SetColor({0.85f, 0.7f, 0.3f, 1});
            // Short pauses, staggered, so that sweeps run on many items in every frame.
            gleam->m_timeBetweenGleams = 0.5f;
            // The delays run from 0 to 0.45 seconds and repeat every ten items: items 7 and 17
            // both wait 0.35.
            gleam->m_delay = static_cast<float>(i % 10) * 0.05f;
            RectTransform* bar = Element(&cell, "Bar", {180, 20}, {0, -70});
            bar->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
            RectTransform* fill = Element(&bar->GetGameObject(), "Fill", {});
            fill->Stretch();
            fill->GetGameObject().AddComponent<Platform::UI::Image>();
            auto* progress = bar->GetGameObject().AddComponent<ProgressBar>();
            progress->m_fillRect = fill;
            progress->m_fillerColour = {0.9f, 0.6f, 0.2f, 1};
            progress->m_completeColour = {0.3f, 0.8f, 0.3f, 1};
            // Spreads the bars over seven fill levels from empty to exactly full: item 3 gives 3 /
            // 6 = 0.5 and item 6 gives 1. Both the filling and the complete case are thus on the
            // screen.
            progress->PresetProgress(static_cast<float>(i % 7) / 6.0f);
            RectTransform* caption = Element(&cell, "Caption", {200, 40}, {0, -100});
            auto* label = caption->GetGameObject().AddComponent<Platform::UI::Label>();
            label->SetFontSize(28);
            label->SetText("Animal " + std::to_string(i + 1));
            // The pulse scales the picture and the turn rotates the caption, so the two effects
            // work on different transforms of the same item.
            if (i % 10 == 0)
            {
                auto* pulse = picture->GetGameObject().AddComponent<ScalingComponent>();
                pulse->m_targetScale = {1.1f, 1.1f, 1};
                auto* turn = caption->GetGameObject().AddComponent<RotatingComponent>();
                turn->m_degreesPerLoop = 10;
            }
        }
        // Closes the build before the first frames are stepped.
        Platform::Engine::Instance().EndBuild();
        // The progress bars tween to full over and over.
        engine.StepFrames(60);
        // Children are in the order of their creation, so this is Item0. The benchmark that lays
        // the grid out again shows and hides it.
        return gridRect->GetGameObject().GetChild(0);
    }

    // Every tenth item has a pulse and a turn, which makes 40 such components among 200 items. The
    // threshold lies above that number, so that the screen does not pass on a handful of tweens.
    bool Running()
    {
        // Sweeps, pulses, turns: the screen is what is measured.
        return Platform::Tweens::ActiveCount() > 40;
    }

    // The overlay's profile page in the benchmark: the player's coins, counted
    // over a second to every new balance.
    class BenchProfilePage : public DazudodarUvevoro::PageController
    {
    public:
        BenchProfilePage(LocalDirector* director, DazudodarUvevoro::PageView* view) : PageController(director, view) {}

        // The overlay makes the page itself, so the benchmark reaches the label through this
        // static. It does not own the component and is valid only while the page exists. It is
        // cleared before each build and before the engine is reset.
        static inline DazudodarUvevoro::CurrencyComponent* s_coins = nullptr;

    protected:
        // The callback is called with or without a view, so that whoever waits for the page is not
        // left waiting. Without a view s_coins stays null, and OverlayRunning then answers false.
        void InitialiseInternal(Platform::Action callback) override
        {
            if (DazudodarUvevoro::PageView* view = GetPageView())
            {
                RectTransform* rect = Element(&view->GetGameObject(), "Coins", {600, 120}, {0, 300});
                auto* label = rect->GetGameObject().AddComponent<Platform::UI::Label>();
                label->SetFontSize(72);
                label->SetColor(Platform::Color32(38, 77, 51));
                s_coins = rect->GetGameObject().AddComponent<DazudodarUvevoro::CurrencyComponent>();
                s_coins->PresetCurrency(k_coins);
                // Twice the half second between two balances, so a count is still under way when
                // the next one begins.
                s_coins->m_timeToTally = 1;
            }
            callback();
        }
    };

    // The grid screen with the overlay open on top of it, on the counting page.
    void BuildOverlayScreen()
    {
        using namespace DazudodarUvevoro;
        // Has to come first: it resets the engine and the director, and everything below builds on
        // the new ones. The overlay's director is named because the default one has no services.
        BuildScreen<OverlayBenchDirector>();
        Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
        // Reset before the page is registered, so that the registration is made on the new
        // statics.
        OverlayLocalDirector::ResetStatics();
        OverlayLocalDirector::RegisterPageController<BenchProfilePage>(PageType::Profile);
        BenchProfilePage::s_coins = nullptr;
        // No back-end takes part. The connection is taken by hand through initialised, logged in
        // and server time connected to done, all before the overlay is opened.
        auto* connection = GlobalDirector::Service<ConnectionService>();
        connection->MarkInitialised();
        connection->MarkLoggedIn();
        connection->OnServerTimeConnectionChanged(true);
        connection->EnterDone();
        // Set before the overlay opens, so that the page finds a balance when it is built.
        GlobalDirector::Service<BankService>()->SetBalance(k_coins, 1000);
        OverlayLocalDirector::ShowOverlay(PageType::Profile);
        Platform::Engine::Instance().StepFrames(30);
    }

    // A new balance every half second keeps the one-second count running.
    void NextBalance(int frame)
    {
        // Frame 0 sets 1000, which is the balance already there. Frame 30 gives 30 / 30 % 2 = 1
        // and so 6000, frame 60 gives 0 and so 1000 again. The balance changes at every thirtieth
        // frame after that, and the frames between leave the bank alone.
        if (frame % 30 == 0) GlobalDirector::Service<BankService>()->SetBalance(k_coins, 1000 + (frame / 30 % 2 ? 5000 : 0));
    }

    // True only when the effects run, the overlay exists and has finished loading, and its label
    // is counting at this moment. The pointers are tested before they are used, so it can also be
    // asked when the overlay failed to open.
    bool OverlayRunning()
    {
        auto* overlay = Platform::SceneManager::FindObjectOfType<DazudodarUvevoro::OverlayLocalDirector>();
        return Running() && overlay && !overlay->IsLoading() && BenchProfilePage::s_coins && BenchProfilePage::s_coins->IsCounting();
    }

    // The overlay's statics and the label pointer are cleared before the engine is reset, so that
    // neither refers to objects of the old scene. The director's statics go last, as in the other
    // benchmarks.
    void EndOverlay()
    {
        DazudodarUvevoro::OverlayLocalDirector::ResetStatics();
        BenchProfilePage::s_coins = nullptr;
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
    }

    void BM_HeadlessFrameOfAGridOf200WithEffects(benchmark::State& state)
    {
        BuildScreen();
        Platform::Engine& engine = Platform::Engine::Instance();
        // After an error set here the loop below makes no rounds, and the function still goes on
        // to its resets.
        if (!Running()) state.SkipWithError("the effects are not running");
        for (auto _ : state) engine.Step();
        state.counters["tweens"] = static_cast<double>(Platform::Tweens::ActiveCount());
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
    }
    BENCHMARK(BM_HeadlessFrameOfAGridOf200WithEffects)->Unit(benchmark::kMicrosecond);

    // The first timed frame hides the item and the next one shows it, so the grid lays out 199 and
    // 200 cells in turn. The number of shown children differs from the frame before in every
    // round, which is what makes the layout run again.
    void BM_HeadlessFrameOfAGridOf200LaidOutAgain(benchmark::State& state)
    {
        GameObject* first = BuildScreen();
        Platform::Engine& engine = Platform::Engine::Instance();
        bool shown = true;
        for (auto _ : state)
        {
            shown = !shown;
            first->SetActive(shown);
            engine.Step();
        }
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
    }
    BENCHMARK(BM_HeadlessFrameOfAGridOf200LaidOutAgain)->Unit(benchmark::kMicrosecond);

    void BM_RenderedFrameOfAGridOf200WithEffects(benchmark::State& state)
    {
        BuildScreen();
        Platform::Engine& engine = Platform::Engine::Instance();
        std::string error;
        // Null when no offscreen renderer can be made. The text it left in error then becomes the
        // reason for the skip.
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        if (!renderer)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // The glyphs and textures are made in the first frame and kept.
        engine.Step();
        renderer->Draw();
        for (auto _ : state)
        {
            // The step comes before the drawing, so that each picture shows the frame just
            // computed. Both are in the measured time.
            engine.Step();
            renderer->Draw();
        }
        // The figures describe the last frame drawn and come from the renderer, so they are read
        // before it is released.
        state.counters["graphics"] = renderer->LastStats().uiGraphics;
        state.counters["gleams"] = renderer->LastStats().materialEffects;
        // Released by hand before the engine is reset, as it would otherwise live on until the
        // function returns.
        renderer.reset();
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
    }
    BENCHMARK(BM_RenderedFrameOfAGridOf200WithEffects)->Unit(benchmark::kMillisecond);
}

namespace
{
    void BM_HeadlessFrameOfTheOverlayOverAGridOf200WithACountingBalance(benchmark::State& state)
    {
        BuildOverlayScreen();
        Platform::Engine& engine = Platform::Engine::Instance();
        int frame = 0;
        // One balance and one step outside the timing, so that the check below looks at a frame
        // like the measured ones.
        NextBalance(frame);
        engine.Step();
        if (!OverlayRunning()) state.SkipWithError("the overlay, the count or the effects are not running");
        for (auto _ : state)
        {
            // Counts on from frame 1, so the first change of balance falls in the thirtieth timed
            // frame. It is set before the step, so that the same frame takes it up.
            NextBalance(++frame);
            engine.Step();
        }
        state.counters["tweens"] = static_cast<double>(Platform::Tweens::ActiveCount());
        EndOverlay();
    }
    BENCHMARK(BM_HeadlessFrameOfTheOverlayOverAGridOf200WithACountingBalance)->Unit(benchmark::kMicrosecond);

    void BM_RenderedFrameOfTheOverlayOverAGridOf200WithACountingBalance(benchmark::State& state)
    {
        BuildOverlayScreen();
        Platform::Engine& engine = Platform::Engine::Instance();
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        if (!renderer)
        {
            state.SkipWithError(error.c_str());
            // This early return has to tidy up by itself, since the overlay is already open by
            // now.
            EndOverlay();
            return;
        }
        int frame = 0;
        NextBalance(frame);
        engine.Step();
        // The first drawing stays outside the timing, because glyphs and textures are made in it,
        // now for the overlay as well.
        renderer->Draw();
        // Asked only after the step and the drawing. If it fails, the loop is passed over and the
        // renderer and the overlay are still taken down below.
        if (!OverlayRunning()) state.SkipWithError("the overlay, the count or the effects are not running");
        for (auto _ : state)
        {
            NextBalance(++frame);
            engine.Step();
            renderer->Draw();
        }
        state.counters["graphics"] = renderer->LastStats().uiGraphics;
        // As in the grid's benchmark, the renderer goes before the engine it has been drawing.
        renderer.reset();
        EndOverlay();
    }
    BENCHMARK(BM_RenderedFrameOfTheOverlayOverAGridOf200WithACountingBalance)->Unit(benchmark::kMillisecond);
}
