// The park moments on a park past its tutorial with its four land
// enclosures inhabited: the timer, the moments that shut each other out,
// the hiding places, the babies' hunt, the rewards and the cooldowns.
#include "game/support/EnclosureFixture.h"

#include "framework/ui/PopupIdentifiers.h"
#include "game/meta/MomentsService.h"
#include "game/meta/RequestsService.h"
#include "game/model/CategoryData.h"
#include "game/model/VehicleService.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/VisitorService.h"
#include "overlay/social/MetricsService.h"

#include <gtest/gtest.h>

#include <set>

using namespace Murro;
using CoreFramework::GlobalDirector;
using Enclosure = Murro::EnclosureSceneController;

namespace
{
    // The land enclosures the moments hide characters in, with one species each.
    const std::vector<std::pair<std::string, std::string>> k_enclosures = {
        {"Savanna", "Giraffe"}, {"Himalaya", "Wildyak"}, {"Arctic", "Polarbear"}, {"Islands", "Quokka"}};

    // Moments are random and run on timers, so the fixture puts them all on cooldown and lets a
    // test ready the ones it wants. Most tests start a moment directly through Trigger; one waits
    // for the service's own timer.
    class MomentsTest : public Testing::EnclosureFixture
    {
    protected:
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            Prepare(true);
        }

        // Kept apart from SetUp so that the new park's fixture can stop after the services have
        // started. In that case Services isn't called here, and the caller has to do it.
        void Prepare(bool finished)
        {
            StartPark<MomentsService, RequestsService, VehicleService>();
            if (!finished) return;
            FinishTutorial();
            // The later steps too: no dialogue comes between a test and its popups.
            for (const char* step : {"Tutorial_Tracking", "Tutorial_TrackingEnd", "Tutorial_Tagging", "Tutorial_Counting", "Tutorial_Protecting",
                                     "Tutorial_Collection", "Tutorial_DNAEnclosure", "Tutorial_DNAIncubator", "Tutorial_DNADrilling"})
                m_encounters->SetEncountered(step);
            for (const auto& [enclosure, species] : k_enclosures)
            {
                // The enclosure is opened before its animals are added. Three of one species leave
                // it inhabited when one of them escapes, and make it plain which enclosure an
                // escaped animal came from.
                Open(enclosure);
                m_animals->AddAnimal(species, 3);
            }
            Services();
        }

        // The pointers are null until this has run, so it must follow StartPark and come before
        // any helper that uses the moments or the requests.
        void Services()
        {
            m_moments = GlobalDirector::Service<MomentsService>();
            m_requests = GlobalDirector::Service<RequestsService>();
            // Every moment cools down: a test readies those it needs.
            for (auto& [id, moment] : m_moments->Moments()) moment.m_lastTriggered = Platform::Time::Now();
        }

        // A moment may start once its timer has passed since it was last triggered. The earliest
        // possible date together with a timer of zero makes it ready now, and ready again straight
        // after it has run. The lookup with at() fails on an unknown ID and doesn't quietly add a
        // moment that nobody draws.
        void Ready(const std::string& momentID)
        {
            m_moments->Moments().at(momentID).m_lastTriggered = Platform::DateTime::MinValue();
            m_moments->Moments().at(momentID).m_timer = Platform::TimeSpan::Zero();
        }

        bool IsOpen(const std::string& type) const
        {
            const auto& open = m_requests->GetCurrentRequests();
            return std::find(open.begin(), open.end(), type) != open.end();
        }

        // Frames of 1/60 s until the request opens, in seconds; -1 when it does not within the limit.
        double SecondsUntilOpen(const std::string& type, double limit)
        {
            // The check comes before the step, so a request that is already open gives 0, and one
            // that opens during the 3600th step gives 3600 / 60 = 60.0. The -1 for a missed limit
            // falls below the lower bounds in the tests and fails them.
            for (int frames = 0; frames < static_cast<int>(limit * 60); ++frames)
            {
                if (IsOpen(type)) return frames / 60.0;
                Step();
            }
            return -1;
        }

        void CloseAll()
        {
            // Walks over a copy of the list, because removing a request changes the list the
            // service hands out. The hiding places are static and separate from the requests, so
            // the next two lines clear them too; otherwise the last escape or tourist would show
            // in the next case.
            for (const std::string& type : std::vector<std::string>(m_requests->GetCurrentRequests())) m_requests->RemoveRequest(type);
            Enclosure::ResetStatics();
            VisitorService::s_touristEnclosureID.clear();
        }

        int32_t Balance(const std::string& currency) const { return m_bank->GetBalance(currency); }
        // Every currency a find may pay, as banked or as the counters show it.
        int64_t Total(bool shown = false) const
        {
            // A find pays in a currency drawn at random. Adding up all three lets a test see that
            // something was paid without knowing which one it was.
            int64_t total = 0;
            for (const char* currency : {"credits", "food", "premium"})
                total += shown ? m_bank->GetVirtualBalance(currency) : m_bank->GetBalance(currency);
            return total;
        }

        MomentsService* m_moments = nullptr;
        RequestsService* m_requests = nullptr;
    };

    TEST_F(MomentsTest, TheFirstMomentComesAfterSixtyToEightySecondsAndTheNextEveryThreeToFiveMinutes)
    {
        // With the others cooling down this is the one moment that can be drawn, so the time
        // measured is the service's wait and not the luck of the draw.
        Ready(MomentsService::k_momentSell);
        // The limit lies above the longest wait allowed, so a late moment is measured and reported
        // as too late instead of just missing. The bounds leave a little slack for the frames
        // around the timer's start and end.
        const double first = SecondsUntilOpen(MomentsService::k_momentSell, 90);
        EXPECT_GE(first, 59.0);
        EXPECT_LE(first, 80.1);
        // Closes the request, as the next wait would otherwise find it open and return 0 at once.
        m_requests->RemoveRequest(MomentsService::k_momentSell);
        const double next = SecondsUntilOpen(MomentsService::k_momentSell, 320);
        EXPECT_GE(next, 179.9);
        EXPECT_LE(next, 300.1);
    }

    // The same moment is asked for twice, ready and then cooling down, so the empty answer can
    // come from the cooldown alone.
    TEST_F(MomentsTest, NothingIsDrawnWhenEveryMomentCoolsDown)
    {
        Ready(MomentsService::k_momentTourist);
        EXPECT_EQ(m_moments->GetNextMomentID(), MomentsService::k_momentTourist);
        MomentModel& tourist = m_moments->Moments().at(MomentsService::k_momentTourist);
        tourist.m_lastTriggered = Platform::Time::Now();
        // Triggered just now with 900 s to wait. Both values are needed: with the zero timer left
        // by Ready, the moment would be free again immediately.
        tourist.m_timer = Platform::TimeSpan::FromSeconds(900);
        EXPECT_EQ(m_moments->GetNextMomentID(), "");
    }

    class NewParkMomentsTest : public MomentsTest
    {
    protected:
        void SetUp() override
        {
            // Calls the enclosure fixture directly and passes over MomentsTest::SetUp, which would
            // finish the tutorial and fill the enclosures.
            EnclosureFixture::SetUp();
            Prepare(false);
            Services();
        }
    };

    TEST_F(NewParkMomentsTest, ANewParkHasNoMoments)
    {
        // The moment itself is ready, so what holds it back is the state of the park.
        Ready(MomentsService::k_momentTourist);
        EXPECT_EQ(m_moments->GetNextMomentID(), "");
    }

    TEST_F(MomentsTest, AnEscapeShutsOutTheOtherMomentsAndTheyShutOutTheEscape)
    {
        // Gives the babies' moment someone to scatter, without which its row with nothing open
        // couldn't start.
        m_animals->AddBaby("Wildyak");
        struct Case
        {
            const char* open;
            const char* then;
            bool starts;
        };
        // The first row of four proves that each moment can start on its own, so a later refusal
        // comes from what is open. An escape and any other moment exclude each other in both
        // directions. The rest isn't all or nothing: a tourist leaves room for the sale, while the
        // babies' hunt keeps the tourist out.
        const Case cases[] = {
            {nullptr, "Escape", true},         {nullptr, "Babies", true},       {nullptr, "Tourist", true},   {nullptr, "SellGenuine", true},
            {"Escape", "Tourist", false},      {"Escape", "SellGenuine", false}, {"Escape", "Babies", false},
            {"Tourist", "Escape", false},      {"SellGenuine", "Escape", false}, {"Babies", "Escape", false},
            {"Tourist", "SellGenuine", true},  {"Babies", "Tourist", false},
        };
        for (const Case& c : cases)
        {
            // Clears what the row before may have started, which would otherwise decide this row.
            CloseAll();
            if (c.open)
            {
                // Opens the request alone, without starting the moment behind it. The open request
                // is enough to shut the others out.
                ASSERT_TRUE(m_requests->AddRequest(c.open)) << c.open;
            }
            EXPECT_EQ(m_moments->Trigger(c.then), c.starts) << (c.open ? c.open : "nothing") << " open, then " << c.then;
        }
    }

    TEST_F(MomentsTest, NoCharacterHidesInTheEnclosureOnScreen)
    {
        Enter("Savanna");
        const std::vector<std::string> candidates = m_moments->GetCandidateEnclosures();
        // Compared as sets, since the order of the candidates carries no meaning.
        EXPECT_EQ(std::set<std::string>(candidates.begin(), candidates.end()), (std::set<std::string>{"Himalaya", "Arctic", "Islands"}));
        // The hiding place is drawn anew each time, so one round could miss the enclosure on
        // screen by chance. Twenty rounds make that unlikely.
        for (int round = 0; round < 20; ++round)
        {
            CloseAll();
            ASSERT_TRUE(m_moments->Trigger(MomentsService::k_momentTourist));
            EXPECT_NE(VisitorService::s_touristEnclosureID, "Savanna");
            EXPECT_NE(VisitorService::s_touristEnclosureID, "");
            // Needed between the two triggers as well: an open tourist would keep the escape from
            // starting.
            CloseAll();
            ASSERT_TRUE(m_moments->Trigger(MomentsService::k_momentEscape));
            EXPECT_NE(Enclosure::s_escapedEnclosureID, "Savanna");
            // The giraffe is the species placed in the savanna, so this looks at where the animal
            // came from, while the check above looks at where it hides.
            EXPECT_NE(Enclosure::s_escapedAnimalID, "Giraffe") << "the escaped animal comes from another enclosure";
        }
    }

    TEST_F(MomentsTest, TheEscapedAnimalShowsInItsHidingPlaceAndATapThereFindsIt)
    {
        ASSERT_TRUE(m_moments->Trigger(MomentsService::k_momentEscape));
        // Copied before the enclosure is entered, because finding the animal clears these statics
        // and they are still wanted for the messages.
        const std::string hiding = Enclosure::s_escapedEnclosureID;
        const std::string species = Enclosure::s_escapedAnimalID;
        Enclosure* scene = Enter(hiding);
        ASSERT_NE(scene, nullptr);
        AnswerAll(); // the park's ranking story
        std::shared_ptr<EnclosedController> escaped;
        // The scene's extras are of several kinds. The cast gives null for those that aren't
        // enclosed animals, so the loop keeps the one that is.
        for (const auto& extra : scene->Extras())
            if (auto adult = std::dynamic_pointer_cast<EnclosedController>(extra)) escaped = adult;
        ASSERT_NE(escaped, nullptr) << species << " hidden in " << hiding;
        const int32_t before = EventCount("escaped_found");
        // Raises the event that a tap on the animal would raise, with the animal itself as the
        // sender.
        escaped->OnAnimalSelected.Invoke(escaped.get(), {});
        EXPECT_FALSE(IsOpen(MomentsService::k_momentEscape));
        EXPECT_EQ(Enclosure::s_escapedAnimalID, "");
        EXPECT_EQ(EventCount("escaped_found"), before + 1);
        // The popups from entering the scene were answered above, so the one in front now is the
        // one the find has brought.
        EXPECT_EQ(m_answers->FrontID(), CoreFramework::PopupIdentifiers::k_escapedFound);
    }

    TEST_F(MomentsTest, EveryScatteredBabyMustBeFoundOnceBeforeTheHuntPays)
    {
        // All five belong to the Himalaya, which makes it the enclosure they escape from and
        // leaves the other three as places to hide.
        for (int baby = 0; baby < 5; ++baby) m_animals->AddBaby("Wildyak");
        ASSERT_TRUE(m_moments->Trigger(MomentsService::k_momentBabies));
        EXPECT_EQ(Enclosure::s_babiesEscapedFrom, "Himalaya");
        EXPECT_EQ(Enclosure::s_babiesEscapedTarget, 5);
        // Three enclosures remain: the babies go to two of them.
        std::vector<std::pair<std::string, std::string>> hidden;
        // The hiding places are copied into a flat list first, since the finds below empty the map
        // that holds them.
        for (const auto& [enclosure, babies] : Enclosure::s_escapedBabies)
        {
            EXPECT_TRUE(enclosure == "Savanna" || enclosure == "Arctic" || enclosure == "Islands") << enclosure;
            for (const std::string& baby : babies) hidden.emplace_back(enclosure, baby);
        }
        EXPECT_LE(Enclosure::s_escapedBabies.size(), 2u);
        // Five entries for five babies: none was lost or hidden twice when they were spread over
        // the enclosures.
        ASSERT_EQ(hidden.size(), 5u);

        const int32_t credits = Balance("credits"), food = Balance("food"), premium = Balance("premium");
        for (size_t found = 0; found < hidden.size(); ++found)
        {
            Enclosure::OnEscapedBabyTapped.Invoke(hidden[found].first, hidden[found].second);
            // The last find ends the hunt, so the checks for a hunt still running don't apply to
            // it. Its results are checked after the loop.
            if (found + 1 == hidden.size()) break;
            // One never hidden counts for nothing.
            Enclosure::OnEscapedBabyTapped.Invoke("Reef", "Dolphin");
            // Read after the stray tap, so it shows both effects: the real find added one and the
            // other added none. In the first round that is 1.
            EXPECT_EQ(Enclosure::s_babiesEscapedFound, static_cast<int>(found + 1));
            EXPECT_TRUE(IsOpen(MomentsService::k_momentBabies));
            EXPECT_EQ(EventCount("babies_found"), 0);
        }
        EXPECT_FALSE(IsOpen(MomentsService::k_momentBabies));
        EXPECT_EQ(EventCount("babies_found"), 1);
        EXPECT_EQ(Enclosure::s_babiesEscapedTarget, 0);
        EXPECT_TRUE(Enclosure::s_escapedBabies.empty());
        Enclosure::OnEscapedBabyTapped.Invoke(hidden[0].first, hidden[0].second);
        EXPECT_EQ(EventCount("babies_found"), 1) << "the hunt is over";
        ASSERT_EQ(m_answers->FrontID(), CoreFramework::PopupIdentifiers::k_babiesFound);
        ASSERT_TRUE(m_answers->Confirm());
        Step(5);
        // One currency is paid and the other two differences are 0, so the sum is the amount
        // itself: 2000 credits, 100 food or 2 premium.
        const int32_t paid = (Balance("credits") - credits) + (Balance("food") - food) + (Balance("premium") - premium);
        EXPECT_TRUE(paid == 2000 || paid == 100 || paid == 2) << paid;
    }

    TEST_F(MomentsTest, TheRewardScalesWithTheWholeParksEnclosuresButPremium)
    {
        // Also while one of them is on screen.
        EnclosureLocalDirector::s_categoryID = "Savanna";
        // The director is told of the scene by hand, without loading it. The amounts must still
        // count the whole park's enclosures and not just the one on screen.
        m_moments->OnSceneChanged(MomentsService::k_enclosureScene);
        std::map<std::string, std::set<int32_t>> drawn;
        // Enough draws for each of the three currencies to turn up. The comparison needs all of
        // them, and a set with a second amount in it would show that the reward varies from draw
        // to draw.
        for (int draw = 0; draw < 300; ++draw)
        {
            const CoreFramework::CurrencyItem reward = m_moments->GetHideAndSeekReward();
            drawn[reward.m_currencyID].insert(reward.m_value);
        }
        const std::map<std::string, std::set<int32_t>> expected = {{"credits", {2000}}, {"food", {100}}, {"premium", {2}}};
        EXPECT_EQ(drawn, expected);
    }

    TEST_F(MomentsTest, AFoundTouristPaysOnceAndComesBackOnlyAfterFifteenMinutes)
    {
        Ready(MomentsService::k_momentTourist);
        // Ready has set the timer to zero, so the cooldown of 15 x 60 = 900 s is put back before
        // the moment is started.
        m_moments->Moments().at(MomentsService::k_momentTourist).m_timer = Platform::TimeSpan::FromSeconds(900);
        ASSERT_TRUE(m_moments->Trigger(MomentsService::k_momentTourist));
        ASSERT_FALSE(VisitorService::s_touristEnclosureID.empty());
        const int64_t before = Total();
        VisitorService::OnTouristFound.Invoke();
        // The second call stands for a second tap on the same tourist. The single event and the
        // total at the end show that it paid nothing.
        VisitorService::OnTouristFound.Invoke();
        EXPECT_EQ(EventCount("tourist_found"), 1);
        // The find is over when it is made: a game closed during its popup keeps the reward.
        const int64_t banked = Total() - before;
        EXPECT_GT(banked, 0) << "banked before the popup shows";
        // The bank keeps two figures: the balance, which already holds the reward, and the one the
        // counters show, which catches up once the popup is confirmed.
        EXPECT_EQ(Total(true), before) << "the counters wait for the popup's flight";
        EXPECT_EQ(VisitorService::s_touristEnclosureID, "");
        EXPECT_FALSE(IsOpen(MomentsService::k_momentTourist));
        // A reference to the service's own model, so the two checks below see the same moment as
        // time moves on.
        const MomentModel& tourist = m_moments->Moments().at(MomentsService::k_momentTourist);
        // Tries both sides of the limit: 899 s is too early, and at exactly 900 s the tourist may
        // come again.
        Advance(Platform::TimeSpan::FromSeconds(899));
        EXPECT_FALSE(tourist.CanTrigger());
        Advance(Platform::TimeSpan::FromSeconds(1));
        EXPECT_TRUE(tourist.CanTrigger());
        ASSERT_EQ(m_answers->FrontID(), CoreFramework::PopupIdentifiers::k_touristFound);
        ASSERT_TRUE(m_answers->Confirm());
        EXPECT_TRUE(m_answers->None());
        // The reward flies to the counters after the popup has closed, so the shown total is
        // waited for and not read at once.
        ASSERT_TRUE(StepUntil([&] { return Total(true) == before + banked; }, 5.0)) << "shown once it landed";
        EXPECT_EQ(Total(), before + banked) << "once";
    }
}
