/*
 * Checks the animal service against a new park: adults and babies, tokens, upgrades, tiredness,
 * endangerment, and the score and rating made from them. The tests act through the service, or set
 * a species' counters by hand to reach a threshold quickly, and then read back the counts, the
 * events, the log and the written record. A regular species and its mythical form, marked by a "+"
 * after the id, share tokens and totals, so many checks look at both ids. The clock moves only
 * when a test advances it, which lets delays be checked to the second.
 */
#include "game/support/ParkFixture.h"

#include "framework/util/StringFormat.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/EnclosedModel.h"
#include "overlay/core/InventoryItem.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    // The animal service over a new park: Savanna built with one tired giraffe.
    class AnimalServiceTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            NewPark();
        }

        // Makes the species' entry without adding an animal, so that a test can set its counters
        // directly. The id must have a definition, because an unknown one gets no entry that could
        // be returned.
        AnimalSpeciesModel& Species(const std::string& id)
        {
            m_animals->CreateAnimal(id);
            return *m_animals->GetSpeciesModel(id);
        }

        // Dismisses the popup and steps until it has gone.
        void Dismiss(PopupView* popup)
        {
            // A failed ASSERT ends just this helper. The test that called it goes on with its next
            // line.
            ASSERT_NE(popup, nullptr);
            // The handle gives null once the popup has been destroyed, which the plain pointer
            // can't tell.
            Platform::Handle<PopupView> handle(popup);
            // The popup may still be opening, so the dismissal waits until it is shown.
            StepUntil([&] { return popup->IsShown() || !handle.Get(); });
            popup->RequestDismiss();
            ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }));
        }

        // Makes loose models that aren't in the park's record. Their order is kept, which matters
        // to the choice among species that earn the same.
        static AnimalService::EnclosedModels Characters(const std::vector<std::string>& ids)
        {
            AnimalService::EnclosedModels models;
            for (const std::string& id : ids) models.push_back(std::make_shared<EnclosedModel>(id));
            return models;
        }
    };
}

TEST_F(AnimalServiceTest, AddedAnimalsAreEnclosedCapturedAndAnnouncedOnce)
{
    std::vector<std::pair<std::string, int32_t>> added;
    m_animals->OnAnimalAdded.Add([&](const std::string& id, int32_t amount) { added.emplace_back(id, amount); });
    m_animals->AddAnimal("Oryx", 3);

    // Three animals added in one call raise one event with the amount 3, not three events.
    EXPECT_EQ(added, (std::vector<std::pair<std::string, int32_t>>{{"Oryx", 3}}));
    EXPECT_TRUE(m_animals->IsAnimalDiscovered("Oryx"));
    EXPECT_EQ(m_animals->GetAnimalCount("Oryx"), 3);
    EXPECT_EQ(m_animals->GetAnimalCaptured("Oryx"), 3);
    const auto models = m_animals->GetEnclosedModels("Oryx");
    ASSERT_EQ(models.size(), 3u);
    // A set drops duplicates, so a size of 3 means that the three indices differ.
    EXPECT_EQ(std::set<int32_t>({models[0]->m_index, models[1]->m_index, models[2]->m_index}).size(), 3u);
    EXPECT_EQ(m_animals->GetAnimalsInEnclosures(), (std::vector<std::string>{"Giraffe", "Oryx"}));
    // The array starts with the animals enclosed and then those captured. Counters after these
    // that are still zero are left out of the record, so it ends after two numbers.
    EXPECT_NE(Written().find(R"("OR":{"A":[3,3]})"), std::string::npos) << Written();

    // Through the inventory's "Animal" handler, as rewards arrive.
    GlobalDirector::Service<DazudodarUvevoro::InventoryService>()->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Oryx", 2));
    EXPECT_EQ(m_animals->GetAnimalCount("Oryx"), 5);
    EXPECT_EQ(added.back(), std::make_pair(std::string("Oryx"), 2));

    // A reward's quantity comes from outside: never more at once than the enclosure holds.
    GlobalDirector::Service<DazudodarUvevoro::InventoryService>()->RewardItem("Animal", DazudodarUvevoro::InventoryItem("Oryx", 1000000000));
    // The limit applies to a single reward and not to the total. The five oryxes already there
    // aren't taken off, so the count may end above m_maxPopulation.
    const int32_t most = m_categories->GetCategoryData("Savanna")->m_maxPopulation;
    EXPECT_EQ(added.back(), std::make_pair(std::string("Oryx"), most));
    EXPECT_EQ(m_animals->GetAnimalCount("Oryx"), 5 + most);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "A reward of 1000000000 adults of Oryx is more than its enclosure holds"));
}

TEST_F(AnimalServiceTest, ASpeciesIdWithoutADefinitionMakesNoEntryAnywhere)
{
    // The written record is compared as a whole after each call, so an entry made by mistake would
    // show wherever it was put.
    const std::string before = Written();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"AddAnimal", [&] { m_animals->AddAnimal("Unicorn", 1); }},
        {"Reward", [&] { GlobalDirector::Service<DazudodarUvevoro::InventoryService>()->RewardItem("Animal", {"Unicorn", 2}); }},
        {"AddAnimalTokens", [&] { m_animals->AddAnimalTokens("Unicorn+", 5); }},
        {"AddBaby by id", [&] { m_animals->AddBaby("Unicorn"); }},
        {"AddBaby by model", [&] { m_animals->AddBaby(std::make_shared<BabyModel>("Unicorn")); }},
        {"CreateAnimal", [&] { m_animals->CreateAnimal("Unicorn"); }},
        {"SetAnimalDiscovered", [&] { m_animals->SetAnimalDiscovered("Unicorn"); }},
    };
    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE(name);
        // The log keeps growing over the loop. Counting before each call shows that this very call
        // added exactly one warning.
        const int warnings = m_log.Count(Platform::LogLevel::Warning);
        call();
        EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), warnings + 1);
        EXPECT_FALSE(m_animals->IsAnimalCreated("Unicorn"));
        // Tokens given to "Unicorn+" would belong to the regular species, so neither id may have
        // come into being.
        EXPECT_FALSE(m_animals->IsAnimalCreated("Unicorn+"));
        EXPECT_EQ(Written(), before);
    }
    EXPECT_EQ(m_animals->GetAnimalCount("Unicorn"), 0);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0) << "an unknown id is no missing definition";
}

TEST_F(AnimalServiceTest, TheBreedingPairIsHiddenAndTheTiredAdultStaysVisible)
{
    // The new park's giraffe is tired; three more join it, two go to the hut.
    m_animals->AddAnimal("Giraffe", 3);
    // Of the four giraffes two go into the hut. That leaves two visible, and as one of these is
    // tired, one is active.
    m_categories->StartBreeding("Savanna", "Giraffe", "Giraffe", TimeSpan(0, 4, 0));
    EXPECT_EQ(m_animals->GetAnimalBreeding("Giraffe"), 2);
    EXPECT_EQ(m_animals->GetAnimalVisible("Giraffe"), 2);
    EXPECT_EQ(m_animals->GetAnimalActive("Giraffe"), 1);
    // Repeated so that a choice which changes from call to call would be noticed. The tired
    // giraffe must be among the visible ones in each draw.
    for (int draw = 0; draw < 20; ++draw)
    {
        const auto visible = m_animals->GetVisibleEnclosedModels("Giraffe");
        ASSERT_EQ(visible.size(), 2u);
        EXPECT_EQ(std::count_if(visible.begin(), visible.end(), [](const auto& m) { return m->m_tired; }), 1);
        const auto active = m_animals->GetActiveEnclosedModels("Giraffe");
        ASSERT_EQ(active.size(), 1u);
        EXPECT_FALSE(active[0]->m_tired);
    }
}

TEST_F(AnimalServiceTest, TotalsCountRegularEntriesSoAnUpgradeCountsTheSameAfterARestart)
{
    m_animals->AddAnimal("Giraffe", 2);
    m_animals->AddAnimalTokens("Giraffe", 20);
    m_animals->UpgradeAnimal(m_animals->GetEnclosedModels("Giraffe").back());
    auto totals = [&] {
        return std::vector<int32_t>{m_animals->GetTotalCapturedCount(), m_categories->GetCapturedCount("Savanna"), m_animals->GetTotalAnimalCount(),
                                    m_animals->GetTotalMythicalCount(), m_animals->GetTotalCollectedCount()};
    };
    // The park's own giraffe and the two added make 3 captured. The upgrade turns one of them,
    // leaving two regular adults and one mythical, still 3 in all. Giraffe and Giraffe+ count as
    // one species collected.
    const std::vector<int32_t> expected{3, 3, 3, 1, 1};
    EXPECT_EQ(totals(), expected) << "captured 3 giraffes; the upgrade is no capture";
    EXPECT_EQ(m_animals->GetAnimalCaptured("Giraffe+"), 1) << "the mythical entry's own count is kept for the run";

    // Writing and reading back stands for a restart. The mythical adult returns from the counter
    // kept in the regular species' entry, and the totals must not change by it.
    Read(Written());
    EXPECT_EQ(totals(), expected) << "the same after the record was written and read";
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), 1);
}

TEST_F(AnimalServiceTest, AnUpgradeTakesTheTokensOwnedEvenWhenTooFew)
{
    m_animals->AddAnimal("Elephant", 2);
    // Five tokens are fewer than the upgrade asks for. It goes ahead all the same, and the tokens
    // end at 0 instead of below it.
    m_animals->AddAnimalTokens("Elephant", 5);
    std::vector<std::string> removed;
    m_animals->OnAnimalRemoved.Add([&](const std::string& id, int32_t) { removed.push_back(id); });
    m_animals->UpgradeAnimal(m_animals->GetEnclosedModels("Elephant").front());
    EXPECT_EQ(m_animals->GetAnimalTokens("Elephant"), 0);
    EXPECT_EQ(m_animals->GetAnimalCount("Elephant"), 1);
    EXPECT_EQ(m_animals->GetAnimalCount("Elephant+"), 1);
    EXPECT_TRUE(m_animals->IsAnimalDiscovered("Elephant+"));
    // The event names the regular species that lost an adult. The mythical adult that was gained
    // raises no removal.
    EXPECT_EQ(removed, std::vector<std::string>{"Elephant"});

    // A mythical adult has no further form.
    m_animals->UpgradeAnimal(m_animals->GetEnclosedModels("Elephant+").front());
    EXPECT_EQ(m_animals->GetAnimalCount("Elephant+"), 1);
}

TEST_F(AnimalServiceTest, SimilarAnimalsAreTheFirstGroupStrongEnoughCheapestSpeciesFirst)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> characters;
        // How many animals of one species are needed. The group must hold just one species and has
        // this size.
        int32_t amount;
        std::vector<std::string> group;
    };
    // In the first row five animals earn the same, but two giraffes and three manatees aren't
    // mixed: with 3 needed, the manatees are taken. In the third row the giraffe comes first in
    // the list, yet the cheaper oryx wins. In the last row the largest group has two of the three
    // needed, so the result is empty.
    const Case cases[] = {
        // Giraffe and Manatee both earn 0.5: the giraffes, too few, are passed over as a group.
        {"equal rates", {"Giraffe", "Manatee", "Giraffe", "Manatee", "Manatee"}, 3, {"Manatee", "Manatee", "Manatee"}},
        {"equal rates, the other species first", {"Manatee", "Giraffe", "Manatee", "Giraffe", "Giraffe"}, 3, {"Giraffe", "Giraffe", "Giraffe"}},
        {"the cheapest species first", {"Giraffe", "Oryx", "Giraffe", "Oryx", "Giraffe", "Oryx"}, 3, {"Oryx", "Oryx", "Oryx"}},
        {"the next species when the cheapest is too few", {"Oryx", "Giraffe", "Giraffe"}, 2, {"Giraffe", "Giraffe"}},
        {"no group strong enough", {"Giraffe", "Manatee", "Oryx", "Giraffe"}, 3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> group;
        for (const auto& model : m_animals->GetSimilarAnimals(Characters(c.characters), c.amount)) group.push_back(model->m_animalID);
        EXPECT_EQ(group, c.group);
    }
}

TEST_F(AnimalServiceTest, ABabySleepsAfterEachFeedingAndIsGrownOnceWokenAfterTheFourth)
{
    // The event hands over the baby as a shared pointer, and the test then works with that same
    // object.
    std::vector<std::shared_ptr<BabyModel>> born;
    m_animals->OnBabyBorn.Add([&](const std::shared_ptr<BabyModel>& baby) { born.push_back(baby); });
    m_animals->AddBaby("Giraffe");
    ASSERT_EQ(born.size(), 1u);
    const std::shared_ptr<BabyModel> baby = born.front();
    const CategoryData& savanna = *m_categories->GetCategoryData("Savanna");
    EXPECT_EQ(m_animals->GetBorn("Giraffe"), 1);
    EXPECT_EQ(m_animals->GetHungryBabiesFromCategory(savanna).size(), 1u) << "never fed: hungry at once";
    EXPECT_EQ(m_animals->GetHungryBabiesCost(savanna), CurrencyItem("food", 2));

    int fedEvents = 0;
    baby->OnFeedRequested.Add([&] { ++fedEvents; });
    for (int feeding = 1; feeding <= 4; ++feeding)
    {
        SCOPED_TRACE(feeding);
        m_animals->FeedBaby(baby);
        // A baby counts as grown when it has been fed four times and is awake. So even after the
        // fourth feeding the answer is still no at this point.
        EXPECT_TRUE(baby->m_sleeping);
        EXPECT_FALSE(m_animals->IsBabyGrown(*baby)) << "asleep after the feeding";
        // A giraffe digests for two minutes.
        Advance(TimeSpan(0, 1, 59));
        EXPECT_TRUE(m_animals->GetHungryBabiesFromCategory(savanna).empty());
        Advance(TimeSpan(0, 0, 1));
        EXPECT_EQ(m_animals->GetHungryBabiesFromCategory(savanna).size(), 1u) << "hungry exactly at the delay, until woken";
        // The scene wakes it.
        baby->m_lastFeed = DateTime::MinValue();
        baby->m_sleeping = false;
    }
    EXPECT_TRUE(m_animals->IsBabyGrown(*baby));
    EXPECT_TRUE(m_animals->GetHungryBabiesFromCategory(savanna).empty()) << "a grown baby eats no more";
    // Each feeding has to arrive in three places: the baby's own event, the statistics and the
    // event log.
    EXPECT_EQ(fedEvents, 4);
    EXPECT_EQ(m_progress->GetStatsModel().m_fed, 4);
    EXPECT_EQ(EventCount("feed"), 4);

    // A release counts for the species and takes the baby out of the list, without making it an
    // adult.
    m_animals->ReleaseBaby(baby);
    EXPECT_EQ(m_animals->GetAnimalReleased("Giraffe"), 1);
    EXPECT_TRUE(m_animals->GetBabies("Giraffe").empty());
    EXPECT_EQ(EventCount("released"), 1);

    m_animals->AddBaby("Giraffe");
    m_animals->TransferBaby(m_animals->GetBabies("Giraffe").front());
    EXPECT_TRUE(m_animals->GetBabies("Giraffe").empty());
    // The park's first giraffe and the transferred baby make two.
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 2);
    EXPECT_EQ(m_animals->GetAnimalCaptured("Giraffe"), 2) << "a transferred baby counts as an adult taken in";
}

TEST_F(AnimalServiceTest, TokensLiveOnTheRegularSpeciesAndMissingOnesHaveAPremiumPrice)
{
    // The grant names the mythical form but is booked on the regular species. Both ids read the
    // same number, and no entry is made for "Oryx+".
    m_animals->AddAnimalTokens("Oryx+", 3);
    EXPECT_EQ(m_animals->GetAnimalTokens("Oryx"), 3);
    EXPECT_EQ(m_animals->GetAnimalTokens("Oryx+"), 3);
    EXPECT_FALSE(m_animals->IsAnimalCreated("Oryx+"));
    m_animals->AddAnimalTokens("Oryx", -2);
    EXPECT_EQ(m_animals->GetAnimalTokens("Oryx"), 3) << "a negative grant is refused";

    struct Case
    {
        int32_t owned, needed, price;
    };
    // The prices fit half a premium for each missing token, rounded up: three missing are 1.5 and
    // cost 2, one missing is 0.5 and costs 1. Owning more than needed costs 0 and never gives a
    // negative price.
    for (const Case& c : {Case{1, 4, 2}, Case{4, 4, 0}, Case{0, 3, 2}, Case{0, 1, 1}, Case{5, 4, 0}})
    {
        SCOPED_TRACE(StringFormat::Format("{0} of {1}", c.owned, c.needed));
        m_animals->GetSpeciesModel("Oryx")->m_tokens = c.owned;
        EXPECT_EQ(m_animals->CanAfford("Oryx", c.needed), c.owned >= c.needed);
        EXPECT_EQ(m_animals->GetSkipCost("Oryx", c.needed), CurrencyItem("premium", c.price));
    }
    // The last case left 5 tokens. Removing 50, again through the mythical id, stops at 0.
    m_animals->RemoveAnimalTokens("Oryx+", 50);
    EXPECT_EQ(m_animals->GetAnimalTokens("Oryx"), 0);
}

TEST_F(AnimalServiceTest, TirednessPicksAnAwakeAdultForTheSpeciesSleepTime)
{
    // The new park's only giraffe is tired already.
    const auto giraffes = m_animals->GetEnclosedModels("Giraffe");
    ASSERT_EQ(giraffes.size(), 1u);
    ASSERT_TRUE(giraffes[0]->m_tired);
    EXPECT_EQ(m_animals->GetSleepTimer(*giraffes[0]), TimeSpan(0, 3, 0));
    Advance(TimeSpan(0, 1, 0));
    // The only giraffe has slept for one of its three minutes. With no awake adult to pick, the
    // call must not start its time again.
    m_animals->SetAnimalTired("Giraffe");
    EXPECT_EQ(m_animals->GetSleepTimer(*giraffes[0]), TimeSpan(0, 2, 0)) << "no awake adult: nothing changes";

    m_animals->AddAnimal("Giraffe", 1);
    // Now there is one awake adult, and it is the one chosen, so both are tired, one minute apart.
    m_animals->SetAnimalTired("Giraffe");
    EXPECT_EQ(m_animals->GetAnimalTired("Giraffe"), 2);
    // The second giraffe's three minutes end exactly now and the first one's ended a minute ago,
    // so the check allows zero and less.
    Advance(TimeSpan(0, 3, 0));
    for (const auto& giraffe : m_animals->GetEnclosedModels("Giraffe")) EXPECT_LE(m_animals->GetSleepTimer(*giraffe), TimeSpan::Zero());
}

TEST_F(AnimalServiceTest, ReleasesRaiseTheStatusOneStepPerCallWithItsPopup)
{
    // Elephants start endangered and need 5, then 15 releases.
    const AnimalData& elephant = *m_animals->GetAnimalData("Elephant");
    // Exactly the first threshold, so 5 of 5 gives a progress of 1.
    Species("Elephant").m_released = 5;
    EXPECT_EQ(m_animals->GetSpeciesEndangerment("Elephant"), "EN");
    EXPECT_FLOAT_EQ(m_animals->GetEndangermentProgress(elephant), 1.0f);

    int called = 0;
    // The new status is set as soon as the popup is queued, but the callback waits until it is
    // dismissed. The checks that follow depend on this order.
    m_animals->TrySpeciesEndangermentLevelUp("Elephant", [&] { ++called; });
    ASSERT_EQ(m_popups->NormalQueue().size(), 1u);
    auto* popup = dynamic_cast<PopupReleaseLevelUp*>(m_popups->NormalQueue().front());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->OldStatus(), "EN");
    EXPECT_EQ(popup->NewStatus(), "VU");
    EXPECT_EQ(popup->AnimalID(), "Elephant");
    for (const auto& [badge, status] : {std::pair<const char*, const char*>{"OldStatus", "EN"}, {"NewStatus", "VU"}})
    {
        const auto& shown = popup->GetGameObject().FindDeep(badge)->GetComponent<Platform::UI::Image>()->GetSprite();
        ASSERT_NE(shown, nullptr) << badge;
        EXPECT_EQ(shown->Name(), GameUtils::GetEndangeredSprite(status)->Name()) << badge << " shows its status's badge";
    }
    EXPECT_EQ(m_animals->GetSpeciesEndangerment("Elephant"), "VU");
    // The releases aren't set back by a step. The next one needs 15 in total, and with 5 already
    // made 10 are left.
    EXPECT_EQ(m_animals->GetReleaseRequired(elephant), 15);
    EXPECT_EQ(m_animals->GetReleaseLeftNeeded(elephant), 10);
    EXPECT_EQ(called, 0) << "the caller goes on once the popup is dismissed";
    Dismiss(popup);
    EXPECT_EQ(called, 1);

    m_animals->GetSpeciesModel("Elephant")->m_released = 15;
    m_animals->TrySpeciesEndangermentLevelUp("Elephant", [&] { ++called; });
    EXPECT_EQ(m_animals->GetSpeciesEndangerment("Elephant"), "LC");
    Dismiss(m_popups->NormalQueue().front());
    EXPECT_EQ(called, 2);

    // At "LC" there is nothing more to reach, so no popup comes and the callback can't wait for
    // one.
    m_animals->TrySpeciesEndangermentLevelUp("Elephant", [&] { ++called; });
    EXPECT_EQ(called, 3) << "no step left: at once";
    EXPECT_TRUE(m_popups->NormalQueue().empty());
}

TEST_F(AnimalServiceTest, OneStepPerCallButEveryDueStepWhenTheRecordIsPorted)
{
    struct Case
    {
        const char* species;
        int32_t released;
        // The danger level after a single try, which takes one step at most, and after the check
        // that takes every step that is due.
        int32_t afterTry, afterCheck;
        const char* status;
    };
    // With 15 releases the elephant has passed both of its thresholds, 5 and 15: the try gives
    // level 1 and the check level 2. The arctic fox has no thresholds and stays at 0 in both.
    const Case cases[] = {
        {"Elephant", 15, 1, 2, "LC"},
        // A species already at "LC" takes no step with a popup, but its
        // danger level still counts each threshold reached.
        {"Snowbunting", 4, 0, 2, "LC"},
        {"Arcticfox", 9, 0, 0, "LC"},
        {"Oryx", 3, 1, 2, "EN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.species);
        AnimalSpeciesModel& model = Species(c.species);
        model.m_released = c.released;
        m_animals->TrySpeciesEndangermentLevelUp(c.species);
        EXPECT_EQ(model.m_dangerLevel, c.afterTry);
        // Back to 0, so that the check counts all the steps from the start and doesn't merely add
        // to the one the try has just taken.
        model.m_dangerLevel = 0;
        m_animals->CheckAllSpeciesLevelUp();
        EXPECT_EQ(model.m_dangerLevel, c.afterCheck);
        EXPECT_EQ(m_animals->GetSpeciesEndangerment(c.species), c.status);
    }
    EXPECT_FLOAT_EQ(m_animals->GetEndangermentProgress(*m_animals->GetAnimalData("Arcticfox")), 0.0f) << "no thresholds";
}

TEST_F(AnimalServiceTest, TheZooScoreAddsCollectedReleasedAndMythicalAnimalsAndTheRatingFollowsIt)
{
    // Twelve regular species captured, thirty releases and four mythical adults.
    const char* codes[] = {"GI", "EL", "OR", "SL", "WY", "RP", "PB", "AF", "SB", "HB", "DO", "MA"};
    std::string animals;
    for (size_t i = 0; i < std::size(codes); ++i)
    {
        // [enclosed, captured, released, born, tokens, mythicals]
        const std::string counters = i == 0 ? "[1,1,30,0,0,4]" : "[1,1]";
        animals += (animals.empty() ? "" : ",") + StringFormat::Format(R"("{0}":{"A":{1}})", codes[i], counters);
    }
    Read(R"({"V":6,"Categories":{"SV":{}},"Animals":{)" + animals + "}}");
    // Twelve species at 100, thirty releases at 200 and four mythical adults at 500 make 1200 +
    // 6000 + 2000 = 9200.
    EXPECT_EQ(m_animals->CalculateNewZooScore(), 1200 + 6000 + 2000);
    EXPECT_EQ(m_progress->GetStatsModel().m_score, 9200);
    EXPECT_EQ(m_animals->CalculateNewZooRating(), 1);
    EXPECT_EQ(m_progress->GetStatsModel().m_rating, 1);

    // The rating is worked out from the stored score, which is not counted anew from the animals.
    // A threshold belongs to the higher rating: 9999 still gives 1 and 10000 gives 2.
    for (const auto& [score, rating] : {std::pair{10000, 2}, std::pair{9999, 1}, std::pair{0, 0}, std::pair{100000, 5}})
    {
        m_progress->GetStatsModel().m_score = score;
        EXPECT_EQ(m_animals->CalculateNewZooRating(), rating) << score;
    }
}

TEST_F(AnimalServiceTest, AFullHouseHasAnAdultAMythicalAdultAndABabyOfEveryRegularSpecies)
{
    const CategoryData& savanna = *m_categories->GetCategoryData("Savanna");
    // These three are the regular species of Savanna. If one were left out, the house would not be
    // full.
    for (const char* id : {"Giraffe", "Elephant", "Oryx"})
    {
        m_animals->AddAnimal(id, 1);
        m_animals->AddAnimal(std::string(id) + "+", 1);
        m_animals->AddBaby(id);
    }
    EXPECT_TRUE(m_categories->IsFullHouse(savanna));
    EXPECT_EQ(m_categories->GetFullHouseCounts(), 1);

    // Full houses aren't remembered once reached: taking away one mythical adult brings the count
    // back to 0.
    m_animals->RemoveAnimal(m_animals->GetEnclosedModels("Oryx+").front());
    EXPECT_FALSE(m_categories->IsFullHouse(savanna)) << "no mythical oryx";
    EXPECT_EQ(m_categories->GetFullHouseCounts(), 0);
}

// A caller may hand over the record's own entry (the list the scenes walk),
// which the operation erases from that list: what it reports and adds must
// still be the animal handed over, whichever place it held.
TEST_F(AnimalServiceTest, EachOperationTakesTheRecordsOwnEntryAtAnyPlace)
{
    enum class Operation { Remove, Upgrade, Release, Transfer };
    const std::pair<Operation, const char*> operations[] = {
        {Operation::Remove, "remove"}, {Operation::Upgrade, "upgrade"}, {Operation::Release, "release"}, {Operation::Transfer, "transfer"}};
    std::vector<std::string> removed;
    m_animals->OnAnimalRemoved.Add([&](const std::string& id, int32_t) { removed.push_back(id); });
    for (const auto& [operation, name] : operations)
        for (size_t place : {size_t{0}, size_t{1}, size_t{2}})
        {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(place));
            // Reading an empty record starts the park anew with its one giraffe, so that each
            // operation and place begins from the same state.
            Read("{}");
            removed.clear();
            // Fetched after the read, because the read replaces the record and a reference from
            // the round before would belong to the old one.
            AnimalSpeciesModel& giraffes = *m_animals->GetSpeciesModel("Giraffe");
            m_animals->AddAnimal("Giraffe", 2);
            m_animals->AddAnimalTokens("Giraffe", 100);
            for (int i = 0; i < 3; ++i) m_animals->AddBaby("Giraffe");
            ASSERT_EQ(giraffes.m_enclosedModels.size(), 3u);
            ASSERT_EQ(giraffes.m_babies.size(), 3u);
            const bool adult = operation == Operation::Remove || operation == Operation::Upgrade;
            // The addresses of the two entries that must stay, in their order. Comparing addresses
            // shows which objects remain, where ids would not, as the three share one species.
            std::vector<const void*> others;
            for (size_t i = 0; i < 3; ++i)
                if (i != place) others.push_back(adult ? static_cast<const void*>(giraffes.m_enclosedModels[i].get()) : giraffes.m_babies[i].get());
            const int32_t released = m_animals->GetAnimalReleased("Giraffe");

            switch (operation)
            {
            // The argument is the list's own element, not a copy. An operation that took it by
            // reference and erased first would afterwards be reading a neighbour, or nothing valid
            // when the last place was erased.
            case Operation::Remove: m_animals->RemoveAnimal(giraffes.m_enclosedModels[place]); break;
            case Operation::Upgrade: m_animals->UpgradeAnimal(giraffes.m_enclosedModels[place]); break;
            case Operation::Release: m_animals->ReleaseBaby(giraffes.m_babies[place]); break;
            case Operation::Transfer: m_animals->TransferBaby(giraffes.m_babies[place]); break;
            }

            std::vector<const void*> left;
            if (adult)
                for (const auto& model : giraffes.m_enclosedModels) left.push_back(model.get());
            else
                for (const auto& model : giraffes.m_babies) left.push_back(model.get());
            EXPECT_EQ(left, others) << "exactly the entry handed over has gone";
            // An upgrade reports the loss of the regular adult just as a removal does. The two
            // operations on babies raise no such event.
            EXPECT_EQ(removed, adult ? std::vector<std::string>{"Giraffe"} : std::vector<std::string>{});
            // There are three adults to begin with. A transfer makes the baby the fourth, a
            // removal or an upgrade leaves two, and a release leaves the three as they are.
            EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), operation == Operation::Transfer ? 4 : adult ? 2 : 3);
            EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), operation == Operation::Upgrade ? 1 : 0);
            EXPECT_EQ(m_animals->GetAnimalReleased("Giraffe"), released + (operation == Operation::Release ? 1 : 0));
        }
}

// A model handed over twice (two taps on one animal), or never the
// species' own, stands for no animal: neither the count nor the tokens move.
TEST_F(AnimalServiceTest, RemovingOrUpgradingAModelTheSpeciesDoesNotHoldChangesNothing)
{
    m_animals->AddAnimal("Giraffe", 3);
    m_animals->AddAnimalTokens("Giraffe", 100);
    const int32_t adults = m_animals->GetAnimalCount("Giraffe");
    // The shared pointer keeps the model alive after its removal, so the same object can be handed
    // over again below.
    std::shared_ptr<EnclosedModel> first = m_animals->GetEnclosedModels("Giraffe").front();
    int removals = 0;
    m_animals->OnAnimalRemoved.Add([&](const std::string&, int32_t) { ++removals; });

    EXPECT_TRUE(m_animals->RemoveAnimal(first));
    EXPECT_FALSE(m_animals->RemoveAnimal(first)) << "removed already";
    // The model has the right species id, but it isn't the object the species holds. The match
    // goes by the object, not by the id.
    EXPECT_FALSE(m_animals->RemoveAnimal(std::make_shared<EnclosedModel>("Giraffe"))) << "never the species' own";
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), adults - 1);
    EXPECT_EQ(m_animals->GetSpeciesModel("Giraffe")->m_enclosedModels.size(), static_cast<size_t>(adults - 1));
    EXPECT_EQ(removals, 1);

    // The model left the species above, so the upgrade must stop before it spends tokens or adds a
    // mythical adult.
    m_animals->UpgradeAnimal(first);
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), 0);
    EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), 100);
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), adults - 1);
}
