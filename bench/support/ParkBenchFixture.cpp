/*
 * Sets up and tears down one benchmark's run of the game's services, and times single frames. The
 * engine, the clock, the director and the metadata loaders are global state, so the fixture resets
 * the first three before a run and clears up again after it. In between, a benchmark may have a
 * resources folder generated, fill it, switch the game over to it and start the director.
 * ReachablePark and SpeciesPark go through these steps in that order in their constructors, so the
 * JSON definitions are on disk before a service starts.
 */
#include "ParkBenchFixture.h"

#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <ctime>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace Bench
{
    namespace
    {
        // The global director of a benchmark: the services its fixture was started with.
        class ParkBenchDirector : public GlobalDirector
        {
        public:
            PLATFORM_TYPE(ParkBenchDirector, "Bench.ParkBenchDirector")

            static inline void (*s_services)(ServiceSupplier&) = nullptr;

        protected:
            // The template registered in StartDirector is a lambda without captures, so the
            // benchmark's list reaches this component through the static pointer.
            void OnStartAddServicesState() override
            {
                if (s_services) s_services(*m_serviceSupplier);
            }
        };
    }

    double ThreadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        // Seconds and nanoseconds joined into milliseconds: 2 s and 500,000,000 ns give 2500.
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    void FrameTimes::Start()
    {
        m_start = std::chrono::steady_clock::now();
        m_cpuStart = ThreadMilliseconds();
    }

    void FrameTimes::Stop()
    {
        // The wall clock is read before the bookkeeping below, which therefore stays out of the
        // frame's wall time.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        // Both maxima are kept apart, so the slowest CPU time and the slowest wall time may come
        // from different frames.
        m_slowestCpu = std::max(m_slowestCpu, ThreadMilliseconds() - m_cpuStart);
        m_slowest = std::max(m_slowest, ms);
        m_total += ms;
        ++m_frames;
    }

    void FrameTimes::StepTimed()
    {
        Start();
        StepFrames(1);
        Stop();
    }

    void FrameTimes::Report(benchmark::State& state) const
    {
        state.counters["slowest_frame_ms"] = m_slowest;
        state.counters["slowest_frame_cpu_ms"] = m_slowestCpu;
        // Frames of 4, 6 and 11 ms give a mean of 7 and a slowest of 11. With no frame counted the
        // mean is 0 instead of a division by zero.
        state.counters["mean_frame_ms"] = m_frames ? m_total / m_frames : 0;
    }

    ParkBenchFixture::ParkBenchFixture(ParkBenchSetUp setUp)
    {
        Platform::Log::SetConsole(false);
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        // The set-ups build on each other through early returns: RunningClock stops after the
        // resets, FixedClock after the date, and Scene runs to the end.
        if (setUp == ParkBenchSetUp::RunningClock) return;
        Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
        if (setUp != ParkBenchSetUp::Scene) return;
        Platform::Random::InitState(1);
        Platform::Screen::SetSize(1080, 1920);
    }

    ParkBenchFixture::~ParkBenchFixture()
    {
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        for (void (*reset)() : m_resets) reset();
        MetadataService::ClearDefaultLoaders();
        // An empty root means GenerateResources was not called. m_packaged is then empty too, and
        // restoring it would point the game at an empty path.
        if (m_root.empty()) return;
        Platform::Application::SetResourcesFolder(m_packaged);
        // With an error code given, a folder that cannot be deleted does not throw; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    const fs::path& ParkBenchFixture::GenerateResources(const std::string& folder)
    {
        m_root = fs::temp_directory_path() / folder;
        // Recorded before UseGeneratedResources switches the folder; read after the switch, it
        // would name the generated folder as the packaged one.
        m_packaged = Platform::Application::ResourcesFolder();
        // Clears what an earlier run left under the same name. The folder is not created here, so
        // ReachablePark creates it before copying into it.
        fs::remove_all(m_root);
        return m_root;
    }

    void ParkBenchFixture::UseGeneratedResources() const { Platform::Application::SetResourcesFolder(m_root.string()); }

    void ParkBenchFixture::StartDirector(void (*services)(ServiceSupplier&))
    {
        MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
        MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
        // Has to be set before GetInstance below, since the director reads it when it adds its
        // services.
        ParkBenchDirector::s_services = services;
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<ParkBenchDirector>(); });
        GlobalDirector::GetInstance();
        StepFrames(2);
    }

    ReachablePark::ReachablePark(const std::string& folder, int enclosures, void (*registerScenes)())
    {
        const fs::path& root = fixture.GenerateResources(folder);
        // The packaged resources the menus' templates read (graphs, pictures) stay in reach.
        fs::create_directories(root);
        // PackagedResources answers the path that GenerateResources recorded, so the copy has to
        // come after that call.
        fs::copy(fs::path(fixture.PackagedResources()) / "Animations", root / "Animations", fs::copy_options::recursive);
        Write(root / "Metadata/Vehicles/Land.json", R"({"Levels":[{}]})");
        for (int e = 0; e < enclosures; ++e)
        {
            std::string species;
            for (int s = 0; s < 4; ++s)
            {
                // Species are numbered on through the enclosures: enclosure 2, slot 1 is 2 * 4 +
                // 1, so "Species9" with the code "S9".
                const std::string id = "Species" + std::to_string(e * 4 + s);
                Write(root / "Metadata/Animals" / (id + ".json"), "{\"Code\": " + Quoted("S" + std::to_string(e * 4 + s)) + "}");
                species += (s ? "," : "") + Quoted(id);
            }
            // The file name without its extension is the id by which the loop after the start
            // unlocks the enclosure, so both must be built alike.
            Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                  "{\"Index\": " + std::to_string(e) + ", \"Code\": " + Quoted("C" + std::to_string(e)) +
                      ", \"Type\": \"Savanna\", \"Vehicle\": \"Land\", \"UnlockSeconds\": 60, \"Animals\": [" + species + "]}");
        }
        fixture.UseGeneratedResources();
        // StartDirector sets the animal and category loaders only; the vehicle loader is added
        // here, ahead of the start.
        MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
        fixture.Start<GameSettingsService, TutorialService, GameTransactionService, GameUnlockableService, AnimalService, CategoryService,
                      VehicleService, CeremonyService, UpgradeService, FrameworkServices, BankService, GameProgressService>();
        const Json::JsonValue record = Json::JsonWrapper::Deserialize(R"({"V":6,"TutoDone":true,"RF":1})");
        // The dereference relies on the literal above being a JSON object.
        GlobalDirector::Service<GameProgressService>()->Deserialize(*record.TryObject());
        auto* categories = GlobalDirector::Service<CategoryService>();
        for (int e = 0; e < enclosures; ++e)
        {
            const std::string id = "Enclosure" + std::to_string(e);
            // An enclosure may already be unlocked at this point, so only the others are unlocked,
            // while each one is set as built.
            if (!categories->IsCategoryUnlocked(id)) categories->UnlockCategory(id);
            categories->SetCategoryBuilt(id);
        }
        // Called without a null check: a benchmark with no scenes of its own still has to pass a
        // function.
        registerScenes();
        Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Park");
    }

    SpeciesPark::SpeciesPark(const std::string& folder, int enclosures, int speciesPerEnclosure, const std::string& enclosureFields)
    {
        const fs::path& root = fixture.GenerateResources(folder);
        for (int e = 0; e < enclosures; ++e)
        {
            std::string species;
            for (int s = 0; s < speciesPerEnclosure; ++s)
            {
                // The underscore keeps ids apart for any slot count: enclosure 1, slot 12 and
                // enclosure 11, slot 2 would otherwise both be "Species112".
                const std::string id = "Species" + std::to_string(e) + "_" + std::to_string(s);
                const std::string code = Quoted("S" + std::to_string(e) + "_" + std::to_string(s));
                Write(root / "Metadata/Animals" / (id + ".json"), "{\"Code\": " + code + "}");
                // The "+" form shares the code of its base species and is not listed among the
                // enclosure's animals below.
                Write(root / "Metadata/Animals" / (id + "+.json"), "{\"Code\": " + code + "}");
                species += (s ? "," : "") + Quoted(id);
            }
            // enclosureFields is pasted in as it stands between two commas, so it must hold at
            // least one whole JSON member, such as "Type": "Savanna", with no comma at either end.
            Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                  "{\"Index\": " + std::to_string(e) + ", \"Code\": " + Quoted("C" + std::to_string(e)) + ", " + enclosureFields +
                      ", \"Animals\": [" + species + "]}");
        }
        fixture.UseGeneratedResources();
        fixture.Start<GameSettingsService, TutorialService, AnimalService, CategoryService, MetadataService, GameProgressService>();
        // Looked up after Start, which brings up the director that has these services. The park
        // keeps plain pointers and does not delete them.
        progress = GlobalDirector::Service<GameProgressService>();
        categories = GlobalDirector::Service<CategoryService>();
        animals = GlobalDirector::Service<AnimalService>();
    }
}
