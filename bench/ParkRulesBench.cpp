// The park's rules over a generated park of 100 built enclosures of 10
// species each (every species with its mythical form): one pass of what a
// park frame reads of every enclosure through the enclosure service (the
// rate, the coins accrued, the droppings, the next dropping and whether a
// keeper works there), and the progress record of that park written to
// text, as the progress service does at its next update after a change.
#include "support/ParkBenchFixture.h"
#include "framework/data/JsonWrapper.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_enclosures = 100;
    constexpr int k_speciesPerEnclosure = 10;

    using Bench::Write;

    using Bench::Quoted;
    std::string Species(int enclosure, int slot) { return "Species" + std::to_string(enclosure) + "x" + std::to_string(slot); }

    // The definitions, the rules on a director of their own, and the park's
    // record read once: every enclosure built, at its own point of the
    // droppings timeline, a third of them with a keeper hired for an hour.
    struct GeneratedPark
    {
        Bench::ParkBenchFixture fixture;
        const fs::path& root = fixture.GenerateResources("murro-park-rules-bench");
        GameProgressService* progress = nullptr;
        CategoryService* categories = nullptr;
        std::vector<std::string> ids;

        GeneratedPark()
        {
            std::string animals;
            std::string enclosures;
            for (int e = 0; e < k_enclosures; ++e)
            {
                std::string list;
                for (int s = 0; s < k_speciesPerEnclosure; ++s)
                {
                    const std::string id = Species(e, s);
                    const std::string code = Quoted("S" + std::to_string(e * k_speciesPerEnclosure + s));
                    const std::string rate = std::to_string(0.2 + 0.05 * s);
                    Write(root / "Metadata/Animals" / (id + ".json"), "{\"Code\": " + code + ", \"Rate\": " + rate + "}");
                    Write(root / "Metadata/Animals" / (id + "+.json"), "{\"Code\": " + code + ", \"Rate\": " + rate + "}");
                    list += (s ? "," : "") + Quoted(id);
                    // [enclosed, captured, released, born, tokens, mythicals, babies]
                    animals += (animals.empty() ? "" : ",") + code + R"(:{"A":[3,4,1,1,2,)" + std::to_string(s % 3) + R"(,1],"BF":[2]})";
                }
                const std::string code = Quoted("C" + std::to_string(e));
                Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                      "{\"Index\": " + std::to_string(e) + ", \"Code\": " + code + ", \"Animals\": [" + list + "]}");
                const int minutes = (e * 7) % 90;
                const std::string clean = "2024/05/01-" + std::string(minutes < 60 ? "11:" : "10:") +
                                          (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60) + ":00";
                enclosures += (e ? "," : "") + code + R"(:{"V":)" + std::to_string(e % 3) + R"(,"T":)" + std::to_string(e % 4) +
                              (e % 3 == 0 ? R"(,"ZD":"2024/05/01-11:30:00")" : "") + R"(,"RM":{"D":)" + std::to_string(e % 4) +
                              R"(,"DC":")" + clean + R"(","CL":")" + clean + R"(","R":40000,"CR":)" + std::to_string(e * 5) +
                              R"(,"CO":")" + clean + R"("}})";
            }
            fixture.UseGeneratedResources();
            fixture.Start<GameSettingsService, AnimalService, CategoryService, MetadataService, GameProgressService>();
            progress = GlobalDirector::Service<GameProgressService>();
            categories = GlobalDirector::Service<CategoryService>();
            const Json::JsonValue record = Json::JsonWrapper::Deserialize(
                R"({"V":6,"TutoDone":true,"Categories":{)" + enclosures + R"(},"Animals":{)" + animals + "}}");
            progress->Deserialize(*record.TryObject());
            ids = categories->GetBuiltCategories();
            for (const std::string& id : ids) categories->UpdateCategoryRate(id);
        }

        bool Whole() const { return ids.size() == static_cast<size_t>(k_enclosures) && progress->m_animals.size() > 1000u; }
    };
}

static void BM_ParkFrameReadsOfEveryEnclosure(benchmark::State& state)
{
    GeneratedPark park;
    for (auto _ : state)
    {
        float rate = 0.0f;
        int64_t coins = 0;
        int32_t droppings = 0;
        int64_t next = 0;
        int keepers = 0;
        for (const std::string& id : park.ids)
        {
            rate += park.categories->GetCurrentRate(id);
            if (const CategoryModel* model = park.categories->GetCategoryModel(id))
            {
                coins += model->m_rentModel.GetAccrued();
                rate += model->m_rentModel.GetDisplayRate();
            }
            droppings += park.categories->GetDroppings(id);
            next += park.categories->GetNextDroppingDate(id).Ticks();
            keepers += park.categories->HasZookeeper(id) ? 1 : 0;
        }
        benchmark::DoNotOptimize(rate);
        benchmark::DoNotOptimize(coins);
        benchmark::DoNotOptimize(droppings);
        benchmark::DoNotOptimize(next);
        benchmark::DoNotOptimize(keepers);
    }
    state.counters["enclosures"] = static_cast<double>(park.ids.size());
    if (!park.Whole()) state.SkipWithError("the generated park was not read whole");
}
BENCHMARK(BM_ParkFrameReadsOfEveryEnclosure)->Unit(benchmark::kMicrosecond);

static void BM_ParkRecordSerialise(benchmark::State& state)
{
    GeneratedPark park;
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::string written = Json::JsonWrapper::Serialize(Json::JsonValue(park.progress->Serialize()));
        bytes = written.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["species_forms"] = static_cast<double>(park.progress->m_animals.size());
    if (!park.Whole()) state.SkipWithError("the generated park was not read whole");
}
BENCHMARK(BM_ParkRecordSerialise)->Unit(benchmark::kMicrosecond);
