/*
 * Plays a park through scripted days on a controlled clock and checks that the next start reads
 * back what was saved. The days run in order on one set of services, so each begins with the
 * balances, animals and droppings the day before left, and moving one shifts the numbers expected
 * later. The long test compares the written record and a snapshot of the live models across a
 * second StartPark, then saves once more to show that the record no longer changes. The other test
 * follows the feeding-time file through starts that save before the progress record has been read,
 * or after reading it failed.
 */
#include "game/support/ParkDeviceFixture.h"

#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryModel.h"
#include "game/model/DrillingModel.h"
#include "overlay/core/InventoryItem.h"
#include "overlay/social/NotificationCategories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using DazudodarUvevoro::NotificationCategories;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    // Feeding times lie in this file, apart from the progress record that DeviceRecord returns.
    // The two can therefore be read at different moments of a start, which is what the second test
    // depends on.
    constexpr const char* k_feedFile = "Murro.AnimalService.json";

    // A park played for days on the test's clock, on one device: every rule
    // reached through the services as the scenes reach them, then the next
    // start of the game on the same folder.
    class ParkSimulationTest : public Testing::ParkDeviceFixture
    {
    protected:
        DateTime NotificationAt(const std::string& type) const { return m_notifications->GetFirstDate(type); }
        // Looks the type up with find, so a type with nothing scheduled counts as 0 and the map is
        // left as it was.
        size_t Notifications(const std::string& type) const
        {
            auto found = m_notifications->Notifications().find(type);
            return found == m_notifications->Notifications().end() ? 0 : found->second.size();
        }

        // Needs at least one baby of the species, since back() on an empty list is undefined. A
        // baby just added or born stands last in a running game; after a reload the order can
        // differ, as the long test shows.
        std::shared_ptr<BabyModel> LastBaby(const std::string& id) const { return m_animals->GetBabies(id).back(); }

        // Fed until grown, the scene waking the baby after each digestion.
        void FeedToGrown(const std::shared_ptr<BabyModel>& baby)
        {
            // Read once before the loop, because the digestion time belongs to the species and not
            // to the single baby.
            const TimeSpan delay = m_animals->GetAnimalData(baby->m_animalID)->m_feedDelay;
            while (!m_animals->IsBabyGrown(*baby))
            {
                m_animals->FeedBaby(baby);
                Advance(delay);
                // Both fields are reset together: Snapshot expects a baby to sleep exactly when
                // its last feeding is not MinValue, so clearing one alone would fail that check
                // later.
                baby->m_lastFeed = DateTime::MinValue();
                baby->m_sleeping = false;
            }
        }

        // Closes a popup as a player would and returns once it is gone. An ASSERT failing here
        // leaves this helper only, so the calling day carries on until PlayDays looks for a fatal
        // failure.
        void Dismiss(PopupView* popup)
        {
            ASSERT_NE(popup, nullptr);
            // The handle tells when the popup has been destroyed. The raw pointer can't, and must
            // not be used after the dismissal has run its course.
            Platform::Handle<PopupView> handle(popup);
            ASSERT_TRUE(StepUntil([&] { return popup->IsShown(); }));
            popup->RequestDismiss();
            ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }));
        }

        // What a restart must keep: the totals, the droppings and the babies' sleep.
        struct Kept
        {
            std::vector<int32_t> totals;
            std::map<std::string, int32_t> droppings;
            // Per species: (feed count, last feeding as stored) of each baby, sorted.
            std::map<std::string, std::vector<std::pair<int32_t, std::string>>> babies;
            // Member-wise equality; the long test still compares the three members one by one, so
            // that a failure names the part that differs.
            bool operator==(const Kept&) const = default;
        };

        // Reads the live models, not the saved files, so comparing two snapshots shows whether
        // loading rebuilt the same park. It can be taken at any point after StartPark.
        Kept Snapshot() const
        {
            Kept kept;
            kept.totals = {m_animals->GetTotalCapturedCount(), m_animals->GetTotalReleaseCount(), m_animals->GetTotalBorn(),
                           m_animals->GetTotalAnimalCount(),   m_animals->GetTotalMythicalCount(), m_animals->GetTotalCollectedCount()};
            for (const std::string& id : m_categories->GetBuiltCategories()) kept.droppings[id] = m_categories->GetDroppings(id);
            for (const auto& [id, model] : m_park->m_animals)
            {
                // Indexing creates the entry even for a species without babies, so the set of
                // species is compared too, not just the babies.
                auto& babies = kept.babies[id];
                for (const auto& baby : model->m_babies)
                {
                    // The time is kept in its stored text form, so both sides are compared in the
                    // form the feeding file uses.
                    babies.emplace_back(baby->m_feedAmount, Json::JsonWrapper::DateToString(baby->m_lastFeed));
                    // Sleep is not stored in the snapshot but checked here against the feeding
                    // time: MinValue means awake, any other time asleep. Equal times before and
                    // after the restart then mean equal sleep.
                    EXPECT_EQ(baby->m_sleeping, baby->m_lastFeed != DateTime::MinValue()) << id;
                }
                // Sorted because a reload can change the order of the babies: the fed giraffe is
                // second when saved and first when read back.
                std::sort(babies.begin(), babies.end());
            }
            return kept;
        }

        Json::JsonValue FeedFile() const { return SaveFile(k_feedFile); }

        // The days of play, in order; each checks what it did.
        void PlayDays();

        std::shared_ptr<BabyModel> m_sleepingGiraffe;
    };

    // One step of the story. The name goes into the failure trace, and the function holds both the
    // actions and their checks.
    struct Day
    {
        const char* name;
        std::function<void()> play;
    };
}

// Defined outside the class for its length. The lambdas capture by reference and are run before
// this method returns, so nothing they refer to can have gone by then.
void ParkSimulationTest::PlayDays()
{
    const Day days[] = {
        {"a new park from an empty record",
         [&] {
             ASSERT_TRUE(m_categories->IsCategoryBuilt("Savanna"));
             // A new park counts a piece of land among its unlocks beside the enclosure, so the
             // list has two entries though one enclosure is built.
             EXPECT_EQ(m_park->m_unlocks, (std::vector<std::string>{"Savanna", "Land0"}));
             EXPECT_EQ(m_park->m_categories.at("Savanna")->m_rentModel.GetTotal(), 500);
             EXPECT_EQ(m_categories->GetDroppings("Savanna"), 2);
             EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 1);
             EXPECT_EQ(m_animals->GetAnimalTired("Giraffe"), 1);
             EXPECT_EQ(m_bank->GetBalance("premium"), 10) << "the start currencies follow the new park";
             // A frame has to pass before the device's record is looked at; the checks above read
             // the models in memory and need none.
             Step();
             EXPECT_EQ(DeviceRecord()["V"], Json::JsonValue(6));
             EXPECT_TRUE(DeviceRecord()["Categories"]["SV"].IsObject());
             m_park->SetTutorialCompleted();
         }},
        {"income and droppings on the clock, collected and cleaned",
         [&] {
             EXPECT_EQ(m_categories->CollectRent("Savanna"), 500);
             // Fifteen minutes are 900 seconds, crossing two droppings. With two lying there the
             // first 360 seconds give 180 x 0.8 = 144, with three the next 360 give 180 x 0.7 =
             // 126, and with four the last 180 give 90 x 0.6 = 54. Each dropping thus takes a
             // tenth of the income.
             Advance(TimeSpan(0, 15, 0));
             // One giraffe at 0.5 a second, slowed by the droppings as they come every six minutes.
             EXPECT_EQ(m_categories->CollectRent("Savanna"), 144 + 126 + 54);
             // The rent above already reckoned with the new droppings from the clock alone; the
             // count itself is brought up to date here. Two at the start plus those of minutes 6
             // and 12 make 4.
             m_categories->UpdateDroppings("Savanna");
             EXPECT_EQ(m_categories->GetDroppings("Savanna"), 4);
             while (m_categories->GetDroppings("Savanna") > 0) m_categories->RemoveDropping("Savanna");
             // The reminder is measured from now, the moment the last dropping was removed, and
             // not from the start of the day.
             EXPECT_EQ(NotificationAt(NotificationCategories::k_droppings), Platform::Time::Now() + TimeSpan(1, 30, 0));
             // The first collection of 500 and the second of 324 add up to 824, so cleaning
             // neither cost nor paid credits.
             EXPECT_EQ(m_bank->GetBalance("credits"), 824);
         }},
        {"a temporary keeper for an hour, animals from rewards",
         [&] {
             m_categories->AddZookeeperTemp("Savanna");
             EXPECT_EQ(NotificationAt(NotificationCategories::k_keeper), Platform::Time::Now() + TimeSpan(1, 0, 0));
             m_inventory->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Elephant", 2));
             m_inventory->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Giraffe", 2));
             m_inventory->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Unicorn", 1));
             EXPECT_EQ(m_animals->GetAnimalCount("Elephant"), 2);
             EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 3);
             // A single unicorn is not enough to create the animal, while the elephants and
             // giraffes above are counted at once.
             EXPECT_FALSE(m_animals->IsAnimalCreated("Unicorn"));
             EXPECT_TRUE(m_categories->HasZookeeper("Savanna"));
             // The clock lands exactly on the keeper's last moment, so this also fixes the
             // boundary: at one full hour he is already gone.
             Advance(TimeSpan(1, 0, 0));
             EXPECT_FALSE(m_categories->HasZookeeper("Savanna"));
         }},
        {"a two-hour breeding skipped by ninety minutes, then ended",
         [&] {
             const TimeSpan breedTime = TimeSpan::FromSeconds(m_animals->GetAnimalData("Elephant")->m_breedTime);
             ASSERT_EQ(breedTime, TimeSpan(2, 0, 0));
             m_categories->StartBreeding("Savanna", "Elephant", "Elephant", breedTime);
             // Taken before the skip, so the check below can show that skipping shortens the
             // breeding without moving its notification.
             const DateTime due = Platform::Time::Now() + breedTime;
             EXPECT_EQ(NotificationAt(NotificationCategories::k_breed), due);
             m_categories->SkipBreedingTime("Savanna", TimeSpan(1, 30, 0));
             // Half an hour played and ninety minutes skipped make the full two hours, so the
             // breeding is done while the notification still stands ninety minutes ahead.
             // EndBreeding is what removes it.
             Advance(TimeSpan(0, 30, 0));
             EXPECT_TRUE(m_categories->GetBreedingInfo("Savanna")->IsBreedingDone());
             EXPECT_EQ(NotificationAt(NotificationCategories::k_breed), due) << "left where it was";
             m_categories->EndBreeding("Savanna");
             // Both parents are tired after breeding. That lasts for this run only, and the long
             // test expects 0 again after the restart.
             EXPECT_EQ(m_animals->GetAnimalTired("Elephant"), 2);
             EXPECT_EQ(m_animals->GetBabyCount("Elephant"), 1);
             EXPECT_EQ(Notifications(NotificationCategories::k_breed), 0u);
             m_categories->UpdateCategoryRate("Savanna");
         }},
        {"the elephant baby fed until grown and moved into the enclosure",
         [&] {
             const std::shared_ptr<BabyModel> baby = LastBaby("Elephant");
             FeedToGrown(baby);
             // FeedToGrown asks whether the baby is grown before each feeding, so 4 is the exact
             // number of meals an elephant needs, with none to spare.
             EXPECT_EQ(baby->m_feedAmount, 4);
             m_animals->TransferBaby(baby);
             // The two rewarded elephants and the grown baby make three; the transfer also takes
             // the baby off the list of babies.
             EXPECT_EQ(m_animals->GetAnimalCount("Elephant"), 3);
             EXPECT_EQ(m_animals->GetBabyCount("Elephant"), 0);
         }},
        {"an incubation paid with drilled tokens",
         [&] {
             const AnimalData& oryx = *m_animals->GetAnimalData("Oryx");
             m_animals->AddAnimalTokens("Oryx", oryx.m_incubateCost);
             ASSERT_TRUE(m_animals->CanAfford("Oryx", oryx.m_incubateCost));
             m_categories->CreateIncubator("Savanna");
             // The test pays the tokens itself, as a separate step from starting the incubation.
             // The balance of 0 at the end shows that neither StartIncubating nor EndIncubating
             // takes or returns any.
             m_animals->RemoveAnimalTokens("Oryx", oryx.m_incubateCost);
             m_categories->StartIncubating("Savanna", "Oryx", TimeSpan::FromSeconds(oryx.m_incubateTime));
             Advance(TimeSpan::FromSeconds(oryx.m_incubateTime));
             m_categories->EndIncubating("Savanna");
             EXPECT_EQ(m_animals->GetBabyCount("Oryx"), 1);
             EXPECT_EQ(m_animals->GetAnimalTokens("Oryx"), 0);
         }},
        {"two oryx babies released, the second with its conservation popup",
         [&] {
             m_inventory->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Oryx", 2));
             m_categories->StartBreeding("Savanna", "Oryx", "Oryx", TimeSpan(0, 3, 0));
             Advance(TimeSpan(0, 3, 0));
             m_categories->EndBreeding("Savanna");
             // One baby comes from the incubation of the day before and one from this breeding, so
             // this day can't be played without that one.
             ASSERT_EQ(m_animals->GetBabyCount("Oryx"), 2);
             int called = 0;
             for (const auto& baby : m_animals->GetBabies("Oryx"))
             {
                 FeedToGrown(baby);
                 m_animals->ReleaseBaby(baby);
                 // The callback runs at once when the release brings no new status, and otherwise
                 // waits until the popup is closed. That is why the count is 1 after the loop and
                 // reaches 2 after Dismiss.
                 m_animals->TrySpeciesEndangermentLevelUp("Oryx", [&] { ++called; });
             }
             EXPECT_EQ(called, 1) << "the first release took no step";
             ASSERT_EQ(m_popups->NormalQueue().size(), 1u);
             auto* popup = dynamic_cast<PopupReleaseLevelUp*>(m_popups->NormalQueue().front());
             ASSERT_NE(popup, nullptr);
             EXPECT_EQ(popup->OldStatus(), "EW");
             EXPECT_EQ(popup->NewStatus(), "CR");
             // Closing the popup before the lambda ends matters for another reason: the waiting
             // callback holds a reference to the local counter.
             Dismiss(popup);
             EXPECT_EQ(called, 2);
             EXPECT_EQ(m_animals->GetSpeciesEndangerment("Oryx"), "CR");
         }},
        {"tokens at their price and a mythical upgrade",
         [&] {
             m_animals->AddAnimalTokens("Giraffe", 12);
             // The price is for the tokens still lacking once the 12 in hand are counted. It has
             // to be asked before the upgrade, which leaves the token balance at 0.
             const CurrencyItem price = m_animals->GetSkipCost("Giraffe", m_animals->GetAnimalData("Giraffe")->m_mythicalCost);
             EXPECT_EQ(price, CurrencyItem("premium", 4));
             m_bank->Withdraw(price);
             // Upgrading takes one awake giraffe out of the three: two plain ones remain and one
             // "Giraffe+" joins as a species of its own. The premium balance goes from 10 to 6 by
             // the withdrawal above.
             m_animals->UpgradeAnimal(m_animals->GetAwakeEnclosedModels("Giraffe").front());
             EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), 1);
             EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 2);
             EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), 0);
             EXPECT_EQ(m_bank->GetBalance("premium"), 6);
         }},
        {"the three drilling teams at the islands",
         [&] {
             Open("Islands");
             m_categories->CreateDrill("Islands");
             const auto& teams = m_settings->DrillingTeams();
             for (size_t team = 0; team < teams.size(); ++team)
             {
                 SCOPED_TRACE(team);
                 m_categories->StartDrilling("Islands", teams[team]);
                 // The first team's drilling schedules no notification, the later ones schedule
                 // one each. EndDrilling clears it, so a leftover would be caught in the next
                 // round as well.
                 EXPECT_EQ(Notifications(NotificationCategories::k_digging), team == 0 ? 0u : 1u);
                 // The last team is finished by skipping its whole duration and the others by
                 // letting the clock run, so both ways of completing a drill are covered.
                 if (team == 2) m_categories->SkipDrillingTime("Islands", teams[team].m_duration);
                 else Advance(teams[team].m_duration);
                 EXPECT_TRUE(m_categories->GetDrill("Islands")->IsDrillingDone());
                 // The samples of the inhabited enclosures' species.
                 m_animals->AddAnimalTokens("Elephant", teams[team].m_itemAmount);
                 m_categories->EndDrilling("Islands");
                 EXPECT_EQ(Notifications(NotificationCategories::k_digging), 0u);
             }
             // The amounts of the three teams summed, going from 0 to 5, 45 and 145. Changing the
             // teams in the settings changes this number.
             EXPECT_EQ(m_animals->GetAnimalTokens("Elephant"), 5 + 40 + 100);
         }},
        {"a night away, droppings updated",
         [&] {
             Advance(TimeSpan(10, 0, 0));
             for (const std::string& id : m_categories->GetBuiltCategories()) m_categories->UpdateDroppings(id);
             // The count stops at 10. Ten hours at the earlier pace of one every six minutes would
             // have brought about a hundred.
             EXPECT_EQ(m_categories->GetDroppings("Savanna"), 10) << "the keeper left long ago";
             EXPECT_EQ(m_categories->GetDroppings("Islands"), 0) << "no animal there";
             EXPECT_GT(m_categories->CollectRent("Savanna"), 0);
         }},
        {"a second enclosure built at level two with the booster pack, and a keeper for good",
         [&] {
             // Set before the enclosure is unlocked and built, so the levels of two and the
             // capacity checked below are those of a park that owns the pack.
             m_park->m_boosterPack = true;
             m_categories->UnlockCategory("Himalaya");
             EXPECT_EQ(NotificationAt(NotificationCategories::k_building), Platform::Time::Now() + TimeSpan(1, 30, 0));
             Advance(TimeSpan(1, 30, 0));
             m_categories->SetCategoryBuilt("Himalaya");
             EXPECT_EQ(m_categories->GetTicketHutLevel("Himalaya"), 2);
             EXPECT_EQ(m_categories->GetVendingMachineLevel("Himalaya"), 2);
             EXPECT_EQ(m_park->m_categories.at("Himalaya")->m_rentModel.m_capacity, 2000);
             EXPECT_EQ(Notifications(NotificationCategories::k_building), 0u);
             m_inventory->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Wildyak", 2));
             m_categories->AddZookeeper("Himalaya");
             // Counts the permanent keeper alone; the temporary one at the Savanna has left and
             // doesn't show up here.
             EXPECT_EQ(m_park->GetStatsModel().m_staff, 1);
         }},
        {"two giraffe babies of which the second was fed",
         [&] {
             EXPECT_EQ(m_categories->GetDroppings("Himalaya"), 0) << "a keeper works there";
             Advance(TimeSpan(3, 0, 0));
             EXPECT_GT(m_categories->CollectRent("Himalaya"), 0);
             m_animals->AddBaby("Giraffe");
             m_animals->AddBaby("Giraffe");
             m_sleepingGiraffe = LastBaby("Giraffe");
             m_animals->FeedBaby(m_sleepingGiraffe);
             m_animals->CalculateNewZooScore();
             // The feeding times are an array in which the fed baby's time comes first and the
             // unfed baby is an empty string, as in ["time",""], although the fed one was added
             // second.
             EXPECT_EQ(m_animals->Serialize()["Giraffe"],
                       Json::JsonWrapper::Deserialize(R"([")" + Json::JsonWrapper::DateToString(m_sleepingGiraffe->m_lastFeed) + R"(",""])"))
                 << "the fed baby's time first, as the record reads the babies back";
         }},
    };
    for (const Day& day : days)
    {
        SCOPED_TRACE(day.name);
        day.play();
        Step();
        // A failed ASSERT inside a day returns from its lambda only. Without this check the
        // following days would run on a park in the wrong state and bury the first failure under
        // others.
        if (HasFatalFailure()) return;
    }
}

TEST_F(ParkSimulationTest, AParkPlayedForDaysSavesReloadsAndSavesAgainToTheSameRecord)
{
    ASSERT_TRUE(StartPark());
    PlayDays();
    // For the same reason the test has to ask again here, as the early return from PlayDays
    // doesn't end it.
    ASSERT_FALSE(HasFatalFailure());
    // Taken before Pause, so the comparison after it shows that the device holds exactly what the
    // running game would write.
    const std::string written = Written();
    const Kept kept = Snapshot();
    Pause();
    EXPECT_EQ(Json::JsonWrapper::Serialize(DeviceRecord()), written);
    const Json::JsonValue feedTimes = FeedFile();
    EXPECT_EQ(feedTimes, m_animals->Serialize());

    // The next start of the game on this device.
    ASSERT_TRUE(StartPark());
    // Compared before anything is played, so a value changed merely by loading would show up here.
    EXPECT_EQ(Written(), written);
    EXPECT_TRUE(m_animals->AreFeedTimesApplied());
    const Kept reloaded = Snapshot();
    EXPECT_EQ(reloaded.totals, kept.totals);
    EXPECT_EQ(reloaded.droppings, kept.droppings);
    EXPECT_EQ(reloaded.babies, kept.babies) << "each fed baby keeps its feeding time, and with it its sleep";
    const auto giraffes = m_animals->GetBabies("Giraffe");
    ASSERT_EQ(giraffes.size(), 2u);
    // The babies come back in the order of the file, fed first, so the sleeping one has moved from
    // place 1 to place 0.
    EXPECT_TRUE(giraffes[0]->m_sleeping) << "the fed baby, first after the reload, sleeps";
    EXPECT_FALSE(giraffes[1]->m_sleeping);
    EXPECT_EQ(m_animals->GetAnimalTired("Elephant"), 0) << "tiredness lasts one run";
    EXPECT_EQ(m_bank->GetBalance("premium"), 0) << "no second grant of the start currencies (this bank keeps no balance)";
    // A second save after loading must give the same two files again; otherwise the record would
    // drift a little with every start.
    Pause();
    EXPECT_EQ(Json::JsonWrapper::Serialize(DeviceRecord()), written);
    EXPECT_EQ(FeedFile(), feedTimes);
}

TEST_F(ParkSimulationTest, FeedingTimesSurviveAPauseBeforeTheRecordIsReadAndAReadThatFailed)
{
    ASSERT_TRUE(StartPark());
    m_park->SetTutorialCompleted();
    m_animals->AddBaby("Giraffe");
    m_animals->AddBaby("Giraffe");
    m_animals->FeedBaby(m_animals->GetBabies("Giraffe").back());
    Pause();
    const Json::JsonValue feedTimes = FeedFile();
    ASSERT_TRUE(feedTimes["Giraffe"].IsArray());

    // A start paused before anything was read, then once the device's
    // files have been read and the progress record not yet.
    Boot();
    // No babies have been loaded at this point, so writing the feeding times now would replace the
    // stored ones with nothing. The file must stay as it is.
    m_save->RequestSaveImmediate();
    EXPECT_EQ(FeedFile(), feedTimes);
    // Shared with the callback, so an answer arriving after the test has given up still writes
    // into living memory. The optional separates "not answered yet" from an answer of false.
    auto loaded = std::make_shared<std::optional<bool>>();
    m_save->LoadCachedData([loaded](bool ok) { *loaded = ok; });
    ASSERT_TRUE(StepUntil([&] { return loaded->has_value(); }));
    EXPECT_TRUE(loaded->value()) << "the start-up's loading step goes on";
    // Reading the device's files does not apply the times, because the babies they belong to come
    // with the progress record. Until then a save must keep its hands off the file.
    EXPECT_FALSE(m_animals->AreFeedTimesApplied());
    m_save->RequestSaveImmediate();
    EXPECT_EQ(FeedFile(), feedTimes);

    // A start whose record cannot be read.
    Boot();
    // The server answers 503, so the start connects but its record never arrives, and the park has
    // to report the failed read instead of passing for a new park.
    m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
    m_data->SetUserCacheDirty();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(StepUntil([&] { return m_park->IsReadFailed(); }, 20.0));
    m_save->RequestSaveImmediate();
    EXPECT_EQ(FeedFile(), feedTimes);

    // A start that reads it: the fed baby sleeps.
    ASSERT_TRUE(StartPark());
    // The second giraffe was fed and is now at the front, which shows that its time outlived the
    // three earlier saves.
    EXPECT_TRUE(m_animals->GetBabies("Giraffe").front()->m_sleeping);
    EXPECT_FALSE(m_animals->GetBabies("Giraffe").back()->m_sleeping);
}
