/*
 * Drives the enclosure service through a whole park held in memory and checks what it leaves in
 * the progress records, the bank, the pending notifications and the reported events. Each test
 * starts from a fresh park whose first enclosure, Savanna, is built and holds one giraffe, two
 * droppings and 500 coins. Time moves when a test advances or sets the clock, so dates are
 * compared for exact equality against the recorded start. Expected numbers come from the packaged
 * definitions and settings, which means that a change of tuning data can break a test without any
 * change of code. Calls go through the service, while the records are read directly where it has
 * no matching query.
 */
#include "game/support/ParkFixture.h"

#include "framework/util/StringFormat.h"
#include "game/activities/DrillTeamData.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryModel.h"
#include "game/model/DrillingModel.h"
#include "game/model/IncubatorModel.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using DazudodarUvevoro::NotificationCategories;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    // Added to a boundary to show on which side it falls: a dropping due after 36 minutes is still
    // absent at exactly 36 minutes and lies there one tick later.
    const TimeSpan k_tick(1);

    // The downloaded tuning values, read as the settings file's answer is.
    struct SettingsReader : GameSettingsService
    {
        // Deriving from the service gives access to its loading method. The member pointer is
        // named through the derived class but belongs to the base, so it can be applied to a plain
        // service object that is no SettingsReader. The text must hold a JSON object, because the
        // result of TryObject is dereferenced unchecked.
        static void Load(GameSettingsService& settings, const std::string& text)
        {
            // Kept in a local because TryObject hands out a pointer into it, which has to stay
            // valid during the load.
            const Json::JsonValue value = Json::JsonWrapper::Deserialize(text);
            (settings.*(&SettingsReader::LoadSettings))(*value.TryObject());
        }
    };

    // The enclosure service over a new park, with the tutorial behind the
    // player so that droppings come and go.
    class CategoryServiceTest : public Testing::ParkFixture
    {
    protected:
        // The park has to exist before its tutorial can be marked as completed. The start is read
        // last, so that it is the moment from which the tests count their spans.
        void SetUp() override
        {
            ParkFixture::SetUp();
            NewPark();
            m_progress->SetTutorialCompleted();
            m_start = Platform::Time::Now();
        }

        // Returns the live record, so a test can plant coins or droppings that the service will
        // then see. The map belongs to the progress model and is not the service of the same name
        // in the fixture. An enclosure without a record makes at() throw, so open or unlock it
        // first.
        RentModel& Rent(const std::string& id) { return m_progress->m_categories.at(id)->m_rentModel; }
        // Turns a span since the start into a date; a negative span gives a date before it, as the
        // skipped breeding needs.
        DateTime At(TimeSpan sinceStart) const { return m_start + sinceStart; }
        // Keeps the order of the list, so comparing the result checks the sequence as well as the
        // members.
        static std::vector<std::string> Ids(const std::vector<std::shared_ptr<CategoryData>>& categories)
        {
            std::vector<std::string> ids;
            for (const auto& category : categories) ids.push_back(category->m_id);
            return ids;
        }

        DateTime m_start;
    };
}

TEST_F(CategoryServiceTest, AConstructionLongerThanAnHourIsAnnouncedAndTheOpeningCancelsIt)
{
    struct Case
    {
        const char* id;
        int32_t seconds;
        bool notified;
    };
    // Exactly 3600 seconds stays silent, so the limit is exclusive. Himalaya has to come last: its
    // notification remains pending, and a shorter case after it would count one where it expects
    // none.
    for (const Case& c : {Case{"Islands", 3600, false}, Case{"Meadow", 2400, false}, Case{"Himalaya", 5400, true}})
    {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(m_categories->GetCategoryData(c.id)->m_unlockSeconds, c.seconds);
        m_categories->UnlockCategory(c.id);
        EXPECT_TRUE(m_categories->IsCategoryUnlocked(c.id));
        EXPECT_FALSE(m_categories->IsCategoryBuilt(c.id));
        EXPECT_EQ(m_categories->GetCategoryBuildingDate(c.id), m_start);
        EXPECT_EQ(NotificationCount(NotificationCategories::k_building), c.notified ? 1u : 0u);
    }
    // Himalaya's 5400 seconds are one hour and thirty minutes, counted from the unlock at the
    // start.
    EXPECT_EQ(NotificationAt(NotificationCategories::k_building), At(TimeSpan(1, 30, 0)));
    EXPECT_EQ(EventCount("build"), 4) << "the new park's first enclosure and these three";

    int updates = 0;
    m_categories->OnTimeUpdated.Add([&] { ++updates; });
    // Moves the beginning of the construction an hour into the past. The listener has to be added
    // before the call, since the single update is raised within it.
    m_categories->SetCategoryTime("Himalaya", m_start - TimeSpan(1, 0, 0));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(m_categories->GetCategoryBuildingDate("Himalaya"), m_start - TimeSpan(1, 0, 0));

    // Unlocking again changes nothing and reports nothing.
    m_categories->UnlockCategory("Himalaya");
    EXPECT_EQ(m_categories->GetCategoryBuildingDate("Himalaya"), m_start - TimeSpan(1, 0, 0));
    EXPECT_EQ(EventCount("build"), 4);

    // Opening does not wait for the building time: half an hour is still left here, and the call
    // both builds the enclosure and withdraws the pending notification.
    m_categories->SetCategoryBuilt("Himalaya");
    EXPECT_TRUE(m_categories->IsCategoryBuilt("Himalaya"));
    EXPECT_EQ(NotificationCount(NotificationCategories::k_building), 0u);
    // One event belongs to Savanna, which the new park opens itself, the other to Himalaya.
    EXPECT_EQ(EventCount("open"), 2);

    // An open enclosure keeps its coins and stays open whatever is asked again.
    m_categories->SetTicketHutLevel("Himalaya", 1);
    // The 300 coins and the hut's level 1 are marks. A second opening that set the record up
    // afresh, or a new date that put it back under construction, would wipe them or show the
    // enclosure as unbuilt.
    Rent("Himalaya").m_current = 300;
    m_categories->SetCategoryBuilt("Himalaya");
    m_categories->SetCategoryTime("Himalaya", m_start);
    EXPECT_TRUE(m_categories->IsCategoryBuilt("Himalaya"));
    EXPECT_EQ(Rent("Himalaya").m_current, 300);
    EXPECT_EQ(m_categories->GetTicketHutLevel("Himalaya"), 1);

    // An id without a definition is ignored: no record appears and the count of build events stays
    // at four.
    m_categories->UnlockCategory("Atlantis");
    EXPECT_FALSE(m_categories->IsCategoryUnlocked("Atlantis"));
    EXPECT_EQ(EventCount("build"), 4);
}

TEST_F(CategoryServiceTest, TheBoosterPackOpensEnclosuresAtLevelTwoWithAKeeper)
{
    // Set before the opening, because the levels are given at that moment. Savanna was opened
    // without the pack and still has a keeper, so the keeper follows from the flag when asked and
    // not from the opening.
    m_progress->m_boosterPack = true;
    Open("Reef");
    EXPECT_EQ(m_categories->GetTicketHutLevel("Reef"), 2);
    EXPECT_EQ(m_categories->GetVendingMachineLevel("Reef"), 2);
    // Follows from the hut's level 2; a hut of level 1 holds 1000.
    EXPECT_EQ(Rent("Reef").m_capacity, 2000);
    EXPECT_TRUE(m_categories->HasZookeeper("Reef"));
    EXPECT_TRUE(m_categories->HasZookeeper("Savanna")) << "the pack counts as a keeper in every built enclosure";
    EXPECT_FALSE(m_categories->HasZookeeper("Arctic"));
}

TEST_F(CategoryServiceTest, LookupsFollowTheParkOrderAndTheDisplayedFlag)
{
    // The islands are not shown while locked.
    EXPECT_EQ(m_categories->GetCategory(4)->m_id, "Islands");
    // The same position answers differently: GetCategory finds a hidden enclosure, GetCategoryData
    // gives null for it. The lookup by species and the ordered list respect the flag too, until
    // the unlock below reveals the islands at position 4, between Reef and Meadow.
    EXPECT_EQ(m_categories->GetCategoryData(4), nullptr);
    EXPECT_EQ(m_categories->GetAnimalCategory("Quokka"), nullptr);
    EXPECT_EQ(Ids(m_categories->GetOrderedCategories()), (std::vector<std::string>{"Savanna", "Himalaya", "Arctic", "Reef", "Meadow"}));
    m_categories->UnlockCategory("Islands");
    EXPECT_EQ(m_categories->GetCategoryData(4)->m_id, "Islands");
    // The mythical form leads to the same enclosure as its regular species.
    EXPECT_EQ(m_categories->GetAnimalCategory("Quokka+")->m_id, "Islands");
    EXPECT_EQ(m_categories->GetCategoryWithCode("IS")->m_id, "Islands");

    struct Step
    {
        const char* from;
        const char* previous;
        const char* next;
    };
    // An empty string stands for the null answer at either end of the park. Reef and Meadow are
    // chosen as the neighbours of the islands, which now take part in the order.
    for (const Step& s : {Step{"Savanna", "", "Himalaya"}, Step{"Reef", "Arctic", "Islands"}, Step{"Meadow", "Islands", ""}})
    {
        SCOPED_TRACE(s.from);
        auto previous = m_categories->GetPreviousCategory(s.from);
        auto next = m_categories->GetNextCategory(s.from);
        EXPECT_EQ(previous ? previous->m_id : "", s.previous);
        EXPECT_EQ(next ? next->m_id : "", s.next);
    }
    const CategoryData& savanna = *m_categories->GetCategoryData("Savanna");
    // Savanna and Islands are the two unlocked enclosures, so the search passes Himalaya, Arctic
    // and Reef. Backwards there is nothing before Savanna.
    EXPECT_EQ(m_categories->GetUnlockedNext(savanna)->m_id, "Islands") << "the next unlocked one, past the locked ones";
    EXPECT_EQ(m_categories->GetUnlockedPrevious(savanna), nullptr);
    // With a vehicle given, the next stop is looked for among that vehicle's enclosures: Land goes
    // from Savanna to Himalaya and ends there, Air goes from Arctic to Islands and leaves out Reef
    // between them.
    EXPECT_EQ(m_categories->GetNextCategory(savanna, "Land")->m_id, "Himalaya");
    EXPECT_EQ(m_categories->GetNextCategory(*m_categories->GetCategoryData("Himalaya"), "Land"), nullptr);
    EXPECT_EQ(m_categories->GetNextCategory(*m_categories->GetCategoryData("Arctic"), "Air")->m_id, "Islands");
    EXPECT_EQ(m_categories->GetNextCategory(savanna, "Air"), nullptr) << "not among the vehicle's enclosures";

    // Four oryxes join the new park's giraffe and make five. The mythical giraffe is the sixth and
    // does not fill the enclosure; the four elephants bring it to ten, which does.
    m_animals->AddAnimal("Oryx", 4);
    EXPECT_EQ(m_categories->GetAnimalCount("Savanna"), 5);
    EXPECT_EQ(m_categories->GetRescueGameID(savanna), "Tag");
    m_animals->AddAnimal("Giraffe+", 1);
    EXPECT_EQ(m_categories->GetRescueGameID(savanna), "Protect");
    EXPECT_FALSE(m_categories->IsFull(savanna));
    m_animals->AddAnimal("Elephant", 4);
    EXPECT_TRUE(m_categories->IsFull(savanna));
}

TEST_F(CategoryServiceTest, EachVehicleShowsItsBuiltEnclosuresUpToItsFirstUnbuiltOne)
{
    Open("Himalaya");
    // Unlocked but not opened, Arctic is the first unbuilt stop of the Air vehicle. It is listed
    // itself and hides what follows on that route, which is why Islands stays out even after its
    // own unlock below.
    m_categories->UnlockCategory("Arctic");
    EXPECT_EQ(Ids(m_categories->GetAccessibleCategories()), (std::vector<std::string>{"Savanna", "Himalaya", "Arctic", "Reef", "Meadow"}));
    m_progress->ResetTutorial();
    // The three unbuilt enclosures drop out, Arctic included although its construction has begun.
    // The tutorial has to be completed again afterwards, or the next list would stay this short.
    EXPECT_EQ(Ids(m_categories->GetAccessibleCategories()), (std::vector<std::string>{"Savanna", "Himalaya"})) << "during the tutorial";
    m_progress->SetTutorialCompleted();
    m_categories->UnlockCategory("Islands");
    EXPECT_EQ(Ids(m_categories->GetAccessibleCategories()), (std::vector<std::string>{"Savanna", "Himalaya", "Arctic", "Reef", "Meadow"}))
        << "the islands wait behind the unbuilt arctic";

    Open("Reef");
    Open("Meadow");
    m_animals->AddAnimal("Hawksbill", 1);
    m_animals->AddAnimal("Ladybird", 2);
    // These lists are sorted by id and not by park order. Himalaya is built but holds no animal,
    // so it is missing here and present among the built ones.
    EXPECT_EQ(m_categories->GetInhabitedCategories(), (std::vector<std::string>{"Meadow", "Reef", "Savanna"}));
    EXPECT_EQ(m_categories->GetInhabitedLandCategories(), std::vector<std::string>{"Savanna"});
    // The ladybird counts as a land animal although Meadow is not among the land enclosures above;
    // the turtle is left out.
    EXPECT_EQ(m_animals->GetLandAnimalsInEnclosures(), (std::vector<std::string>{"Giraffe", "Ladybird"}));
    EXPECT_EQ(m_categories->GetBuiltCategories(), (std::vector<std::string>{"Himalaya", "Meadow", "Reef", "Savanna"}));
    // Differs from the built list by Arctic and Islands, whose constructions are still running.
    EXPECT_EQ(m_categories->GetUnlockedCategories(), (std::vector<std::string>{"Arctic", "Himalaya", "Islands", "Meadow", "Reef", "Savanna"}));
}

TEST_F(CategoryServiceTest, TheRateSumsEveryShownAdultWithTheVendingBonus)
{
    // Three giraffes at 0.5 and two mythical ones at 1.0, vending level 2.
    m_animals->AddAnimal("Giraffe", 2);
    // Worked out: 3 × 0.5 + 2 × 1.0 = 3.5 coins a second, and vending level 2 multiplies by 1.5,
    // giving 5.25. The two droppings of the new park do not lower this figure; they count when
    // coins are collected.
    m_animals->AddAnimal("Giraffe+", 2);
    m_categories->SetVendingMachineLevel("Savanna", 2);
    EXPECT_FLOAT_EQ(m_categories->CalculateRate("Savanna"), 5.25f);
    EXPECT_FLOAT_EQ(m_categories->GetCurrentRate("Savanna"), 5.25f);

    // The pair in the hut earns nothing.
    m_categories->StartBreeding("Savanna", "Giraffe", "Giraffe", TimeSpan(0, 4, 0));
    // Two of the three giraffes are in the hut, so one at 0.5 and the mythical pair at 2.0 remain:
    // 2.5 × 1.5 = 3.75.
    EXPECT_FLOAT_EQ(m_categories->GetCurrentRate("Savanna"), (0.5f + 2.0f) * 1.5f);
    EXPECT_FLOAT_EQ(m_categories->CalculateRate("Arctic"), 0.0f) << "not built";
}

TEST_F(CategoryServiceTest, CollectingDepositsWholeCoinsAndNothingLeavesTheAccrualRunning)
{
    // The new park's 500 coins.
    int collected = 0;
    m_categories->OnCollected.Add([&] { ++collected; });
    // Empties the hut and starts the accrual at this moment, so the amounts below depend on the
    // elapsed seconds alone.
    EXPECT_EQ(m_categories->CollectRent("Savanna"), 500);
    EXPECT_EQ(m_bank->GetBalance("credits"), 500);
    EXPECT_EQ(collected, 1);

    // One giraffe at 0.5 with two droppings: 0.4 coins a second.
    Advance(TimeSpan(0, 0, 2));
    // Two seconds at 0.4 make 0.8, less than a whole coin: nothing is deposited, no listener is
    // called and the accrual date stays.
    EXPECT_EQ(m_categories->CollectRent("Savanna"), 0);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(m_bank->GetBalance("credits"), 500);
    Advance(TimeSpan(0, 0, 8));
    // Ten seconds at 0.4 make 4. Had the fruitless attempt restarted the accrual, eight seconds
    // would give 3.2 and so only 3 coins.
    EXPECT_EQ(m_categories->CollectRent("Savanna"), 4) << "the ten seconds since the first collection";
    EXPECT_EQ(collected, 2);
    // Arctic is not unlocked and has no record; collecting there answers zero.
    EXPECT_EQ(m_categories->CollectRent("Arctic"), 0);
}

TEST_F(CategoryServiceTest, AWorkingKeeperTellsWhenTheCoinsAreFullAgain)
{
    // Ten giraffes at 0.5: five coins a second into a hut of 1000.
    m_animals->AddAnimal("Giraffe", 9);
    m_categories->SetTicketHutLevel("Savanna", 1);
    ASSERT_FLOAT_EQ(m_categories->GetCurrentRate("Savanna"), 5.0f);
    // Takes out the 500 coins first. With no keeper at work this collection schedules nothing.
    m_categories->CollectRent("Savanna");
    EXPECT_EQ(NotificationCount(NotificationCategories::k_rent), 0u) << "no keeper";

    m_categories->AddZookeeperTemp("Savanna");
    Advance(TimeSpan(0, 1, 0));
    m_categories->CollectRent("Savanna");
    // The hut fills in 1000 / 5 = 200 seconds, or three minutes and twenty seconds, counted from
    // the collection after the first minute.
    EXPECT_EQ(NotificationAt(NotificationCategories::k_rent), At(TimeSpan(0, 1, 0) + TimeSpan(0, 3, 20)));
}

TEST_F(CategoryServiceTest, CleaningTellsWhenTheTenthDroppingWillLieUnlessAKeeperWorksForGood)
{
    Open("Himalaya");
    m_animals->AddAnimal("Wildyak", 2);
    RentModel& rent = Rent("Himalaya");
    // Four dropped at once, so that cleaning one leaves three and the tenth is seven steps away: 7
    // × 6 = 42 minutes.
    rent.AddDropping(m_start, 4);
    m_categories->RemoveDropping("Himalaya");
    EXPECT_EQ(m_categories->GetDroppings("Himalaya"), 3);
    EXPECT_EQ(NotificationAt(NotificationCategories::k_droppings), At(TimeSpan(0, 42, 0))) << "seven steps of six minutes";

    // A permanent keeper stops new droppings but does not clear those that lie, so one can still
    // be removed by hand. A newly worked out date would be 5 + 8 × 6 = 53 minutes after the start;
    // the old one at 42 shows that nothing was scheduled.
    m_categories->AddZookeeper("Himalaya");
    Advance(TimeSpan(0, 5, 0));
    m_categories->RemoveDropping("Himalaya");
    EXPECT_EQ(m_categories->GetDroppings("Himalaya"), 2);
    EXPECT_EQ(NotificationAt(NotificationCategories::k_droppings), At(TimeSpan(0, 42, 0))) << "none newer with a permanent keeper";
    EXPECT_EQ(m_categories->GetNextDroppingDate("Himalaya"), DateTime::MaxValue());
}

TEST_F(CategoryServiceTest, TheFirstAnimalOfAnEmptyEnclosureStartsItsDroppings)
{
    Open("Himalaya");
    m_categories->UpdateDroppings("Himalaya");
    EXPECT_TRUE(Rent("Himalaya").Paused()) << "nothing to show, nothing to drop";
    // Three empty hours must not count. If the droppings were not paused, the first animal would
    // find a backlog; instead its first one is due 36 minutes after its arrival.
    Advance(TimeSpan(3, 0, 0));
    m_animals->AddAnimal("Snowleopard", 1);
    EXPECT_FALSE(Rent("Himalaya").Paused());
    const DateTime added = At(TimeSpan(3, 0, 0));
    EXPECT_EQ(Rent("Himalaya").GetDroppings(added + TimeSpan(0, 36, 0)), 0);
    EXPECT_EQ(Rent("Himalaya").GetDroppings(added + TimeSpan(0, 36, 0) + k_tick), 1);

    // A species whose enclosure is locked moves no enclosure.
    m_animals->AddAnimal("Polarbear", 1);
    EXPECT_FALSE(m_categories->IsCategoryUnlocked("Arctic"));
    // Asking for the lock state above creates no record either, and neither does the polar bear's
    // arrival.
    EXPECT_FALSE(m_progress->m_categories.contains("Arctic"));
}

TEST_F(CategoryServiceTest, DroppingsPausedWhileTheOnlyAdultsBreedGoOnFromTheResume)
{
    // Two awake giraffes beside the tired one; three droppings lie.
    m_animals->AddAnimal("Giraffe", 2);
    RentModel& rent = Rent("Savanna");
    // The new park has two, so one more makes the three asserted next.
    rent.AddDropping(m_start, 1);
    ASSERT_EQ(rent.m_droppings, 3);
    // Sets the accrual's start to the beginning, with an empty hut, so that the 210 coins at the
    // end come from the time after the breeding.
    m_categories->CollectRent("Savanna");
    // The tired giraffe goes back to the record's state of a restart: none shown but the pair.
    m_animals->RemoveAnimal(m_animals->GetEnclosedModels("Giraffe").front());
    // Both remaining giraffes go into the hut, which leaves no adult to be shown and lets the next
    // update pause the droppings.
    m_categories->StartBreeding("Savanna", "Giraffe", "Giraffe", TimeSpan(2, 0, 0));
    m_categories->UpdateDroppings("Savanna");
    EXPECT_TRUE(rent.Paused());

    Advance(TimeSpan(2, 0, 0));
    m_categories->EndBreeding("Savanna");
    m_categories->UpdateDroppings("Savanna");
    EXPECT_FALSE(rent.Paused());
    EXPECT_EQ(m_categories->GetDroppings("Savanna"), 3) << "the pause made no droppings";
    // Two hours of breeding and one full step of six minutes: the step begins anew at the resume,
    // with nothing counted from before the pause.
    EXPECT_EQ(rent.GetNextDroppingDate(), At(TimeSpan(2, 6, 0)));
    // Five minutes stay below the six-minute step, so the count holds at three and the rate is
    // constant. Each dropping takes a tenth: 2 × 0.5 × 0.7 × 300 = 210, and the two hours in the
    // hut add nothing.
    Advance(TimeSpan(0, 5, 0));
    // Two giraffes at 0.5 with three droppings: 0.7 a second for 300 seconds.
    EXPECT_EQ(m_categories->CollectRent("Savanna"), 210);
}

TEST_F(CategoryServiceTest, ATemporaryKeeperWorksForTheSettingsHours)
{
    // A fixed calendar date, since the saved text below is compared literally and holds seconds at
    // its finest.
    Platform::Time::SetNow(DateTime(2024, 5, 1, 10, 0, 0));
    m_categories->AddZookeeperTemp("Savanna");
    EXPECT_EQ(NotificationAt(NotificationCategories::k_keeper), DateTime(2024, 5, 1, 11, 0, 0));
    Platform::Time::SetNow(DateTime(2024, 5, 1, 10, 59, 59));
    EXPECT_TRUE(m_categories->HasZookeeper("Savanna"));
    EXPECT_NE(Written().find(R"("ZD":"2024/05/01-10:00:00")"), std::string::npos);
    // The end of the hire is exclusive: the keeper still works at 10:59:59 and is gone at
    // 11:00:00.
    Platform::Time::SetNow(DateTime(2024, 5, 1, 11, 0, 0));
    EXPECT_FALSE(m_categories->HasZookeeper("Savanna"));
    EXPECT_EQ(Written().find(R"("ZD")"), std::string::npos) << "the ended hire is not saved";

    SettingsReader::Load(*m_settings, R"({"ZookeeperAdHours": 3})");
    // The hours are read when hiring, so the new value applies to this hire: 11:00 plus three
    // hours is 14:00.
    m_categories->AddZookeeperTemp("Savanna");
    EXPECT_EQ(NotificationAt(NotificationCategories::k_keeper), DateTime(2024, 5, 1, 14, 0, 0));

    // A permanent keeper replaces the temporary one.
    m_categories->AddZookeeper("Savanna");
    // The minimum date stands for no temporary hire. The staff count is 1 after two temporary
    // hires and a permanent one, so only the last is counted.
    EXPECT_EQ(m_progress->m_categories.at("Savanna")->m_zookeeperDate, DateTime::MinValue());
    EXPECT_EQ(m_progress->GetStatsModel().m_staff, 1);
    EXPECT_NE(Written().find(R"("Z":true)"), std::string::npos);
    EXPECT_TRUE(m_categories->HasZookeeper("Savanna"));
}

TEST_F(CategoryServiceTest, ATemporaryKeeperKeepsWhatLiesAndHoldsTheNextDroppingBackUntilItLeaves)
{
    Open("Himalaya");
    Open("Reef");
    m_animals->AddAnimal("Wildyak", 1);
    m_animals->AddAnimal("Dolphin", 1);
    Rent("Himalaya").AddDropping(m_start, 4);
    m_categories->AddZookeeperTemp("Himalaya");
    m_categories->AddZookeeperTemp("Reef");
    // One hour is the hire's length in the settings. The queries below take a future date, so the
    // clock can stay at the start while they look past the keeper's departure.
    const DateTime leaves = At(TimeSpan(1, 0, 0));
    EXPECT_EQ(m_categories->GetDroppings("Himalaya"), 4);
    // With four lying the fifth follows one step of six minutes after the departure, while the
    // clean reef waits 36 minutes for its first.
    EXPECT_EQ(Rent("Himalaya").GetDroppings(leaves + TimeSpan(0, 6, 0)), 4);
    EXPECT_EQ(Rent("Himalaya").GetDroppings(leaves + TimeSpan(0, 6, 0) + k_tick), 5);
    EXPECT_EQ(Rent("Reef").GetDroppings(leaves + TimeSpan(0, 36, 0)), 0);
    EXPECT_EQ(Rent("Reef").GetDroppings(leaves + TimeSpan(0, 36, 0) + k_tick), 1);

    // The animal changes while the keeper works keep the droppings paused.
    m_animals->AddAnimal("Wildyak", 1);
    // Half of the keeper's hour: neither an explicit update nor another arrival may resume the
    // droppings before the hire ends.
    Advance(TimeSpan(0, 30, 0));
    m_categories->UpdateDroppings("Himalaya");
    m_animals->AddAnimal("Wildyak", 1);
    EXPECT_TRUE(Rent("Himalaya").Paused());
}

TEST_F(CategoryServiceTest, LongWorkIsAnnouncedAndASkipLeavesTheNotificationWhereItIs)
{
    struct Case
    {
        const char* type;
        TimeSpan duration;
        // Starts work of the length given in duration; the two are written separately and have to
        // agree, because the expected notification date is computed from duration.
        std::function<void()> start;
        bool notified;
    };
    Open("Islands");
    m_categories->CreateIncubator("Islands");
    m_categories->CreateDrill("Islands");
    const auto& teams = m_settings->DrillingTeams();
    ASSERT_EQ(teams.size(), 3u);
    // Exactly one hour stays silent and one tick more is announced. The order matters for the
    // checks after the loop, which rely on the one-hour incubation and on the third team as the
    // last work started.
    const Case cases[] = {
        {NotificationCategories::k_breed, TimeSpan(1, 0, 0), [&] { m_categories->StartBreeding("Islands", "Quokka", "Quokka", TimeSpan(1, 0, 0)); }, false},
        {NotificationCategories::k_breed, TimeSpan(2, 0, 0), [&] { m_categories->StartBreeding("Islands", "Quokka", "Quokka", TimeSpan(2, 0, 0)); }, true},
        {NotificationCategories::k_incubate, TimeSpan(1, 0, 0) + k_tick,
         [&] { m_categories->StartIncubating("Islands", "Kakapo", TimeSpan(1, 0, 0) + k_tick); }, true},
        {NotificationCategories::k_digging, teams[0].m_duration, [&] { m_categories->StartDrilling("Islands", teams[0]); }, false},
        {NotificationCategories::k_digging, teams[1].m_duration, [&] { m_categories->StartDrilling("Islands", teams[1]); }, true},
        {NotificationCategories::k_digging, teams[2].m_duration, [&] { m_categories->StartDrilling("Islands", teams[2]); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(StringFormat::Format("{0} for {1} minutes", c.type, c.duration.TotalMinutes()));
        // Clears what an earlier case of the same type left pending, so that the count belongs to
        // this start alone. The earlier work itself still runs and is replaced by the new start.
        m_notifications->Cancel(c.type);
        c.start();
        EXPECT_EQ(NotificationCount(c.type), c.notified ? 1u : 0u);
        if (c.notified)
        {
            EXPECT_EQ(NotificationAt(c.type), Platform::Time::Now() + c.duration);
        }
    }
    EXPECT_EQ(m_categories->GetDrill("Islands")->m_teamID, 2);

    // Two hours of breeding, skipped by ninety minutes.
    m_categories->StartBreeding("Islands", "Quokka", "Quokka", TimeSpan(2, 0, 0));
    // Both dates move back by ninety minutes, so the total stays two hours and the progress shows
    // three quarters done. The notification keeps its date of two hours after the start.
    m_categories->SkipBreedingTime("Islands", TimeSpan(1, 30, 0));
    EXPECT_EQ(m_categories->GetBreedingInfo("Islands")->m_endDate, At(TimeSpan(0, 30, 0)));
    EXPECT_EQ(m_categories->GetBreedingInfo("Islands")->m_startDate, At(-TimeSpan(1, 30, 0)));
    EXPECT_EQ(NotificationAt(NotificationCategories::k_breed), At(TimeSpan(2, 0, 0)));
    m_categories->SkipIncubatingTime("Islands", TimeSpan(0, 10, 0));
    m_categories->SkipDrillingTime("Islands", TimeSpan(1, 0, 0));
    // One hour and a tick less ten minutes. The third team's dig lasts eight hours, of which seven
    // remain after the skip.
    EXPECT_EQ(m_categories->GetIncubator("Islands")->m_endDate, At(TimeSpan(0, 50, 0) + k_tick));
    EXPECT_EQ(m_categories->GetDrill("Islands")->m_endDate, At(TimeSpan(7, 0, 0)));
}

TEST_F(CategoryServiceTest, AnEndedBreedingTiresBothParentsAndBringsABabyOfTheRegularSpecies)
{
    // Two awake giraffes and a mythical one beside the tired one.
    m_animals->AddAnimal("Giraffe", 2);
    m_animals->AddAnimal("Giraffe+", 1);
    m_categories->StartBreeding("Savanna", "Giraffe", "Giraffe", TimeSpan(2, 0, 0));
    Advance(TimeSpan(2, 0, 0));
    m_categories->EndBreeding("Savanna");
    // One was tired already and two are added. Tiring the same adult twice would give 2.
    EXPECT_EQ(m_animals->GetAnimalTired("Giraffe"), 3) << "both parents, each a different adult";
    EXPECT_EQ(m_animals->GetBabyCount("Giraffe"), 1);
    EXPECT_FALSE(m_categories->IsBreedingHutOccupied("Savanna"));
    EXPECT_EQ(NotificationCount(NotificationCategories::k_breed), 0u);

    m_categories->StartBreeding("Savanna", "Giraffe+", "Giraffe", TimeSpan(0, 4, 0));
    // No time has passed: ending does not check whether the breeding is done. Nor did the start
    // refuse the giraffe, although all three regular ones are tired.
    m_categories->EndBreeding("Savanna");
    EXPECT_EQ(m_animals->GetBabyCount("Giraffe"), 2) << "a mythical parent's baby is of the regular species";
    EXPECT_EQ(m_animals->GetBabyCount("Giraffe+"), 0);
    EXPECT_EQ(m_animals->GetAnimalTired("Giraffe+"), 1);

    // An empty hut answers a fresh record, which is not the hut.
    auto info = m_categories->GetBreedingInfo("Savanna");
    // Writes into the detached record; the hut must still be empty when asked again, and ending it
    // brings no baby.
    info->m_animal1 = "Oryx";
    EXPECT_FALSE(m_categories->IsBreedingHutOccupied("Savanna"));
    EXPECT_TRUE(m_categories->GetBreedingInfo("Savanna")->m_animal1.empty());
    m_categories->EndBreeding("Savanna");
    EXPECT_EQ(m_animals->GetBabyCount("Giraffe"), 2);
}

TEST_F(CategoryServiceTest, TheIncubatorAndTheDrillingSiteWorkOnlyOnceMade)
{
    m_categories->StartIncubating("Savanna", "Oryx", TimeSpan(0, 4, 0));
    EXPECT_EQ(m_categories->GetIncubator("Savanna"), nullptr) << "never created";
    EXPECT_FALSE(m_categories->IsIncubatorOccupied("Savanna"));

    m_categories->CreateIncubator("Savanna");
    m_categories->StartIncubating("Savanna", "Oryx", TimeSpan(2, 0, 0));
    EXPECT_TRUE(m_categories->IsIncubatorOccupied("Savanna"));
    Advance(TimeSpan(2, 0, 0));
    EXPECT_TRUE(m_categories->GetIncubator("Savanna")->IsIncubatingDone());
    m_categories->EndIncubating("Savanna");
    EXPECT_EQ(m_animals->GetBabyCount("Oryx"), 1);
    EXPECT_FALSE(m_categories->IsIncubatorOccupied("Savanna"));
    // The incubator outlives its work: its record is still there once the baby has left, unlike
    // the null answer before its creation.
    EXPECT_EQ(m_categories->GetIncubator("Savanna")->m_endDate, Platform::Time::Now());
    EXPECT_EQ(NotificationCount(NotificationCategories::k_incubate), 0u);

    // Ending a dig that never started cancels nothing.
    Open("Islands");
    m_categories->CreateDrill("Islands");
    m_categories->StartDrilling("Savanna", m_settings->DrillingTeams()[1]);
    EXPECT_EQ(m_categories->GetDrill("Savanna"), nullptr);
    // Planted by hand under the digging type. It has to survive the end of an idle site, and it is
    // gone once a dig that really ran is ended.
    m_notifications->ScheduleNotification(NotificationCategories::k_digging, TimeSpan(1, 0, 0), "t", "b");
    m_categories->EndDrilling("Islands");
    EXPECT_EQ(NotificationCount(NotificationCategories::k_digging), 1u);
    m_categories->StartDrilling("Islands", m_settings->DrillingTeams()[1]);
    EXPECT_TRUE(m_categories->IsDrilling("Islands"));
    m_categories->EndDrilling("Islands");
    EXPECT_FALSE(m_categories->IsDrilling("Islands"));
    EXPECT_EQ(NotificationCount(NotificationCategories::k_digging), 0u);
}

TEST_F(CategoryServiceTest, VisitsHandTheEnclosureToTheSceneTheySwitchTo)
{
    // The scene manager has to know both scenes before a visit can switch to them.
    EnclosureLocalDirector::RegisterScene();
    DrillLocalDirector::RegisterScene();
    m_categories->VisitCategory("");
    // Gives a switch a few frames to happen, so that the empty id is shown to lead nowhere.
    Step(3);
    EXPECT_TRUE(EnclosureLocalDirector::s_categoryID.empty());

    // The scene starts once the progress record has been read, as after the start-up.
    m_progress->OnConnected();
    EnclosureLocalDirector::s_newAnimalID = "Giraffe";
    m_categories->VisitCategory("Savanna");
    // The id is handed over at once, while the scene change needs frames; hence the direct check
    // here and the stepping below. There may be no active scene in between, so the conditions test
    // for null first.
    EXPECT_EQ(EnclosureLocalDirector::s_categoryID, "Savanna");
    ASSERT_TRUE(StepUntil([] { return Platform::SceneManager::GetActiveScene() && Platform::SceneManager::GetActiveScene()->GetName() == "Enclosure"; }));
    ASSERT_TRUE(StepUntil([] { return EnclosureLocalDirector::s_newAnimalID.empty(); })) << "the arrival is reset once the scene has started";

    // Sets the id of both scenes, so the enclosure scene also points to the islands. They are
    // still locked here: a visit does not ask for the lock state.
    m_categories->VisitDrillingSite("Islands");
    EXPECT_EQ(DrillLocalDirector::s_categoryID, "Islands");
    EXPECT_EQ(EnclosureLocalDirector::s_categoryID, "Islands");
    ASSERT_TRUE(StepUntil([] { return Platform::SceneManager::GetActiveScene() && Platform::SceneManager::GetActiveScene()->GetName() == "Drill"; }));
}
