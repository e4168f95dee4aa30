#include "game/support/UnlockFixture.h"

#include "game/meta/PopupVehicle.h"
#include "overlay/core/LocalisationExtension.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    using Balances = std::map<std::string, int32_t>;

    class UnlockPurchaseTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            NewUnlockPark();
        }

        void SetBalances(const Balances& balances)
        {
            for (const char* id : {"credits", "premium"}) m_bank->SetBalance(id, 0);
            for (const auto& [id, amount] : balances) m_bank->SetBalance(id, amount);
        }

        Balances Bank() const { return {{"credits", m_bank->GetBalance("credits")}, {"premium", m_bank->GetBalance("premium")}}; }

        // Answers the popups, then checks which showed and that none is left.
        void Expect(const std::vector<std::string>& answers, const std::vector<std::string>& popups)
        {
            EXPECT_TRUE(m_answers->Answer(answers));
            Step();
            EXPECT_EQ(m_answers->SeenIDs(), popups);
            EXPECT_TRUE(m_answers->None());
            m_answers->ClearSeen();
        }

        static PopupData Question()
        {
            PopupData data;
            data.m_body = "Open it?";
            return data;
        }

        const StatsModel& Stats() { return m_progress->GetStatsModel(); }
    };
}

TEST_F(UnlockPurchaseTest, AnUnlockIsBoughtOnceItsConditionHoldsOrForItsBypassPrice)
{
    // Arctic: 3 releases, 6000 coins, or 15 premium before that.
    const UnlockableData arctic = Category("Arctic")->m_unlockData;
    struct Case
    {
        const char* name;
        int32_t released;
        bool bypass;
        std::vector<std::string> answers;
        std::vector<std::string> popups;
        bool unlocked;
        Balances after;
    };
    const Case cases[] = {
        {"locked: told why, nothing spent", 2, false, {"confirm"}, {"GameInfo"}, false, {{"credits", 7000}, {"premium", 20}}},
        {"declined", 3, false, {"decline"}, {"GameQuestion"}, false, {{"credits", 7000}, {"premium", 20}}},
        {"bought", 3, false, {"confirm"}, {"GameQuestion"}, true, {{"credits", 1000}, {"premium", 20}}},
        {"bypassed while locked", 0, true, {"confirm"}, {"GameQuestion"}, true, {{"credits", 7000}, {"premium", 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetBalances({{"credits", 7000}, {"premium", 20}});
        m_unlocks->RemoveUnlock("Arctic");
        Species("Giraffe").m_released = c.released;
        std::optional<bool> answer;
        if (c.bypass) m_unlocks->TryToBypass(arctic, Question(), [&](bool unlocked) { answer = unlocked; });
        else m_unlocks->TryToUnlock(arctic, [&](bool unlocked) { answer = unlocked; });
        Expect(c.answers, c.popups);
        EXPECT_EQ(answer, std::optional<bool>(c.unlocked));
        EXPECT_EQ(m_unlocks->IsUnlocked("Arctic"), c.unlocked);
        EXPECT_EQ(Bank(), c.after);
    }

    // The locked popup names the unlock and its condition.
    Species("Giraffe").m_released = 0;
    m_unlocks->RemoveUnlock("Arctic");
    m_unlocks->TryToUnlock(arctic, nullptr);
    ASSERT_TRUE(m_answers->Answer({"confirm"}));
    using DazudodarUvevoro::LocalisationExtension;
    EXPECT_EQ(m_answers->Seen().front(), "GameInfo: " + LocalisationExtension::LocaliseGame("LockedBody", "Arctic", "UnlockReleaseNoTarget"));
}

TEST_F(UnlockPurchaseTest, UpgradeLevelsAreBoughtOneAfterTheOtherUpToTheTop)
{
    const UpgradeData land = Vehicle("Land")->m_upgrades;
    SetBalances({{"credits", 10000}, {"premium", 20}});
    int bought = 0;
    auto count = [&] { ++bought; };

    m_upgrades->UnlockLevel(land, 1, count);
    Expect({"confirm"}, {"GameQuestion"});
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land1"}));
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 1);

    // Level 2 asks for 10 captures: locked until then, and nothing happens.
    m_upgrades->UnlockLevel(land, 2, count);
    Expect({"confirm"}, {"GameInfo"});
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 1);
    Species("Giraffe").m_captured = 10;
    m_upgrades->UnlockLevel(land, 2, count);
    Expect({"confirm"}, {"GameQuestion"});
    m_upgrades->UnlockLevel(land, 3, count);
    Expect({"confirm"}, {"GameQuestion"});
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land4", "Land3"}));
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 3);
    EXPECT_EQ(bought, 3);
    EXPECT_EQ(Bank(), (Balances{{"credits", 4500}, {"premium", 5}}));

    // A level the upgrade does not have: logged, nothing asked or bought.
    EXPECT_EQ(m_upgrades->UnlockLevel(land, 4, count), nullptr);
    EXPECT_EQ(m_upgrades->UnlockLevel(land, -1, count), nullptr);
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(bought, 3);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 2);
}

TEST_F(UnlockPurchaseTest, ATripForAVehicleNotOwnedOffersItsFirstLevelAndAVehicleAtItsTopOffersNothing)
{
    SetBalances({{"credits", 9000}});
    Species("Giraffe").m_released = 2; // the boat's condition
    std::vector<std::string> purchased;
    m_vehicles->OnVehiclePurchased.Add([&](const std::string& id) { purchased.push_back(id); });

    m_vehicles->RequestFieldTrip(*Category("Reef"));
    ASSERT_EQ(m_answers->FrontID(), "FieldTripSea0");
    EXPECT_NE(dynamic_cast<PopupVehicle*>(m_answers->Front()), nullptr);
    Expect({"confirm"}, {"FieldTripSea0"});
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Sea"), 0);
    EXPECT_EQ(purchased, (std::vector<std::string>{"Sea"}));
    EXPECT_EQ(EventCount("vehicle"), 1);
    EXPECT_EQ(Stats().m_fieldTrips, 0) << "buying the vehicle is no trip";
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000);

    m_vehicles->UnlockTopVehicle("Sea");
    m_vehicles->UpgradeVehicle(*Vehicle("Sea"));
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(purchased.size(), 2u);
}

TEST_F(UnlockPurchaseTest, TripsAreCountedOnceConfirmedAndPaid)
{
    CeremonyLocalDirector::RegisterPlaceholderScene();
    FindLocalDirector::RegisterPlaceholderScene();
    m_progress->SetTutorialCompleted();
    const CategoryData savanna = *Category("Savanna");
    SetBalances({{"credits", 1000}});
    const int32_t rescue = m_vehicles->GetRescueCost(savanna).m_value;
    const int32_t estimate = m_vehicles->GetEstimateCost(savanna).m_value;

    m_vehicles->RequestFieldTrip(savanna);
    Expect({"decline"}, {"FieldTripLand0"});
    EXPECT_EQ(Stats().m_fieldTrips, 0);
    EXPECT_TRUE(FindLocalDirector::s_categoryID.empty());

    m_vehicles->RequestFieldTrip(savanna);
    ASSERT_TRUE(m_answers->Answer({"confirm"}));
    EXPECT_EQ(m_answers->Seen().front(), "FieldTripLand0: TrevassBody");
    Step();
    EXPECT_EQ(Stats().m_fieldTrips, 1);
    EXPECT_EQ(FindLocalDirector::s_categoryID, "Savanna");
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - rescue);
    m_answers->ClearSeen();

    m_vehicles->RequestEstimate(savanna);
    Expect({"confirm"}, {"FieldTripLand0"});
    m_vehicles->RequestFieldTripImmediate(savanna);
    m_vehicles->RequestEstimateImmediate(savanna);
    Step();
    EXPECT_TRUE(m_answers->None()) << "a retry asks nothing";
    EXPECT_EQ(Stats().m_fieldTrips, 2);
    EXPECT_EQ(Stats().m_estimation, 2);
    EXPECT_EQ(EventCount("track_retry"), 1);
    EXPECT_EQ(EventCount("count_retry"), 1);
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - 2 * rescue - 2 * estimate);

    // A retry that cannot be paid is not counted.
    SetBalances({});
    m_vehicles->RequestFieldTripImmediate(savanna);
    ASSERT_TRUE(m_answers->Answer({"back"}));
    Step();
    EXPECT_EQ(Stats().m_fieldTrips, 2);
    EXPECT_EQ(EventCount("track_retry"), 1);
}

TEST_F(UnlockPurchaseTest, ATripOfAVehicleWithoutADefinitionIsAskedInThePlainQuestion)
{
    CeremonyLocalDirector::RegisterPlaceholderScene();
    m_progress->SetTutorialCompleted();
    CategoryData savanna = *Category("Savanna");
    savanna.m_vehicle = "Balloon";
    SetBalances({{"credits", 1000}});
    m_vehicles->RequestFieldTrip(savanna);
    Expect({"confirm"}, {"GameQuestion"});
    EXPECT_EQ(Stats().m_fieldTrips, 1);
}

TEST_F(UnlockPurchaseTest, TheTutorialsTripSetsOutUnaskedAndPaysAllOrNothing)
{
    CeremonyLocalDirector::RegisterPlaceholderScene();
    FindLocalDirector::RegisterPlaceholderScene();
    ASSERT_FALSE(m_progress->TutorialDone());
    const CategoryData savanna = *Category("Savanna");
    const int32_t rescue = m_vehicles->GetRescueCost(savanna).m_value;

    SetBalances({{"credits", rescue - 1}});
    m_vehicles->RequestFieldTrip(savanna);
    EXPECT_EQ(CeremonyLocalDirector::s_ceremonyID, "FieldTripLand0");
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(m_bank->GetBalance("credits"), rescue - 1) << "too little: nothing spent";
    EXPECT_EQ(Stats().m_fieldTrips, 1);

    SetBalances({{"credits", rescue + 5}});
    m_vehicles->RequestFieldTrip(savanna);
    EXPECT_EQ(m_bank->GetBalance("credits"), 5);
    EXPECT_EQ(Stats().m_fieldTrips, 2);

    // From the tracking step on, every trip is asked.
    m_encounters->SetEncountered(VehicleService::k_tutorialTracking);
    m_vehicles->RequestFieldTrip(savanna);
    Expect({"decline"}, {"FieldTripLand0"});
}
