// The unlock queries of one park-map frame over a generated park: the
// current level of 10 vehicles of 5 levels each (50 upgrade levels), and
// for each of 66 enclosures whether it is owned and whether its condition
// holds (every condition type, with and without a target), against a
// record that owns 500 unlock ids.
#include "support/ParkBenchFixture.h"
#include "framework/data/JsonWrapper.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryData.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    // Writes a small park's metadata as files, starts the services over it, loads a progress
    // record and times the unlock questions asked of the result. GeneratedUnlocks does the setting
    // up in its constructor, in a fixed order: files, loader, services, record, then the lookups
    // that fill its two lists. The timed loop goes through those lists with the borrowed service
    // pointers, so each iteration asks the same questions. Whole tells afterwards whether the park
    // came through complete.
    constexpr int k_vehicles = 10;
    constexpr int k_levelsPerVehicle = 5;
    constexpr int k_enclosures = 66;
    constexpr int k_ownedIDs = 500;

    using Bench::Write;

    using Bench::Quoted;
    // One letter per number, 0 giving VehicleA and 9 VehicleJ, so v has to stay below 26. A
    // level's unlock id is this name with the level's digit after it.
    std::string VehicleID(int v) { return "Vehicle" + std::string(1, static_cast<char>('A' + v)); }

    struct GeneratedUnlocks
    {
        Bench::ParkBenchFixture fixture;
        // Members are initialised in the order they are declared, and this one calls the fixture,
        // so the fixture has to stay above it. It is also destroyed last, after the lists below
        // have let go of their data.
        const fs::path& root = fixture.GenerateResources("murro-unlock-bench");
        GameProgressService* progress = nullptr;
        GameUnlockableService* unlocks = nullptr;
        UpgradeService* upgrades = nullptr;
        std::vector<std::shared_ptr<VehicleData>> vehicles;
        std::vector<std::shared_ptr<CategoryData>> enclosures;

        GeneratedUnlocks()
        {

            std::string levels;
            // The costs rise by level: 1000, 2000, up to 5000 for the fifth. All vehicles share
            // this one list.
            for (int l = 0; l < k_levelsPerVehicle; ++l) levels += std::string(l ? "," : "") + R"({"Cost":)" + std::to_string(1000 * (l + 1)) + "}";
            for (int v = 0; v < k_vehicles; ++v) Write(root / "Metadata/Vehicles" / (VehicleID(v) + ".json"), R"({"Levels":[)" + levels + "]}");

            const char* types[] = {"Release", "Special", "Capture", "Born", "Vehicle", "Social", ""};
            std::string animals;
            std::string owned;
            for (int e = 0; e < k_enclosures; ++e)
            {
                const std::string species = "Species" + std::to_string(e);
                const std::string code = Quoted("S" + std::to_string(e));
                Write(root / "Metadata/Animals" / (species + ".json"), "{\"Code\": " + code + "}");
                Write(root / "Metadata/Animals" / (species + "+.json"), "{\"Code\": " + code + "}");
                animals += (e ? "," : "") + code + R"(:{"A":[3,4,1,1,0,1]})";
                // The types go round in sevens: 66 is 9 times 7 and 3 over, so the first three
                // types get ten enclosures each and the other four nine.
                const std::string type = types[e % 7];
                std::string target;
                // A vehicle target is one the record owns: enclosure 11 asks for VehicleB1, the
                // level given to vehicle 1 below. Other even enclosures, Social ones apart, ask
                // for their odd neighbour, which is not owned. An odd one with no type asks for a
                // gate, as Gate13, and the rest have an empty target.
                if (type == "Vehicle") target = VehicleID(e % k_vehicles) + std::to_string(e % k_levelsPerVehicle);
                else if (e % 2 == 0 && type != "Social") target = "Enclosure" + std::to_string((e + 1) % k_enclosures);
                else if (type.empty()) target = "Gate" + std::to_string(e);
                Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                      "{\"Index\": " + std::to_string(e) + ", \"Code\": " + Quoted("C" + std::to_string(e)) + ", \"Vehicle\": " +
                          Quoted(VehicleID(e % k_vehicles)) + ", \"Animals\": [" + Quoted(species) + "], \"UnlockData\": {\"Type\": " +
                          Quoted(type) + ", \"Target\": " + Quoted(target) + ", \"Amount\": 2, \"Cost\": 500}}");
            }
            // Vehicle levels, enclosures and other unlocks, 500 in all.
            int count = 0;
            auto own = [&](const std::string& id) {
                owned += (count++ ? "," : "") + Quoted(id);
            };
            // Ten vehicle levels and the 33 even enclosures make 43, so the buildings run from
            // Building43 to Building499. No id comes twice.
            for (int v = 0; v < k_vehicles; ++v) own(VehicleID(v) + std::to_string(v % k_levelsPerVehicle));
            for (int e = 0; e < k_enclosures; e += 2) own("Enclosure" + std::to_string(e));
            while (count < k_ownedIDs) own("Building" + std::to_string(count));

            // The files are all written by now, and the loader is set before the services start.
            fixture.UseGeneratedResources();
            MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
            fixture.Start<GameSettingsService, GameUnlockableService, AnimalService, CategoryService, VehicleService, UpgradeService,
                          MetadataService, GameProgressService>();
            progress = GlobalDirector::Service<GameProgressService>();
            unlocks = GlobalDirector::Service<GameUnlockableService>();
            upgrades = GlobalDirector::Service<UpgradeService>();
            const Json::JsonValue record = Json::JsonWrapper::Deserialize(R"({"V":6,"TutoDone":true,"RF":1,"Unlocks":[)" + owned +
                                                                          R"(],"Animals":{)" + animals + "}}");
            progress->Deserialize(*record.TryObject());
            auto* vehicleService = GlobalDirector::Service<VehicleService>();
            // A vehicle that isn't found is left out, which Whole later sees as a short list.
            for (int v = 0; v < k_vehicles; ++v)
                if (auto vehicle = vehicleService->GetVehicleData(VehicleID(v))) vehicles.push_back(vehicle);
            auto* categories = GlobalDirector::Service<CategoryService>();
            for (int e = 0; e < k_enclosures; ++e)
                if (auto enclosure = categories->GetCategoryData("Enclosure" + std::to_string(e))) enclosures.push_back(enclosure);
        }

        bool Whole() const
        {
            return vehicles.size() == static_cast<size_t>(k_vehicles) && enclosures.size() == static_cast<size_t>(k_enclosures) &&
                   progress->m_unlocks.size() == static_cast<size_t>(k_ownedIDs);
        }
    };
}

static void BM_ParkMapUnlockQueries(benchmark::State& state)
{
    GeneratedUnlocks park;
    int32_t levels = 0;
    int32_t open = 0;
    for (auto _ : state)
    {
        // Cleared in each iteration, so the counter reports the open enclosures of one frame and
        // not a sum over the run.
        levels = 0;
        open = 0;
        for (const auto& vehicle : park.vehicles) levels += park.upgrades->GetCurrentLevel(vehicle->m_upgrades);
        for (const auto& enclosure : park.enclosures)
        {
            const UnlockableData& unlock = enclosure->m_unlockData;
            // An owned enclosure ends the test at its first half, so the condition is worked out
            // just for those not owned. The amount below is asked for either way.
            if (park.unlocks->IsUnlocked(unlock.m_id) || park.unlocks->CanUnlock(unlock)) ++open;
            levels += park.unlocks->GetCurrentAmount(unlock);
        }
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(open);
    }
    state.counters["open"] = static_cast<double>(open);
    if (!park.Whole()) state.SkipWithError("the generated park was not read whole");
}
BENCHMARK(BM_ParkMapUnlockQueries)->Unit(benchmark::kMicrosecond);
