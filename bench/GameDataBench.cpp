// The park's data: reading every packaged definition folder at start, with
// the content pack copied out to the size of a full park (200 species, each
// with its mythical form, and 66 enclosures), and one frame's worth of income
// queries (the total and the shown rate) over 66 enclosures whose droppings
// pile up.
#include "BenchFiles.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/RentModel.h"
#include "game/model/VehicleDataLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace Murro;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_species = 200;
    constexpr int k_enclosures = 66;

    std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    using Bench::Write;

    // The committed pack, with each species and enclosure file repeated
    // under new ids (and new codes) until the park has its full size.
    struct FullPark
    {
        fs::path root = fs::temp_directory_path() / "murro-game-data-bench";
        std::string previous;
        // The packaged vehicles, banners and petting animals, copied as they are.
        size_t copied = 0;

        FullPark()
        {
            Platform::Log::SetConsole(false);
            previous = Platform::Application::ResourcesFolder();
            const fs::path metadata = fs::path(previous) / "Metadata";
            fs::remove_all(root);
            fs::create_directories(root / "Metadata");
            for (const char* folder : {"Vehicles", "Banners", "Petting"})
            {
                fs::copy(metadata / folder, root / "Metadata" / folder, fs::copy_options::recursive);
                for (const auto& entry : fs::directory_iterator(metadata / folder)) copied += entry.path().extension() == ".json";
            }

            std::vector<fs::path> species, enclosures;
            for (const auto& entry : fs::directory_iterator(metadata / "Animals"))
                if (entry.path().stem().string().back() != '+') species.push_back(entry.path());
            for (const auto& entry : fs::directory_iterator(metadata / "Categories")) enclosures.push_back(entry.path());
            std::sort(species.begin(), species.end());
            std::sort(enclosures.begin(), enclosures.end());

            const std::regex code(R"("Code": "[^"]*")");
            const std::regex index(R"("Index": [0-9]+)");
            for (int i = 0; i < k_species; ++i)
            {
                const fs::path& source = species[static_cast<size_t>(i) % species.size()];
                const std::string id = source.stem().string() + std::to_string(i);
                const std::string named = "\"Code\": \"S" + std::to_string(i) + "\"";
                Write(root / "Metadata/Animals" / (id + ".json"), std::regex_replace(Read(source), code, named));
                fs::path mythical = source;
                mythical.replace_filename(source.stem().string() + "+.json");
                Write(root / "Metadata/Animals" / (id + "+.json"), std::regex_replace(Read(mythical), code, named));
            }
            for (int i = 0; i < k_enclosures; ++i)
            {
                const fs::path& source = enclosures[static_cast<size_t>(i) % enclosures.size()];
                std::string text = std::regex_replace(Read(source), code, "\"Code\": \"C" + std::to_string(i) + "\"");
                text = std::regex_replace(text, index, "\"Index\": " + std::to_string(i));
                Write(root / "Metadata/Categories" / (source.stem().string() + std::to_string(i) + ".json"), text);
            }
        }

        ~FullPark()
        {
            Platform::Application::SetResourcesFolder(previous);
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    };
}

static void BM_LoadDefinitionFolders(benchmark::State& state)
{
    FullPark park;
    Platform::Application::SetResourcesFolder(park.root.string());
    size_t items = 0;
    for (auto _ : state)
    {
        AnimalDataLoader animals;
        CategoryDataLoader categories;
        VehicleDataLoader vehicles;
        BannerDataLoader banners;
        PettingDataLoader petting;
        animals.Construct();
        categories.Construct();
        vehicles.Construct();
        banners.Construct();
        petting.Construct();
        items = animals.GetAllItems().size() + categories.GetAllItems().size() + vehicles.GetAllItems().size() +
                banners.GetAllItems().size() + petting.GetAllItems().size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["definitions"] = static_cast<double>(items);
    if (items != 2 * k_species + k_enclosures + park.copied) state.SkipWithError("the copied pack did not load whole");
}
BENCHMARK(BM_LoadDefinitionFolders)->Unit(benchmark::kMillisecond);

// Each enclosure was collected and cleaned at its own time within the last
// hour and a half, so the frame sees every point of the droppings timeline:
// before the first dropping, part-way, and stopped at ten.
static void BM_IncomeQueriesOneFrame(benchmark::State& state)
{
    Platform::Time::Reset(true);
    const Platform::DateTime now(2024, 5, 1, 12, 0, 0);
    Platform::Time::SetNow(now);
    std::vector<RentModel> enclosures(k_enclosures);
    for (int i = 0; i < k_enclosures; ++i)
    {
        RentModel& rent = enclosures[static_cast<size_t>(i)];
        rent.m_capacity = 500 << (i % 4);
        rent.m_rate = 0.25f + 0.05f * static_cast<float>(i % 7);
        rent.m_lastClean = now - Platform::TimeSpan(0, 85 * i / k_enclosures + 5, 17);
        rent.m_droppings = i % 3;
        rent.m_dropChange = rent.m_lastClean + Platform::TimeSpan(0, 12, 0);
        rent.m_collectedDate = now - Platform::TimeSpan(0, (i * 7) % 90, 0);
    }
    for (auto _ : state)
    {
        float shown = 0.0f;
        int64_t total = 0;
        for (const RentModel& rent : enclosures)
        {
            total += rent.GetTotal();
            shown += rent.GetDisplayRate();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_IncomeQueriesOneFrame)->Unit(benchmark::kMicrosecond);
