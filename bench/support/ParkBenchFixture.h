#pragma once

// What the benchmarks that start the game's services share: the reset of
// the engine, the clock and the global director; a resources folder
// generated for the benchmark; the director of the services it names;
// frames of 1/60 s, and the timing of single frames.

#include "../BenchFiles.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryService.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/InventoryService.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Murro
{
    class GameProgressService;
}

namespace Bench
{
    constexpr float k_frame = 1.0f / 60.0f;

    // Steps the engine by frames of 1/60 s.
    inline void StepFrames(int count = 1) { Platform::Engine::Instance().StepFrames(count, k_frame); }

    // This thread's CPU time: the figure other programs on the machine do not inflate.
    double ThreadMilliseconds();

    // Single frames timed one by one, on the wall clock and on the thread's
    // CPU clock: the slowest of each and the mean on the wall clock.
    class FrameTimes
    {
    public:
        // Before the frame's work.
        void Start();
        // After it: the frame counts.
        void Stop();
        // One frame stepped and counted.
        void StepTimed();
        // As slowest_frame_ms, slowest_frame_cpu_ms and mean_frame_ms.
        void Report(benchmark::State& state) const;

    private:
        std::chrono::steady_clock::time_point m_start;
        double m_cpuStart = 0;
        double m_slowest = 0;
        double m_slowestCpu = 0;
        double m_total = 0;
        int m_frames = 0;
    };

    // The services a benchmark's director registers, in this order; a list
    // may hold lists.
    template <class... S>
    struct Services
    {
    };

    namespace Detail
    {
        template <class T>
        struct Register
        {
            static void In(CoreFramework::ServiceSupplier& supplier) { supplier.RegisterService<T>(); }
        };

        template <class... S>
        struct Register<Services<S...>>
        {
            static void In(CoreFramework::ServiceSupplier& supplier) { (Register<S>::In(supplier), ...); }
        };
    }

    // The framework's scenes, saves, tasks, popups, input and definitions, with the metrics.
    using FrameworkServices =
        Services<CoreFramework::SceneService, CoreFramework::SaveService, CoreFramework::TaskSchedulerService, CoreFramework::PopupService,
                 CoreFramework::InputService, CoreFramework::MetadataService, DazudodarUvevoro::MetricsService>;

    // What a park scene (an enclosure, the petting zoo, a rescue) needs
    // before the bank and the progress record.
    using SceneServices =
        Services<Murro::GameSettingsService, Murro::TutorialService, Murro::ChallengeService, Murro::AnimalService, Murro::CategoryService,
                 FrameworkServices, DazudodarUvevoro::AchievementService, DazudodarUvevoro::LocalNotificationService,
                 DazudodarUvevoro::InventoryService, DazudodarUvevoro::EnergyService, DazudodarUvevoro::FirstEncounterService>;

    // How the fixture sets the run up.
    enum class ParkBenchSetUp
    {
        // The clock fixed at 2024-05-01 12:00.
        FixedClock,
        // Also the random seed 1 and the 1080 × 1920 screen the scenes lay out on.
        Scene,
        // The clock left to run.
        RunningClock,
    };

    // One benchmark's run of the game: reset on construction (the log off
    // the console), then, as the benchmark asks, a resources folder of its
    // own and the director of its services. At the end the engine and the
    // director are reset (then whatever else the benchmark named), the
    // loaders forgotten and the packaged resources back.
    class ParkBenchFixture
    {
    public:
        explicit ParkBenchFixture(ParkBenchSetUp setUp = ParkBenchSetUp::FixedClock);
        ~ParkBenchFixture();
        ParkBenchFixture(const ParkBenchFixture&) = delete;
        ParkBenchFixture& operator=(const ParkBenchFixture&) = delete;

        // An empty folder of that name under the temporary folder, for the
        // benchmark to write; it is removed at the end.
        const std::filesystem::path& GenerateResources(const std::string& folder);
        // From now on the game reads the generated folder.
        void UseGeneratedResources() const;
        const std::string& PackagedResources() const { return m_packaged; }

        // Run at the end, after the director's reset, in the order given.
        void ResetAtEnd(void (*reset)()) { m_resets.push_back(reset); }

        // The animal and enclosure loaders, the director of the services
        // listed, and its first two frames.
        template <class... S>
        void Start()
        {
            StartDirector(&Detail::Register<Services<S...>>::In);
        }

    private:
        void StartDirector(void (*services)(CoreFramework::ServiceSupplier&));

        std::filesystem::path m_root;
        std::string m_packaged;
        std::vector<void (*)()> m_resets;
    };

    // A park generated on disk whose enclosures hold four species each
    // ("Species0"…), savanna on the land vehicle, all of them unlocked and
    // built, past its tutorial, on the services of the park's menus; the
    // scenes the benchmark registers, then an empty "Park" scene loaded.
    struct ReachablePark
    {
        ReachablePark(const std::string& folder, int enclosures, void (*registerScenes)());

        ParkBenchFixture fixture;
    };

    // A park generated on disk of enclosures of their own species each
    // ("Species<enclosure>_<slot>", with their mythical forms), the
    // enclosures' further fields as given, on the services of the park's
    // rules; the progress record left for the benchmark to read.
    struct SpeciesPark
    {
        SpeciesPark(const std::string& folder, int enclosures, int speciesPerEnclosure, const std::string& enclosureFields);

        ParkBenchFixture fixture;
        Murro::GameProgressService* progress = nullptr;
        Murro::CategoryService* categories = nullptr;
        Murro::AnimalService* animals = nullptr;
    };
}
