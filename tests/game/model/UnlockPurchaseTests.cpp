/*
 * Runs purchases of unlocks, upgrade levels, vehicles and trips through their popups and checks
 * what each one leaves behind. A test sets balances and progress, sends a request to a service,
 * answers the popup and lets the game step, then compares the popups seen, the bank, the owned
 * levels and the counters. Requests within a test share the same bank and progress, so later
 * amounts build on earlier ones unless a test sets them again. The seen popups have to be cleared
 * between checks, which the fixture's helpers do.
 */
#include "game/support/UnlockFixture.h"

#include "framework/util/TextUtils.h"
#include "game/meta/PopupVehicle.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    using Balances = std::map<std::string, int32_t>;

    // Expect compares popup ids only, for cases where the wording does not matter. ExpectAsked
    // also compares header and body, for one popup at a time.
    class UnlockPurchaseTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            NewUnlockPark<DazudodarUvevoro::LocalisationService>();
            // Each text shows its arguments, so that a wrong name, amount or text shows.
            GameTexts({{"Cost", "{1} {0}"},
                       {"Free", "free"},
                       {"Arctic", "the arctic"},
                       {"Savanna", "the savanna"},
                       {"Land", "the jeep"},
                       {"Sea", "the boat"},
                       {"PurchaseHeader", "buy"},
                       {"PurchaseBody", "buy {0} for {1}"},
                       {"LockedHeader", "locked"},
                       {"LockedBody", "{0} waits: {1}"},
                       {"UnlockReleaseNoTarget", "release {0}"},
                       {"UnlockCaptureNoTarget", "rescue {0}"},
                       {"UnlockCapture", "rescue {0} of {1} ({2})"},
                       {"UpgradeFirstHeader", "new"},
                       {"UpgradeFirstBody", "get {0} for {1}"},
                       {"UpgradeHeader", "upgrade"},
                       {"UpgradeBody", "upgrade {0} for {1}"},
                       {"VehicleFirstUpgradeBody", "buy vehicle {0} for {1}"},
                       {"VehicleUpgradeBody", "better vehicle {0} for {1}"},
                       {"TrevassHeader", "trip"},
                       {"TrevassBody", "trip for {0}, or a count"},
                       {"TrevassBodyNoFull", "trip for {0}"},
                       {"EstimateHeader", "count"},
                       {"EstimateBody", "count for {0}"}});
        }

        void TearDown() override
        {
            // Takes away the analytics that a test may have installed, so that the next test does
            // not log into it.
            Platform::Analytics::Install(nullptr);
            UnlockFixture::TearDown();
        }

        void SetBalances(const Balances& balances)
        {
            // Both currencies go to zero first, so one that is left out of the list ends at 0 and
            // not at its former amount. SetBalances({}) therefore empties the bank.
            for (const char* id : {"credits", "premium"}) m_bank->SetBalance(id, 0);
            for (const auto& [id, amount] : balances) m_bank->SetBalance(id, amount);
        }

        // Gives both currencies each time, so a price taken from the wrong one shows in the
        // comparison.
        Balances Bank() const { return {{"credits", m_bank->GetBalance("credits")}, {"premium", m_bank->GetBalance("premium")}}; }

        // Answers the popups, then checks which showed and that none is left.
        void Expect(const std::vector<std::string>& answers, const std::vector<std::string>& popups)
        {
            EXPECT_TRUE(m_answers->Answer(answers));
            // The step comes before the checks, so that a popup which the answer brings up a
            // little later still counts against them.
            Step();
            EXPECT_EQ(m_answers->SeenIDs(), popups);
            EXPECT_TRUE(m_answers->None());
            // Without this the next call, often the next row of a table, would find these popups
            // in its list as well.
            m_answers->ClearSeen();
        }

        // The front popup's header and "{id}: {body}", then answered as Expect does.
        void ExpectAsked(const std::string& answer, const std::string& header, const std::string& seen)
        {
            // The header has to be read before the answer, while the popup is still in front.
            CoreFramework::PopupView* front = m_answers->Front();
            // A failed ASSERT leaves only this helper, not the test that called it, so the lines
            // after the call still run.
            ASSERT_NE(front, nullptr) << seen;
            EXPECT_EQ(front->HeaderLabel() ? front->HeaderLabel()->GetText() : "(none)", header);
            EXPECT_TRUE(m_answers->Answer({answer}));
            Step();
            EXPECT_EQ(m_answers->Seen(), std::vector<std::string>{seen});
            EXPECT_TRUE(m_answers->None());
            m_answers->ClearSeen();
        }

        // Builds a price in the order of the "Cost" text, amount before currency, for trips whose
        // price is read from the service instead of being written into the test.
        static std::string Credits(int32_t amount) { return CoreFramework::TextUtils::GetFormattedCurrencyString(amount) + " coins"; }

        // TryToBypass takes its question from the caller, whereas TryToUnlock makes its own from
        // the unlock's name and price.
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
    // The balances cover either price, so what is left tells which way was taken: 7000 - 6000 =
    // 1000 with the premium untouched, or 20 - 15 = 5 with the credits untouched. The first row is
    // one release short of the 3 needed.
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
        // The row before may have bought the unlock, and each row has to start without it.
        m_unlocks->RemoveUnlock("Arctic");
        Species("Giraffe").m_released = c.released;
        // Empty until the callback runs, which tells "never called" from "called with false". The
        // locked and the declined rows both expect a call with false.
        std::optional<bool> answer;
        if (c.bypass) m_unlocks->TryToBypass(arctic, Question(), [&](bool unlocked) { answer = unlocked; });
        else m_unlocks->TryToUnlock(arctic, [&](bool unlocked) { answer = unlocked; });
        Expect(c.answers, c.popups);
        EXPECT_EQ(answer, std::optional<bool>(c.unlocked));
        EXPECT_EQ(m_unlocks->IsUnlocked("Arctic"), c.unlocked);
        EXPECT_EQ(Bank(), c.after);
    }

    // The question names the unlock and its price, the locked popup the unlock and its condition.
    m_unlocks->RemoveUnlock("Arctic");
    Species("Giraffe").m_released = 3;
    // The callback may be null, both when the question is declined and when the locked popup is
    // confirmed.
    m_unlocks->TryToUnlock(arctic, nullptr);
    ExpectAsked("decline", "buy", "GameQuestion: buy the arctic for 6,000 coins");
    Species("Giraffe").m_released = 0;
    m_unlocks->TryToUnlock(arctic, nullptr);
    ExpectAsked("confirm", "locked", "GameInfo: the arctic waits: release 3");
}

TEST_F(UnlockPurchaseTest, ALockedLevelIsNamedByItsDisplayIDWithTheAmountAndTargetOfItsCondition)
{
    // Level 2 of the jeep ("Land3", shown as "Land") asks for 10 captures.
    const UpgradeData land = Vehicle("Land")->m_upgrades;
    ASSERT_EQ(land.m_levels.at(2).m_id, "Land3");
    ASSERT_EQ(land.m_levels.at(2).m_displayID, "Land");
    UpgradeData targeted = land;
    // A target changes the wording: the text then takes the amount, the target's shown name and
    // its id. Without one, the "NoTarget" text takes the amount alone.
    targeted.m_levels[2].m_target = "Savanna";
    // More than the 4,000 coins this level costs, so a refusal can only come from the condition.
    SetBalances({{"credits", 10000}});
    struct Case
    {
        const UpgradeData* upgrade;
        const char* body;
    };
    for (const Case& c : {Case{&land, "GameInfo: the jeep waits: rescue 10"}, Case{&targeted, "GameInfo: the jeep waits: rescue 10 of the savanna (Savanna)"}})
    {
        SCOPED_TRACE(c.body);
        bool bought = false;
        // A locked level does not call back at all, unlike TryToUnlock, which reports false.
        m_upgrades->UnlockLevel(*c.upgrade, 2, [&] { bought = true; });
        ExpectAsked("confirm", "locked", c.body);
        EXPECT_FALSE(bought);
        EXPECT_EQ(m_bank->GetBalance("credits"), 10000);
    }
}

TEST_F(UnlockPurchaseTest, UpgradeLevelsAreBoughtOneAfterTheOtherUpToTheTop)
{
    const UpgradeData land = Vehicle("Land")->m_upgrades;
    SetBalances({{"credits", 10000}, {"premium", 20}});
    int bought = 0;
    auto count = [&] { ++bought; };

    // The first level is asked as something new, the others as upgrades;
    // level 2 asks for 10 captures: locked until then, and nothing happens.
    struct Case
    {
        // Counted from 0, so level 2 is the third entry of m_levels, "Land3".
        int32_t level;
        int32_t captured;
        const char* header;
        const char* seen;
        int32_t current;
    };
    // The rows build on each other and their order matters. Level 2 appears twice: with 0 captures
    // the current level stays at 1, with 10 it can be bought.
    const Case cases[] = {
        {0, 0, "new", "GameQuestion: get the jeep for free", 0},
        {1, 0, "upgrade", "GameQuestion: upgrade the jeep for 1,500 coins", 1},
        {2, 0, "locked", "GameInfo: the jeep waits: rescue 10", 1},
        {2, 10, "upgrade", "GameQuestion: upgrade the jeep for 4,000 coins", 2},
        {3, 10, "upgrade", "GameQuestion: upgrade the jeep for 15 gems", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seen);
        Species("Giraffe").m_captured = c.captured;
        m_upgrades->UnlockLevel(land, c.level, count);
        ExpectAsked("confirm", c.header, c.seen);
        EXPECT_EQ(m_upgrades->GetCurrentLevel(land), c.current);
        if (c.level == 1)
        {
            EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land1"}));
        }
    }
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land4", "Land3"}));
    // Five rows but four calls, as the locked one does not call back.
    EXPECT_EQ(bought, 4);
    // 0 + 1,500 + 4,000 coins leave 4,500 of 10,000, and 15 gems leave 5 of 20.
    EXPECT_EQ(Bank(), (Balances{{"credits", 4500}, {"premium", 5}}));

    // A level the upgrade does not have: logged, nothing asked or bought.
    EXPECT_EQ(m_upgrades->UnlockLevel(land, 4, count), nullptr);
    // The levels run from 0 to 3, so 4 and -1 lie just outside on either side. Both return null
    // without calling back.
    EXPECT_EQ(m_upgrades->UnlockLevel(land, -1, count), nullptr);
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(bought, 4);
    const std::vector<std::string> warnings = m_log.Messages(Platform::LogLevel::Warning);
    // One warning for each refused level, found by a part of its text because other warnings may
    // be in the log too.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(), [](const std::string& m) { return m.find("nothing is bought") != std::string::npos; }), 2);
}

TEST_F(UnlockPurchaseTest, ATripForAVehicleNotOwnedOffersItsFirstLevelOnceItsConditionHoldsAndAVehicleAtItsTopOffersNothing)
{
    // Enough for both levels of the boat: 21,000 - 8,000 - 12,000 leaves 1,000.
    SetBalances({{"credits", 21000}});
    std::vector<std::string> purchased;
    // The event carries the vehicle's id, "Sea", and not that of the level.
    m_vehicles->OnVehiclePurchased.Add([&](const std::string& id) { purchased.push_back(id); });

    // The boat asks for 2 releases: until then it is locked, and nothing is spent or bought.
    m_vehicles->RequestFieldTrip(*Category("Reef"));
    ExpectAsked("confirm", "locked", "GameInfo: the boat waits: release 2");
    // -1 stands for a vehicle that is not owned, since 0 is already its first level.
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Sea"), -1);
    EXPECT_TRUE(purchased.empty());
    EXPECT_EQ(EventCount("vehicle"), 0);
    EXPECT_EQ(m_bank->GetBalance("credits"), 21000);

    Species("Giraffe").m_released = 2;
    m_vehicles->RequestFieldTrip(*Category("Reef"));
    // The popup id is made of "FieldTrip", the vehicle and the level on offer, here level 0 of
    // "Sea". Id and type are checked before the answer takes the popup away.
    ASSERT_EQ(m_answers->FrontID(), "FieldTripSea0");
    EXPECT_NE(dynamic_cast<PopupVehicle*>(m_answers->Front()), nullptr);
    ExpectAsked("confirm", "new", "FieldTripSea0: buy vehicle the boat for 8,000 coins");
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Sea"), 0);
    EXPECT_EQ(purchased, (std::vector<std::string>{"Sea"}));
    EXPECT_EQ(EventCount("vehicle"), 1);
    EXPECT_EQ(Stats().m_fieldTrips, 0) << "buying the vehicle is no trip";
    EXPECT_EQ(m_bank->GetBalance("credits"), 13000);

    // The next level is asked as an upgrade.
    m_vehicles->UpgradeVehicle(*Vehicle("Sea"));
    ExpectAsked("confirm", "upgrade", "FieldTripSea1: better vehicle the boat for 12,000 coins");
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Sea"), 1);
    EXPECT_EQ(EventCount("vehicle"), 2);
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000);

    // Reaching the top this way announces no purchase, so the list still holds just the two that
    // were paid for.
    m_vehicles->UnlockTopVehicle("Sea");
    m_vehicles->UpgradeVehicle(*Vehicle("Sea"));
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(purchased.size(), 2u);
}

TEST_F(UnlockPurchaseTest, TripsAreCountedOnceConfirmedAndPaid)
{
    CeremonyLocalDirector::RegisterScene();
    FindLocalDirector::RegisterScene();
    // Until the tutorial is done, trips set out without a question, and the popups below would not
    // come up.
    m_progress->SetTutorialCompleted();
    const CategoryData savanna = *Category("Savanna");
    SetBalances({{"credits", 1000}});
    // Prices are read from the service, so the sums below hold for other prices too, as long as
    // two trips and two counts fit into 1000.
    const int32_t rescue = m_vehicles->GetRescueCost(savanna).m_value;
    const int32_t estimate = m_vehicles->GetEstimateCost(savanna).m_value;
    auto analytics = std::make_unique<Platform::LocalAnalytics>();
    // Install takes over ownership, so this plain pointer is the test's way back to the logged
    // events. It is valid until other analytics are installed, which TearDown does.
    Platform::LocalAnalytics* events = analytics.get();
    Platform::Analytics::Install(std::move(analytics));

    // An enclosure whose population cannot be counted does not offer the count.
    CategoryData uncounted = savanna;
    uncounted.m_canEstimate = false;
    m_vehicles->RequestFieldTrip(uncounted);
    ExpectAsked("decline", "trip", "FieldTripLand0: trip for " + Credits(rescue));
    // The trip is counted on confirmation, not when it is asked, and a declined one names no
    // category for the search.
    EXPECT_EQ(Stats().m_fieldTrips, 0);
    EXPECT_TRUE(FindLocalDirector::s_categoryID.empty());

    m_vehicles->RequestFieldTrip(savanna);
    ExpectAsked("confirm", "trip", "FieldTripLand0: trip for " + Credits(rescue) + ", or a count");
    EXPECT_EQ(Stats().m_fieldTrips, 1);
    EXPECT_EQ(FindLocalDirector::s_categoryID, "Savanna");
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - rescue);

    m_vehicles->RequestEstimate(savanna);
    ExpectAsked("confirm", "count", "FieldTripLand0: count for " + Credits(estimate));
    // The immediate calls skip the question but still pay and count. With the confirmed ones
    // before them that makes two trips and two counts.
    m_vehicles->RequestFieldTripImmediate(savanna);
    m_vehicles->RequestEstimateImmediate(savanna);
    Step();
    EXPECT_TRUE(m_answers->None()) << "a retry asks nothing";
    EXPECT_EQ(Stats().m_fieldTrips, 2);
    EXPECT_EQ(Stats().m_estimation, 2);
    for (const auto& [event, price] : {std::pair{"track_retry", rescue}, std::pair{"count_retry", estimate}})
    {
        const std::vector<Platform::LocalAnalytics::LoggedEvent> logged = events->EventsNamed(event);
        // Two trips and two counts were made, yet each event is logged once: the confirmed ones do
        // not log a retry.
        ASSERT_EQ(logged.size(), 1u) << event;
        EXPECT_EQ(logged.front().parameters,
                  (std::vector<Platform::AnalyticsParameter>{{"currency", std::string("credits")}, {"quantity", int64_t{price}}}))
            << event;
    }
    // Four payments in all, with the two retries at full price.
    EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - 2 * rescue - 2 * estimate);

    // A retry that cannot be paid is not counted.
    SetBalances({});
    m_vehicles->RequestFieldTripImmediate(savanna);
    // A retry without money does bring up a popup, which is left with "back". Neither the counter
    // nor the event may move.
    ASSERT_TRUE(m_answers->Answer({"back"}));
    Step();
    EXPECT_EQ(Stats().m_fieldTrips, 2);
    EXPECT_EQ(EventCount("track_retry"), 1);
}

TEST_F(UnlockPurchaseTest, ATripOfAVehicleWithoutADefinitionIsAskedInThePlainQuestion)
{
    CeremonyLocalDirector::RegisterScene();
    m_progress->SetTutorialCompleted();
    CategoryData savanna = *Category("Savanna");
    // The category now names a vehicle with no definition. The trip is still offered and counted,
    // but under the id "GameQuestion" and not a "FieldTrip" one.
    savanna.m_vehicle = "Balloon";
    SetBalances({{"credits", 1000}});
    m_vehicles->RequestFieldTrip(savanna);
    Expect({"confirm"}, {"GameQuestion"});
    EXPECT_EQ(Stats().m_fieldTrips, 1);
}

TEST_F(UnlockPurchaseTest, TheTutorialsTripSetsOutUnaskedAndPaysAllOrNothing)
{
    CeremonyLocalDirector::RegisterScene();
    FindLocalDirector::RegisterScene();
    // The rest of the test depends on this state, as only a trip of the tutorial sets out unasked.
    ASSERT_FALSE(m_progress->TutorialDone());
    const CategoryData savanna = *Category("Savanna");
    const int32_t rescue = m_vehicles->GetRescueCost(savanna).m_value;

    // One coin short: the trip goes ahead and is counted, but the coins stay, since a part of the
    // price is never taken.
    SetBalances({{"credits", rescue - 1}});
    m_vehicles->RequestFieldTrip(savanna);
    // Checked before any step, so the request itself has to choose the ceremony.
    EXPECT_EQ(CeremonyLocalDirector::s_ceremonyID, "FieldTripLand0");
    Step(2);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(m_bank->GetBalance("credits"), rescue - 1) << "too little: nothing spent";
    EXPECT_EQ(Stats().m_fieldTrips, 1);

    // With enough money the full price is taken and 5 are left over, again within the request and
    // without a step.
    SetBalances({{"credits", rescue + 5}});
    m_vehicles->RequestFieldTrip(savanna);
    EXPECT_EQ(m_bank->GetBalance("credits"), 5);
    EXPECT_EQ(Stats().m_fieldTrips, 2);

    // From the tracking step on, every trip is asked.
    m_encounters->SetEncountered(VehicleService::k_tutorialTracking);
    // The tutorial has not been marked as completed here; reaching the tracking step is enough to
    // bring the question back.
    m_vehicles->RequestFieldTrip(savanna);
    Expect({"decline"}, {"FieldTripLand0"});
}
