// Recording game events against 200 achievement definitions of the running
// game: the event that no achievement counts (the common case: the park logs
// its events whatever the definitions hold), and an event counted by the 20
// achievements bound to it, whose progress record is written into the
// server data store's cache each time. Then the achievements page of the
// overlay with those 200 achievements, headless: its redraw (every item
// shown anew, and the frame after it) and its first drawing (the 200 items
// made from their template and laid out).
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AchievementsPageView.h"
#include "overlay/social/SocialPages.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    // Spread evenly over k_events: 200 definitions over 10 events bind 20 to each event, the
    // number the benchmark of the counted event has in its name. Changing either constant changes
    // that share.
    constexpr int k_definitions = 200;
    // The events are named Event0 to Event9. The benchmark that logs Event3 needs this to stay
    // above 3, or its event would match no definition.
    constexpr int k_events = 10;

    // The definitions as the downloaded file would hold them, read at once.
    class BenchAchievementLoader : public AchievementDataLoader
    {
    public:
        PLATFORM_TYPE(BenchAchievementLoader, "Bench.BenchAchievementLoader")

    protected:
        // Builds the whole file in memory, one entry per definition, in place of any download. The
        // definitions go to the base class first and OnDataLoaded is raised after that, so its
        // listeners run once the data has been handed over.
        void Init() override
        {
            m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed;
            Json::JsonDictionary file = Json::JsonWrapper::CreateJsonDictionary();
            for (int i = 0; i < k_definitions; ++i)
            {
                // Counted far more often than a run logs: nothing unlocks while measured.
                Json::JsonDictionary entry = Json::JsonWrapper::CreateJsonDictionary();
                // The remainder deals the events out in turn: definitions 3, 13, 23 and so on up
                // to 193 get Event3, which makes 20.
                entry.Set("Event", "Event" + std::to_string(i % k_events));
                // 1 << 30 is 1073741824, which still fits a 32-bit signed int; one more shift
                // would not.
                entry.Set("Repetition", 1 << 30);
                entry.Set("RewardAmount", 5);
                // The key is the index as text, "0" to "199", so no entry replaces another. The
                // entry is moved from here, which is why each pass creates its own.
                file.Set(std::to_string(i), std::move(entry));
            }
            HandleDownloadedDictionary(file);
            OnDataLoaded.SafeInvoke();
        }
    };

    class AchievementBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(AchievementBenchDirector, "Bench.AchievementBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<PopupService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<ServerDataService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<AchievementService>();
        }
    };

    // Brings up a fresh game for one run of a benchmark. The library may call a benchmark function
    // several times while it looks for a fitting iteration count, so this must work repeatedly
    // within one process and carry nothing over from the run before.
    AchievementService* StartAchievements()
    {
        Platform::Log::SetConsole(false);
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        const std::string data = (std::filesystem::temp_directory_path() / "murro-achievement-bench").string();
        // Clears what an earlier run saved, before the folder is set and any service starts. A
        // folder that doesn't exist is no error here. The name is fixed, so two processes running
        // this at once would share the folder.
        std::filesystem::remove_all(data);
        Platform::Application::SetDataFolder(data);
        GameSettings::ResetInstance();
        if (GameSettings* settings = GameSettings::Instance()) settings->m_gameID = "Murro";
        MetadataService::ClearDefaultLoaders();
        // Has to be in place before the director is brought up below, since the services start
        // with it.
        MetadataService::SetDefaultLoader<AchievementData, BenchAchievementLoader>();
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<AchievementBenchDirector>(); });
        Platform::SceneManager::RegisterScene("Bench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Bench");
        // Called for its effect, the result is not needed: the director has to exist before the
        // frames below can carry it through its start.
        GlobalDirector::GetInstance();
        Platform::Engine::Instance().StepFrames(3);
        auto* achievements = GlobalDirector::Service<AchievementService>();
        // As after the stored progress was applied: every recording writes its record.
        achievements->ClearAchievements();
        return achievements;
    }

    void BM_AchievementEventWithoutCandidate(benchmark::State& state)
    {
        AchievementService* achievements = StartAchievements();
        // Matches none of Event0 to Event9. The string is made outside the loop, so its
        // construction is not timed.
        const std::string event = "Tourist";
        for (auto _ : state) achievements->LogEvent(event);
        benchmark::DoNotOptimize(achievements->GetAllModels().size());
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_AchievementEventWithoutCandidate)->Unit(benchmark::kNanosecond);

    void BM_AchievementEventCountedByTwenty(benchmark::State& state)
    {
        AchievementService* achievements = StartAchievements();
        const std::string event = "Event3";
        for (auto _ : state) achievements->LogEvent(event);
        // Read before the engine is reset, while the service is still there; 20 is expected.
        state.counters["counted"] = static_cast<double>(achievements->GetAchievementsWithEvent(event).size());
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_AchievementEventCountedByTwenty)->Unit(benchmark::kMicrosecond);

    void BM_AchievementsPageRedrawOf200(benchmark::State& state)
    {
        AchievementService* achievements = StartAchievements();
        // Logs each event as often as its number: Event0 never, Event9 nine times, 45 calls in
        // all. The items thus have differing progress to show, all far below the repetition
        // needed.
        for (int i = 0; i < k_events; ++i)
            for (int step = 0; step < i; ++step) achievements->LogEvent("Event" + std::to_string(i));
        SocialPages::RegisterTemplates();
        Platform::GameObject* canvas = Platform::GameObject::Create("Canvas");
        canvas->AddComponent<Platform::UILayer>();
        canvas->AddComponent<Platform::UI::CanvasScaler>();
        auto* pageRect = canvas->CreateChild("AchievementsPage")->AddComponent<Platform::UI::RectTransform>();
        pageRect->SetSizeDelta({1000, 1340});
        Platform::GameObject& page = pageRect->GetGameObject();
        auto* view = page.AddComponent<AchievementsPageView>();
        SocialPages::BuildAchievementsPage(page, *view);
        // Fetched once ahead of the loop, so the time covers the view's work and not the gathering
        // of the models.
        const AchievementModels models = achievements->GetAchievements();
        Platform::Engine& engine = Platform::Engine::Instance();
        for (auto _ : state)
        {
            view->RefreshAchievements(models);
            engine.StepFrames(1);
        }
        state.counters["items"] = static_cast<double>(view->Items().size());
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_AchievementsPageRedrawOf200)->Unit(benchmark::kMillisecond);

    // The page's first showing: its 200 items made from their template and laid out.
    void BM_AchievementsPageFirstDrawOf200(benchmark::State& state)
    {
        AchievementService* achievements = StartAchievements();
        SocialPages::RegisterTemplates();
        Platform::GameObject* canvas = Platform::GameObject::Create("Canvas");
        canvas->AddComponent<Platform::UILayer>();
        canvas->AddComponent<Platform::UI::CanvasScaler>();
        const AchievementModels models = achievements->GetAchievements();
        Platform::Engine& engine = Platform::Engine::Instance();
        for (auto _ : state)
        {
            // Each iteration needs a page that has shown nothing yet, so a new one is built under
            // the same canvas with the clock stopped.
            state.PauseTiming();
            auto* pageRect = canvas->CreateChild("AchievementsPage")->AddComponent<Platform::UI::RectTransform>();
            pageRect->SetSizeDelta({1000, 1340});
            Platform::GameObject& page = pageRect->GetGameObject();
            auto* view = page.AddComponent<AchievementsPageView>();
            SocialPages::BuildAchievementsPage(page, *view);
            // Gives the new, still empty page a frame of its own, so that its start-up doesn't
            // count towards the drawing.
            engine.StepFrames(1);
            state.ResumeTiming();
            view->RefreshAchievements(models);
            engine.StepFrames(1);
            state.PauseTiming();
            Platform::Object::Destroy(&page);
            // Steps a frame after the destruction while the clock is still stopped, to keep the
            // old page's removal out of the next measurement.
            engine.StepFrames(1);
            // The clock must run again before the iteration ends, because the next one begins by
            // pausing it.
            state.ResumeTiming();
        }
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_AchievementsPageFirstDrawOf200)->Unit(benchmark::kMillisecond);
}
