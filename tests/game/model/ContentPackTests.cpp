/*
 * Loads the packaged definitions through the game's own loaders and checks that they fit together:
 * ids that point to species, vehicles or texts must resolve, codes and positions must be unique,
 * and ranges must leave room for a draw. Every test builds the loaders it needs, so no loaded data
 * is shared between tests. No expectation concerns a single calculation of the game; a failure
 * means that a definition, a text or a picture has to be corrected or added. Most messages carry
 * the id of the entry at fault, which is the place to start looking.
 */
#include "framework/data/JsonWrapper.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/VehicleDataLoader.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace Murro;
using namespace CoreFramework;

// The packaged park as it is committed, read through the game's own loaders.
namespace
{
    class ContentPackTest : public Testing::EngineFixture
    {
    protected:
        // Construct does the reading, so a loader is useful only after it. Each call makes a new
        // loader with its own items; compare item pointers only within one loader.
        template <class Loader>
        std::unique_ptr<Loader> Load()
        {
            auto loader = std::make_unique<Loader>();
            loader->Construct();
            return loader;
        }

        // The texts of a packaged category: key -> text.
        static std::map<std::string, std::string> Texts(const std::string& category)
        {
            std::map<std::string, std::string> texts;
            const Json::JsonValue file = Json::JsonWrapper::Deserialize(Platform::Resources::LoadText("Cache/Localisation/English/" + category));
            // A file without a "Text" object gives an empty map, and entries that are not strings
            // are left out. A missing or malformed text therefore shows up as a failed lookup in
            // the test and not as a crash here.
            if (const Json::JsonDictionary* entries = file["Text"].TryObject())
                for (const auto& [key, value] : *entries)
                    if (const std::string* text = value.TryString()) texts[key] = *text;
            return texts;
        }

        static bool IsCurrency(const std::string& id)
        {
            // Written out here and not read from the game, so a new currency in the packs has to
            // be added to this set as well.
            static const std::set<std::string> currencies = {"credits", "premium", "food", "shard", "candy", "present", "bolt", "cog", "spring", "energy"};
            return currencies.contains(id);
        }
    };

    // The species the start-up curtain picks its baby picture from.
    const char* const k_entranceAnimals[] = {"Giraffe", "Elephant", "Oryx", "Snowleopard", "Wildyak",
                                             "Redpanda", "Polarbear", "Arcticfox", "Snowbunting", "Quokka"};
}

TEST_F(ContentPackTest, EveryDefinitionReadsWithoutAnError)
{
    auto animals = Load<AnimalDataLoader>();
    auto categories = Load<CategoryDataLoader>();
    auto vehicles = Load<VehicleDataLoader>();
    auto banners = Load<BannerDataLoader>();
    auto petting = Load<PettingDataLoader>();
    // Checked right after the five loads, before anything else can write to the log.
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 0);
    const std::pair<const char*, size_t> folders[] = {
        {"Metadata/Animals", animals->GetAllItems().size()},    {"Metadata/Categories", categories->GetAllItems().size()},
        {"Metadata/Vehicles", vehicles->GetAllItems().size()},  {"Metadata/Banners", banners->GetAllItems().size()},
        {"Metadata/Petting", petting->GetAllItems().size()},
    };
    for (const auto& [folder, loaded] : folders)
    {
        // Needed beside the comparison: an unreadable folder could give zero on both sides and
        // would pass as equal.
        EXPECT_GT(loaded, 0u) << folder;
        // One loaded item for each file in the folder, so a definition that was passed over shows
        // up even if nothing was logged.
        EXPECT_EQ(Platform::Resources::ListFolder(folder).size(), loaded) << folder;
    }
}

TEST_F(ContentPackTest, EverySpeciesHasItsMythicalFormUnderTheSameUniqueCode)
{
    auto animals = Load<AnimalDataLoader>();
    // Code to id, for the regular species alone. A mythical form repeats its species' code and
    // would look like a duplicate.
    std::map<std::string, std::string> regularCodes;
    for (const auto& species : animals->GetAllItems())
    {
        const std::string& id = species->m_id;
        // A mythical id is a regular id and one "+", nothing more.
        const size_t plus = id.find('+');
        EXPECT_TRUE(plus == std::string::npos || plus == id.size() - 1) << id;
        EXPECT_FALSE(species->m_code.empty()) << id;
        const auto& steps = species->m_moveData.m_stepAmount;
        EXPECT_GE(steps.Lower(), 1) << id << " walks";
        // Strictly greater, so that the number of steps can vary; equal bounds would make each
        // walk the same length.
        EXPECT_GT(steps.Upper(), steps.Lower()) << id << " walks";
        EXPECT_GT(species->m_moveData.m_stepTime, 0.0f) << id;
        EXPECT_GT(species->m_rate, 0.0f) << id;
        if (species->m_mythical) continue;

        // emplace refuses a code that is already present and keeps the first entry, so the message
        // names the species that took the code earlier.
        EXPECT_TRUE(regularCodes.emplace(species->m_code, id).second) << id << " shares its code with " << regularCodes[species->m_code];
        // Asks before fetching, so that a missing form ends in the assertion below with the
        // species' name.
        auto mythical = animals->IsLoaded(id + "+") ? animals->GetItem(id + "+") : nullptr;
        ASSERT_TRUE(mythical) << id << " has no mythical form";
        EXPECT_EQ(mythical->m_code, species->m_code) << id;
        // Both forms carry the code, and the lookup has to answer with the regular one. Comparing
        // the pointers works because both come from the same loader.
        EXPECT_EQ(animals->GetItemWithCode(species->m_code), species) << id;
        EXPECT_TRUE(std::set<std::string>({"EX", "EW", "CR", "EN", "VU", "LC"}).contains(species->m_endangeredStart)) << id;
    }
    // The opposite direction of the loop above: a mythical form whose regular species is missing
    // would go unnoticed there.
    for (const auto& species : animals->GetAllItems())
    {
        if (!species->m_mythical) continue;
        EXPECT_TRUE(animals->IsLoaded(AnimalData::GetRegularID(species->m_id))) << species->m_id;
    }

    for (const char* id : k_entranceAnimals) EXPECT_TRUE(animals->IsLoaded(id)) << id;
    EXPECT_TRUE(animals->IsLoaded("Hawksbill+")) << "a special turtle";
    // Timings are short enough to try by hand; one breeding outlasts the
    // hour after which a device notification is scheduled.
    auto all = animals->GetAllItems();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& species) { return species->m_breedTime > 3600; }));
    // The list holds both forms, so a species with a short breeding time counts twice if its
    // mythical form is as quick.
    EXPECT_GE(std::count_if(all.begin(), all.end(), [](const auto& species) { return species->m_breedTime <= 600; }), 10);
}

TEST_F(ContentPackTest, EnclosuresFormTheParkOrderAndNameWhatExists)
{
    auto animals = Load<AnimalDataLoader>();
    auto categories = Load<CategoryDataLoader>();
    auto vehicles = Load<VehicleDataLoader>();

    std::vector<std::shared_ptr<CategoryData>> park = categories->GetAllItems();
    // SortByIndex answers with a negative, zero or positive number, while std::sort wants a yes or
    // no; the comparison with zero turns one into the other.
    std::sort(park.begin(), park.end(), [](const auto& a, const auto& b) { return CategoryData::SortByIndex(*a, *b) < 0; });
    // Stops here with too few enclosures, because front() is used further down and needs at least
    // one.
    ASSERT_GE(park.size(), 4u);
    std::set<std::string> types, codes;
    for (size_t position = 0; position < park.size(); ++position)
    {
        const CategoryData& category = *park[position];
        const std::string& id = category.m_id;
        // After sorting, index and position agree only if the numbers run from 0 without gap or
        // repeat. With 0, 1, 3 the third enclosure would stand at position 2 and fail.
        EXPECT_EQ(category.m_index, static_cast<int32_t>(position)) << id;
        EXPECT_TRUE(codes.insert(category.m_code).second) << id;
        types.insert(category.m_type);
        EXPECT_TRUE(vehicles->GetVehicle(category.m_vehicle)) << id << " travels by " << category.m_vehicle;
        EXPECT_FALSE(category.m_regulars.empty()) << id;
        for (const std::string& species : category.m_animals) EXPECT_TRUE(animals->IsLoaded(species)) << id << " holds " << species;
        EXPECT_FALSE(category.m_keeperCost.IsFree()) << id;
        EXPECT_FALSE(category.m_playCost.IsFree()) << id;
        EXPECT_FALSE(category.m_estimateCost.IsFree()) << id;
        // An assertion, since the following lines dereference these pointers.
        ASSERT_TRUE(category.m_findData && category.m_tagData && category.m_murroData) << id;
        EXPECT_GT(category.m_murroData->m_targetRange.Upper(), category.m_murroData->m_targetRange.Lower()) << id;
        EXPECT_GT(category.m_tagData->m_targetRange.Upper(), category.m_tagData->m_targetRange.Lower()) << id;
        // The board may list the enclosure's own regular species, a currency or the entry "Mine";
        // a species from another enclosure fails.
        for (const auto& [entry, tile] : category.m_findData->m_tilesTable)
        {
            const bool own = std::find(category.m_regulars.begin(), category.m_regulars.end(), entry) != category.m_regulars.end();
            EXPECT_TRUE(own || IsCurrency(entry) || entry == "Mine") << id << " track board lists " << entry;
        }
        // Must agree both ways: data without the permission fails just like a permission without
        // data.
        EXPECT_EQ(category.m_drillData.has_value(), category.m_canDrill) << id;
        if (category.m_drillData)
        {
            EXPECT_FALSE(category.m_drillData->m_tokenTable.empty()) << id;
            for (const auto& [species, weight] : category.m_drillData->m_tokenTable) EXPECT_TRUE(animals->IsLoaded(species)) << id << " drills " << species;
            for (const auto& [item, weight] : category.m_drillData->m_currencyTable) EXPECT_TRUE(IsCurrency(item.m_currencyID)) << id;
        }
    }

    // A new park starts with the first enclosure: shown, free, built at once.
    const CategoryData& first = *park.front();
    EXPECT_TRUE(first.m_displayed);
    EXPECT_TRUE(first.m_unlockData.m_costs.empty());
    EXPECT_TRUE(first.m_unlockData.m_type.empty());
    EXPECT_EQ(first.m_unlockSeconds, 0);

    EXPECT_GE(types.size(), 4u);
    EXPECT_TRUE(std::any_of(park.begin(), park.end(), [](const auto& c) { return c->IsUnderwater(); }));
    EXPECT_TRUE(std::any_of(park.begin(), park.end(), [](const auto& c) { return c->m_canDrill; }));
    // One enclosure has to combine a building time, a condition and a price, so that the packs
    // contain the full way of unlocking.
    EXPECT_TRUE(std::any_of(park.begin(), park.end(),
                            [](const auto& c) { return c->m_unlockSeconds > 0 && !c->m_unlockData.m_type.empty() && !c->m_unlockData.m_costs.empty(); }));
}

TEST_F(ContentPackTest, VehiclesBannersAndPettingAnimalsAreComplete)
{
    auto vehicles = Load<VehicleDataLoader>();
    auto banners = Load<BannerDataLoader>();
    auto petting = Load<PettingDataLoader>();
    auto animals = Load<AnimalDataLoader>();

    EXPECT_GE(vehicles->GetAllItems().size(), 2u);
    for (const auto& vehicle : vehicles->GetAllItems())
    {
        // Level ids are the vehicle id and one digit.
        EXPECT_EQ(UpgradeData::GetBaseID(vehicle->m_id), vehicle->m_id);
        EXPECT_GE(vehicle->m_upgrades.m_levels.size(), 2u) << vehicle->m_id;
        // A single digit can tell ten levels apart, 0 to 9.
        EXPECT_LE(vehicle->m_upgrades.m_levels.size(), 10u) << vehicle->m_id;
    }

    auto vanilla = banners->IsLoaded("FlagVanilla01") ? banners->GetItem("FlagVanilla01") : nullptr;
    ASSERT_TRUE(vanilla) << "every pole shows it until the player picks another";
    EXPECT_TRUE(vanilla->m_cost.IsFree());
    std::set<int32_t> numbers;
    bool flagForSale = false;
    for (const auto& banner : banners->GetAllItems())
    {
        EXPECT_TRUE(numbers.insert(banner->m_index).second) << banner->m_id;
        if (banner->m_animal)
        {
            // A species banner has no separate link to its animal; the banner's id is the species'
            // id.
            EXPECT_TRUE(animals->IsLoaded(banner->m_id)) << banner->m_id << " is a species banner";
        }
        // Turns true once a banner is found that shows no species, can be bought and has a price.
        // The free vanilla flag does not count.
        flagForSale = flagForSale || (!banner->m_animal && banner->m_canBuy && !banner->m_cost.IsFree());
    }
    EXPECT_TRUE(flagForSale);
    ASSERT_TRUE(banners->IsLoaded("Giraffe"));
    EXPECT_TRUE(banners->GetItem("Giraffe")->m_animal);

    std::set<int32_t> pettingNumbers;
    for (const auto& animal : petting->GetAllItems())
    {
        pettingNumbers.insert(animal->m_index);
        EXPECT_GT(animal->m_moveData.m_stepAmount.Upper(), animal->m_moveData.m_stepAmount.Lower()) << animal->m_id;
    }
    // Compared as a whole set, so a missing number fails as well as one beyond 2.
    EXPECT_EQ(pettingNumbers, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(ContentPackTest, EverySpeciesAndEnclosureHasItsTexts)
{
    auto animals = Load<AnimalDataLoader>();
    auto categories = Load<CategoryDataLoader>();
    const auto names = Texts("Animals");
    const auto infos = Texts("Infos");
    const auto game = Texts("Game");
    for (const auto& species : animals->GetAllItems())
    {
        // A mythical form needs no texts of its own here; the regular species must have its name,
        // its long name and its description.
        if (species->m_mythical) continue;
        EXPECT_TRUE(names.contains(species->m_id)) << species->m_id;
        EXPECT_TRUE(names.contains(species->m_id + "_long")) << species->m_id;
        EXPECT_TRUE(infos.contains(species->m_id)) << species->m_id;
    }
    for (const auto& category : categories->GetAllItems())
    {
        EXPECT_TRUE(game.contains(category->m_id)) << category->m_id;
        EXPECT_TRUE(infos.contains(category->m_id)) << category->m_id;
        // The vehicle's id is a text key too, so a new vehicle needs a name beside its definition.
        EXPECT_TRUE(game.contains(category->m_vehicle)) << category->m_vehicle;
    }
}

TEST_F(ContentPackTest, EverySpeciesHasABabyPictureAndEveryStatusItsBadge)
{
    auto animals = Load<AnimalDataLoader>();
    // Mythical forms are included here, unlike in the check of the texts.
    for (const auto& species : animals->GetAllItems())
        EXPECT_NE(GameUtils::GetBabySprite(species->m_id), nullptr) << species->m_id;
    for (std::string_view status : DangerIdentifiers::k_dangerLevels)
        EXPECT_NE(GameUtils::GetEndangeredSprite(std::string(status)), nullptr) << status;
    // The content server's tuning names its own entrance animals.
    const Json::JsonValue served = Json::JsonWrapper::Deserialize(Platform::Resources::LoadText("Cache/GameSettingsData/Murro"));
    const Json::JsonArray* entrance = served["EntranceAnimals"].TryArray();
    // Guards the loop, which dereferences the pointer. The entries are expected to be strings.
    ASSERT_NE(entrance, nullptr);
    for (const Json::JsonValue& id : *entrance) EXPECT_NE(GameUtils::GetBabySprite(*id.TryString()), nullptr) << *id.TryString();
}

TEST_F(ContentPackTest, UnlocksUseEveryConditionTypeAndEveryTextTheyShowExists)
{
    auto categories = Load<CategoryDataLoader>();
    auto vehicles = Load<VehicleDataLoader>();
    const auto game = Texts("Game");
    const auto names = Texts("Animals");

    // The packs name these vehicles.
    for (const char* id : {"Land", "Air", "Sea", "Stargate", "Tiny"})
    {
        auto vehicle = vehicles->GetVehicle(id);
        ASSERT_TRUE(vehicle) << id;
        EXPECT_GE(vehicle->m_upgrades.m_levels.size(), 2u) << id;
        // Tighter than the ten levels that the ids allow; it applies to the five named vehicles.
        EXPECT_LE(vehicle->m_upgrades.m_levels.size(), 4u) << id;
    }

    // Conditions of enclosures and of vehicle levels are gathered in one list, because both have
    // the same form and must pass the same checks.
    std::vector<UnlockableData> unlocks;
    for (const auto& category : categories->GetAllItems())
    {
        // Trip prices divide by it.
        EXPECT_GE(category->m_maxPopulation, 1) << category->m_id;
        unlocks.push_back(category->m_unlockData);
    }
    for (const auto& vehicle : vehicles->GetAllItems())
        for (const UnlockableData& level : vehicle->m_upgrades.m_levels) unlocks.push_back(level);

    std::set<std::string> types;
    for (const UnlockableData& unlock : unlocks)
    {
        types.insert(unlock.m_type);
        EXPECT_TRUE(game.contains(unlock.m_displayID)) << unlock.m_id << " shows " << unlock.m_displayID;
        // An unlock without a target has nothing more to resolve, but its type is already recorded
        // above.
        if (unlock.m_target.empty()) continue;
        // The target may be an enclosure or vehicle, named in the game texts, or a species, named
        // among the animals.
        EXPECT_TRUE(game.contains(unlock.m_target) || names.contains(unlock.m_target)) << unlock.m_id << " names " << unlock.m_target;
        if (unlock.m_type == "Vehicle")
        {
            auto vehicle = vehicles->GetVehicle(UpgradeData::GetBaseID(unlock.m_target));
            ASSERT_TRUE(vehicle) << unlock.m_id << " needs " << unlock.m_target;
            // Levels count from zero, so the target must be smaller than their number: "Sea2"
            // needs Sea to have at least three levels.
            EXPECT_LT(UpgradeData::GetLevel(unlock.m_target), static_cast<int32_t>(vehicle->m_upgrades.m_levels.size())) << unlock.m_id;
        }
    }
    // Each condition type must occur in the packs and have two texts, for example "UnlockBorn" for
    // a named target and "UnlockBornNoTarget" for none.
    for (const char* type : {"Vehicle", "Special", "Release", "Capture", "Born", "Social"})
    {
        EXPECT_TRUE(types.contains(type)) << type;
        EXPECT_TRUE(game.contains(std::string("Unlock") + type)) << type;
        EXPECT_TRUE(game.contains(std::string("Unlock") + type + "NoTarget")) << type;
    }
    EXPECT_TRUE(std::any_of(unlocks.begin(), unlocks.end(), [](const UnlockableData& u) { return u.m_type == "Vehicle" && u.m_target == "Sea2"; }));

    for (const char* key : {"PurchaseHeader", "PurchaseBody", "LockedHeader", "LockedBody", "UpgradeFirstHeader", "UpgradeHeader",
                            "UpgradeFirstBody", "UpgradeBody", "VehicleUpgradeBody", "VehicleFirstUpgradeBody", "VehicleDNAPurchaseHeader",
                            "VehicleDNAPurchaseBody", "TrevassHeader", "TrevassBody", "TrevassBodyNoFull", "EstimateHeader", "EstimateBody"})
        EXPECT_TRUE(game.contains(key)) << key;
}
