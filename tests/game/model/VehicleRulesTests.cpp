/*
 * Checks how vehicles are levelled, priced and given away, and how a trip passes from the park to
 * the next scene. A park is built before each test, and its state is then changed through the
 * services: a level is written as an owned id by the upgrade service and read back by the vehicle
 * service. The price and pack tests therefore depend on what earlier steps in the same test left
 * owned. The trip test follows another path, where the ceremony service fills static fields of the
 * scene directors that the next scene picks up.
 */
#include "game/meta/PopupVehicle.h"
#include "game/model/CategoryModel.h"
#include "game/support/UnlockFixture.h"
#include "game/world/EnclosureLocalDirector.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class VehicleRulesTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            NewUnlockPark();
        }

        // The vehicle needs a definition, because the looked-up pointer is dereferenced without a
        // check. The level counts from 0, so -1 for "not owned" is not something to pass here.
        void SetLevel(const std::string& vehicleID, int32_t level) { m_upgrades->SetUpgradeLevel(Vehicle(vehicleID)->m_upgrades, level); }

        // The enclosure holds exactly that many adults of its first species.
        void Populate(const std::string& categoryID, int32_t animals)
        {
            // Animals are added and removed through the first regular species, while the count
            // covers the whole enclosure. Shrinking therefore needs the surplus to be of that
            // species.
            const std::string& species = Category(categoryID)->m_regulars.front();
            const int32_t now = m_categories->GetAnimalCount(categoryID);
            if (animals > now) m_animals->AddAnimal(species, animals - now);
            // The list is fetched again for each removal, so an animal that has just gone is not
            // picked twice. Going from 20 to 10 runs this ten times; growing leaves extra at or
            // below zero and skips it.
            for (int32_t extra = now - animals; extra > 0; --extra) m_animals->RemoveAnimal(m_animals->GetEnclosedModels(species).back());
            ASSERT_EQ(m_categories->GetAnimalCount(categoryID), animals);
        }

        static bool IsActive(const char* scene)
        {
            // The active scene is tested for null first, so a moment without one counts as "not
            // there yet" for the waiting loops.
            return Platform::SceneManager::GetActiveScene() && Platform::SceneManager::GetActiveScene()->GetName() == scene;
        }
    };
}

TEST_F(VehicleRulesTest, VehiclesReportTheirLevelsPricesAndPopups)
{
    // Only the first enclosure's vehicle is owned in a new park; an id
    // without a definition counts as owned at level 0.
    EXPECT_EQ(m_vehicles->GetAvailableVehicles(), (std::vector<std::string>{"Land"}));
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Sea"), -1);
    EXPECT_FALSE(m_vehicles->IsUnlocked("Sea"));
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Balloon"), 0);
    EXPECT_TRUE(m_vehicles->IsUnlocked("Balloon"));

    struct Case
    {
        const char* vehicle;
        int32_t level; // -1: not owned
        const char* popup;
        const char* upgradePopup;
    };
    const Case cases[] = {
        {"Land", 0, "FieldTripLand0", "FieldTripLand1"},
        {"Land", 3, "FieldTripLand3", "FieldTripLand3"}, // at the top the next level is the top
        {"Sea", -1, "FieldTripSea0", "FieldTripSea0"},
        {"Balloon", 0, "FieldTripBalloon0", "FieldTripBalloon0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vehicle + std::to_string(c.level));
        // Rows that are not owned or have no definition are left as the new park has them:
        // SetLevel would make "Sea" owned, and "Balloon" has nothing to set.
        if (c.level >= 0 && Vehicle(c.vehicle)) SetLevel(c.vehicle, c.level);
        EXPECT_EQ(m_vehicles->GetVehicleLevel(c.vehicle), c.level);
        // The popup id ends in the current level, with -1 raised to 0: "Sea" asks with
        // FieldTripSea0 although it is not owned.
        EXPECT_EQ(m_vehicles->GetVehiclePopupID(c.vehicle), c.popup);
        // The next level is the current one plus one, held at the top. Land goes from 0 to 1 and
        // stays at 3, while Sea goes from -1 to 0.
        EXPECT_EQ(m_vehicles->GetUpgradeVehiclePopupID(c.vehicle), c.upgradePopup);
    }

    // The price of reaching a level; an id without a digit is index 0.
    EXPECT_EQ(m_vehicles->GetVehicleCosts("Land2"), (std::vector<CurrencyItem>{CurrencyItem("credits", 4000)}));
    EXPECT_EQ(m_vehicles->GetVehicleCosts("Air"), (std::vector<CurrencyItem>{CurrencyItem("credits", 5000)}));
    // Land has four levels, index 0 to 3, so 7 lies past the end. The answer is an empty price
    // list, as it is for a vehicle without a definition.
    EXPECT_TRUE(m_vehicles->GetVehicleCosts("Land7").empty());
    EXPECT_TRUE(m_vehicles->GetVehicleCosts("Balloon1").empty());

    // Every level of every vehicle has its question with the vehicle's picture.
    for (const char* popup : {"FieldTripLand0", "FieldTripLand3", "FieldTripAir2", "FieldTripStargate1", "FieldTripTiny2"})
        EXPECT_TRUE(Platform::Resources::HasTemplate(std::string(PopupService::k_popupTemplatesPath) + popup)) << popup;
    EXPECT_NE(dynamic_cast<PopupVehicle*>(m_popups->QueuePopup("FieldTripSea1")), nullptr);
}

TEST_F(VehicleRulesTest, TheTopLevelIsGivenOnceWithoutPaymentAndAnUndefinedVehicleChangesNothing)
{
    std::vector<std::string> purchased;
    m_vehicles->OnVehiclePurchased.Add([&](const std::string& id) { purchased.push_back(id); });
    // Level 2 is recorded as "Land2", which makes the exchange visible: the grant has to drop that
    // id and leave "Land4" in its place.
    SetLevel("Land", 2);
    m_vehicles->UnlockTopVehicle("Land");
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land4"}));
    // "Land4" is the own id of the level at index 3, hence the difference of one between the id
    // and the reported level.
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Land"), 3);
    // The event is raised for a gift as well, and carries the vehicle's id, not the id of the
    // level.
    EXPECT_EQ(purchased, (std::vector<std::string>{"Land"}));

    m_vehicles->UnlockTopVehicle("Balloon");
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land4"}));
    EXPECT_EQ(purchased.size(), 1u);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 1);
}

// The rescue price is the play cost plus the distance between the two costs times the filled share
// of the places. The estimate price ignores the population. Both then keep three quarters per
// vehicle level and are rounded up: 100 gives 75, 56.25 as 57, and 42.19 as 43.
TEST_F(VehicleRulesTest, TripPricesGrowWithThePopulationAndFallAQuarterPerVehicleLevel)
{
    Open("Himalaya"); // empty, reached by "Land"
    struct Case
    {
        const char* label;
        int32_t play, estimate, maxPopulation, animals, level;
        int32_t rescue, estimateCost;
    };
    const Case cases[] = {
        {"empty", 100, 300, 20, 0, 0, 100, 300},
        {"half", 100, 300, 20, 10, 0, 200, 300},
        {"full", 100, 300, 20, 20, 0, 300, 300},
        {"play above estimate", 300, 100, 20, 10, 0, 400, 100},
        {"half at level 2", 100, 300, 20, 10, 2, 113, 169},
        {"level 1", 100, 100, 20, 0, 1, 75, 75},
        {"level 2", 100, 100, 20, 0, 2, 57, 57},
        {"level 3", 100, 100, 20, 0, 3, 43, 43},
        {"an odd share rounds halves to even", 100, 101, 4, 2, 0, 100, 101},
        {"no places counts one", 100, 300, 0, 1, 0, 300, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A copy is changed, so the loaded definition keeps its own costs and capacity for the
        // following rows. The population is still counted in the real Himalaya, which is why
        // Populate works on that.
        CategoryData trip = *Category("Himalaya");
        trip.m_playCost = CurrencyItem("credits", c.play);
        trip.m_estimateCost = CurrencyItem("credits", c.estimate);
        trip.m_maxPopulation = c.maxPopulation;
        Populate("Himalaya", c.animals);
        SetLevel("Land", c.level);
        // Half full at level 2: 100 + 200 * 10 / 20 = 200, times 0.5625 is 112.5, so 113. The
        // distance is taken without its sign, so a play cost of 300 over an estimate of 100 rises
        // to 400. With 0 places the divisor is 1, which gives 100 + 200 = 300.
        EXPECT_EQ(m_vehicles->GetRescueCost(trip), CurrencyItem("credits", c.rescue));
        EXPECT_EQ(m_vehicles->GetEstimateCost(trip), CurrencyItem("credits", c.estimateCost));
    }

    // A vehicle not owned gives no discount; one without a definition is level 0.
    CategoryData reef = *Category("Reef");
    // Reef is reached by "Sea", whose level is -1 here. That must count as no discount, not as a
    // negative power that would raise the price.
    reef.m_playCost = CurrencyItem("premium", 100);
    EXPECT_EQ(m_vehicles->GetRescueCost(reef), CurrencyItem("premium", 100));
    reef.m_vehicle = "Balloon";
    EXPECT_EQ(m_vehicles->GetRescueCost(reef), CurrencyItem("premium", 100));
}

TEST_F(VehicleRulesTest, PacksApplyOnceToVehiclesAndBuiltEnclosures)
{
    Open("Himalaya");
    m_categories->UnlockCategory("Arctic"); // under construction
    // Level 3 is above the 2 that the pack gives, so this shows that the pack raises a level and
    // does not overwrite a higher one.
    m_categories->SetVendingMachineLevel("Savanna", 3);
    ASSERT_EQ(m_categories->GetTicketHutLevel("Savanna"), 0);

    m_packs->ActivateBoosterPack();
    EXPECT_TRUE(m_progress->m_boosterPack);
    for (const char* vehicle : {"Land", "Air", "Sea"})
        EXPECT_EQ(m_vehicles->GetVehicleLevel(vehicle), static_cast<int32_t>(Vehicle(vehicle)->m_upgrades.m_levels.size()) - 1) << vehicle;
    EXPECT_EQ(m_categories->GetTicketHutLevel("Savanna"), 2);
    EXPECT_EQ(m_categories->GetVendingMachineLevel("Savanna"), 3);
    EXPECT_EQ(m_categories->GetTicketHutLevel("Himalaya"), 2);
    EXPECT_EQ(m_categories->GetVendingMachineLevel("Himalaya"), 2);
    // The record is read directly here: the enclosure is unlocked but still being built, and its
    // two levels must stay at 0.
    const CategoryModel& building = *m_progress->m_categories.at("Arctic");
    EXPECT_EQ(building.m_capacityLevel, 0);
    EXPECT_EQ(building.m_rateLevel, 0);

    // A vehicle that lost its top level keeps what it has at a second activation.
    SetLevel("Land", 0);
    // The pack recorded the top level under its own id. That id is taken away too, so that level 0
    // is what remains to be read.
    m_unlocks->RemoveUnlock("Land4");
    m_categories->SetTicketHutLevel("Savanna", 0);
    // The flag set by the first activation stops this one, so neither the vehicle nor the ticket
    // hut moves up again.
    m_packs->ActivateBoosterPack();
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Land"), 0);
    EXPECT_EQ(m_categories->GetTicketHutLevel("Savanna"), 0);

    m_packs->ActivateMythicalPack();
    m_packs->ActivateTinyPack();
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Stargate"), 1);
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Tiny"), 2);
    SetLevel("Stargate", 0);
    // Stargate has its top at index 1, whose own id is "Stargate2", so it is removed for the same
    // reason as "Land4" above.
    m_unlocks->RemoveUnlock("Stargate2");
    m_packs->ActivateMythicalPack();
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Stargate"), 0);
    EXPECT_TRUE(m_progress->m_mythicalPack);
    EXPECT_TRUE(m_progress->m_tinyPack);
}

TEST_F(VehicleRulesTest, TripStartsHandTheEnclosureToTheTrackBoardThroughTheTripCeremony)
{
    CeremonyLocalDirector::RegisterScene();
    FindLocalDirector::RegisterScene();
    EnclosureLocalDirector::RegisterScene();
    auto* ceremonies = GlobalDirector::Service<CeremonyService>();
    SetLevel("Land", 2);

    // From the park map (no scene of its own here) the trip records no way back.
    FindLocalDirector::s_exitSceneID = "Old";
    ceremonies->StartRescueTrip(*Category("Savanna"));
    // The statics are checked straight after the call, before a frame has run: the hand-over is
    // complete before the scene changes.
    EXPECT_EQ(FindLocalDirector::s_categoryID, "Savanna");
    // The track board is shared by both kinds of trip. This field decides what follows it: "Tag"
    // for a rescue, "Murro" for an estimate.
    EXPECT_EQ(FindLocalDirector::s_nextSceneID, "Tag");
    EXPECT_EQ(FindLocalDirector::s_exitSceneID, "");
    EXPECT_EQ(RescueLocalDirector::s_exitSceneID, "");
    EXPECT_EQ(CeremonyLocalDirector::s_ceremonyID, "FieldTripLand2");
    EXPECT_EQ(CeremonyLocalDirector::s_sceneID, "Find");
    EXPECT_EQ(CeremonyLocalDirector::s_entityPaths.at("Background"), "Prefabs/Backgrounds/Savanna");
    ASSERT_TRUE(StepUntil([] { return IsActive("Ceremony") && CeremonyLocalDirector::s_ceremonyID.empty(); }))
        << "the ceremony reads its hand-over once";

    // From the enclosure it returns there; an estimate goes on to the count.
    GlobalDirector::Service<SceneService>()->SwitchToScene("Enclosure");
    ASSERT_TRUE(StepUntil([] { return IsActive("Enclosure"); }));
    ceremonies->StartEstimateTrip(*Category("Reef"));
    EXPECT_EQ(FindLocalDirector::s_nextSceneID, "Murro");
    EXPECT_EQ(FindLocalDirector::s_exitSceneID, "Enclosure");
    EXPECT_EQ(RescueLocalDirector::s_exitSceneID, "Enclosure");
    EXPECT_EQ(CeremonyLocalDirector::s_ceremonyID, "FieldTripSea0") << "a vehicle not owned plays level 0";
    EXPECT_EQ(CeremonyLocalDirector::s_entityPaths.at("Background"), "Prefabs/Backgrounds/Underwater");

    // A retry goes straight to the track board; a trip started there keeps the way back.
    ASSERT_TRUE(StepUntil([] { return IsActive("Ceremony"); })) << "one switch a frame: the trip's ceremony comes first";
    // The ceremony id is cleared by hand, so that finding it empty after the immediate start
    // proves that no ceremony was asked for.
    CeremonyLocalDirector::ResetStatics();
    ceremonies->StartRescueTripImmediate(*Category("Savanna"));
    EXPECT_EQ(FindLocalDirector::s_nextSceneID, "Tag");
    EXPECT_TRUE(CeremonyLocalDirector::s_ceremonyID.empty());
    ASSERT_TRUE(StepUntil([] { return IsActive("Find"); }));
    ceremonies->StartEstimateTripImmediate(*Category("Savanna"));
    EXPECT_EQ(FindLocalDirector::s_nextSceneID, "Murro");
    ceremonies->StartRescueTrip(*Category("Savanna"));
    // The active scene is now "Find" itself. Recording it as the exit would lead the player back
    // to the board, so the earlier "Enclosure" stays.
    EXPECT_EQ(FindLocalDirector::s_exitSceneID, "Enclosure");
}
