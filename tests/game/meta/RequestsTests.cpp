/*
 * Drives the requests service in a park whose rules are running: which requests may stand open
 * together, how the petting invitation and a due sticker work through it, and which species the
 * buyer asks for at what price. The fixture writes every opened request to one list as "+type" and
 * every closed one as "-type", so a test can compare both the events and their order. Tests that
 * open requests fill the park past ten animals first, since nothing opens below that.
 */
#include "game/support/ParkFixture.h"

#include "framework/ui/PopupService.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/meta/RequestsService.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingService.h"
#include "game/model/VehicleService.h"
#include "support/PopupAnswers.h"

#include <gtest/gtest.h>

#include <set>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class RequestsTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            PopupService::ResetStatics();
            GamePopups::RegisterTemplates();
            PettingLocalDirector::RegisterScene();
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            StartRules<RequestsService, PettingService, VehicleService>();
            Read("{}");
            // Fetched only after StartRules has started the services. A test that runs SetUp again
            // gets the pointer of the new service here.
            m_requests = GlobalDirector::Service<RequestsService>();
            m_requests->OnNewRequest.Add([this](const std::string& type) { m_events.push_back("+" + type); });
            m_requests->OnRemovedRequest.Add([this](const std::string& type) { m_events.push_back("-" + type); });
        }

        // The new park's animals and more, up to the count.
        void FillPark(int32_t animals)
        {
            // Adds only the shortfall: FillPark(11) after FillPark(10) adds one Oryx. It can't
            // shrink a park, so asking for fewer animals than there are fails the assertion.
            const int32_t missing = animals - m_animals->GetTotalAnimalCount();
            if (missing > 0) m_animals->AddAnimal("Oryx", missing);
            ASSERT_EQ(m_animals->GetTotalAnimalCount(), animals);
        }

        RequestsService* m_requests = nullptr;
        // SetUp doesn't clear this list, so it grows through the whole test in the order the
        // events arrive.
        std::vector<std::string> m_events;
    };

    TEST_F(RequestsTest, RequestsOpenOnlyInAParkOfMoreThanTenAnimalsAndEachOnce)
    {
        FillPark(10);
        // Ten animals are still too few; the eleventh opens the requests.
        EXPECT_FALSE(m_requests->AddRequest("Petting"));
        FillPark(11);
        EXPECT_TRUE(m_requests->AddRequest("Petting"));
        EXPECT_FALSE(m_requests->AddRequest("Petting")) << "already open";
        // Removing a type that isn't open, or the same one twice, must raise no event. Three
        // removals therefore leave a single "-Petting".
        m_requests->RemoveRequest("Tourist");
        m_requests->RemoveRequest("Petting");
        m_requests->RemoveRequest("Petting");
        EXPECT_EQ(m_events, (std::vector<std::string>{"+Petting", "-Petting"}));
    }

    TEST_F(RequestsTest, EscapesAndBabiesShutOutEachOtherTheSaleAndTheTouristWhilePettingGoesWithAny)
    {
        FillPark(20);
        struct Case
        {
            const char* open;
            std::vector<std::pair<std::string, bool>> then;
        };
        // Within a row the requests are tried in order and the accepted ones stay open, so the
        // order matters. In the last row Petting lets Escape in, and it is then Escape that shuts
        // out Babies, Tourist and SellGenuine.
        const Case cases[] = {
            {"Escape", {{"Babies", false}, {"SellGenuine", false}, {"Tourist", false}, {"Petting", true}}},
            {"Babies", {{"Escape", false}, {"SellGenuine", false}, {"Tourist", false}, {"Petting", true}}},
            {"SellGenuine", {{"Tourist", true}, {"Escape", false}, {"Babies", false}, {"Petting", true}}},
            {"Tourist", {{"SellGenuine", true}, {"Escape", false}, {"Babies", false}, {"Petting", true}}},
            {"Petting", {{"Escape", true}, {"Babies", false}, {"Tourist", false}, {"SellGenuine", false}}},
        };
        for (const Case& c : cases)
        {
            // The loop walks a copy of the open requests, so removing one can't disturb the
            // iteration.
            for (const std::string& type : std::vector<std::string>(m_requests->GetCurrentRequests())) m_requests->RemoveRequest(type);
            ASSERT_TRUE(m_requests->AddRequest(c.open)) << c.open;
            for (const auto& [type, opens] : c.then) EXPECT_EQ(m_requests->AddRequest(type), opens) << c.open << " then " << type;
        }
    }

    TEST_F(RequestsTest, ThePettingInvitationOpensThePettingZooOnlyWhenAccepted)
    {
        Testing::PopupAnswers answers(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                                      [this](int frames) { Step(frames); });
        auto* scenes = GlobalDirector::Service<SceneService>();
        m_requests->ShowPettingRequest();
        ASSERT_TRUE(answers.Decline());
        // A scene that was wrongly requested needs some frames to become active. Checking at once
        // could pass too early.
        Step(10);
        EXPECT_NE(scenes->GetActiveScene(), PettingService::k_scenePetting);
        m_requests->ShowPettingRequest();
        ASSERT_TRUE(answers.Confirm());
        EXPECT_EQ(answers.SeenIDs(), (std::vector<std::string>{"PettingRequest", "PettingRequest"}));
        EXPECT_TRUE(StepUntil([&] { return scenes->GetActiveScene() == PettingService::k_scenePetting; }));
    }

    TEST_F(RequestsTest, ADueStickerOpensThePettingRequestAndPeelingItClosesIt)
    {
        FillPark(11);
        m_progress->SetTutorialCompleted();
        auto* petting = GlobalDirector::Service<PettingService>();
        // The test never calls AddRequest: the petting service opens the request itself once a
        // sticker is due, and closes it when the sticker is chosen.
        petting->ChooseNextAnimal();
        petting->Initialise();
        ASSERT_TRUE(petting->IsStickerReady());
        EXPECT_EQ(m_requests->GetCurrentRequests(), std::vector<std::string>{"Petting"});
        petting->ChooseSticker(0);
        EXPECT_TRUE(m_requests->GetCurrentRequests().empty());
        EXPECT_EQ(m_events, (std::vector<std::string>{"+Petting", "-Petting"}));
    }

    TEST_F(RequestsTest, TheBuyerAsksOnlyForDiscoveredSpeciesOfStandardVehiclesWithEnoughAwakeAdults)
    {
        struct Case
        {
            const char* enclosure;
            const char* species;
            int32_t adults;
            int32_t amount;
            const char* banned;
            bool offered;
        };
        // The first three rows vary adults against the amount: one adult can't serve an order for
        // two but can serve one. The fourth has adults to spare and fails only on the banned
        // enclosure.
        const Case cases[] = {
            {"Arctic", "Polarbear", 2, 2, "", true},
            {"Arctic", "Polarbear", 1, 2, "", false},
            {"Arctic", "Polarbear", 1, 1, "", true},
            {"Arctic", "Polarbear", 3, 2, "Arctic", false},
            {"Reef", "Dolphin", 2, 2, "", true},
            {"Meadow", "Ladybird", 5, 2, "", false}, // the tiny animals' vehicle
        };
        for (const Case& c : cases)
        {
            // Rebuilds the park by hand so that no enclosure or animal carries over to the next
            // case. The calls stay paired, because the framework's own SetUp precedes the first
            // and its TearDown follows the last.
            TearDown();
            SetUp();
            Open(c.enclosure);
            m_animals->AddAnimal(c.species, c.adults);
            std::set<std::string> offered;
            // One draw gives one species, so sixty are gathered in a set. An offered species has
            // to turn up at least once, a barred one not at all.
            for (int draw = 0; draw < 60; ++draw)
            {
                const std::string species = m_requests->GetSellableAnimal(c.amount, c.banned);
                if (species.empty()) continue;
                offered.insert(species);
                EXPECT_GE(m_animals->GetVisibleEnclosedModels(species).size(), static_cast<size_t>(c.amount)) << species;
            }
            EXPECT_EQ(offered.count(c.species) == 1, c.offered) << c.species << " x" << c.adults << " for " << c.amount;
        }
    }

    TEST_F(RequestsTest, APriceIsOneAndAHalfRescueTripsRoundedToEvenAndFiveTimesMoreForAMythicalSpecies)
    {
        // Halves go to the even neighbour: 123 * 1.5 = 184.5 becomes 184, while 125 * 1.5 = 187.5
        // becomes 188.
        const std::pair<int32_t, int32_t> prices[] = {{120, 180}, {123, 184}, {125, 188}, {0, 0}};
        for (const auto& [rescue, price] : prices) EXPECT_EQ(RequestsService::PricePerAnimal(rescue, 1.5f), price) << rescue;
        Open("Arctic");
        auto* vehicles = GlobalDirector::Service<VehicleService>();
        const int32_t each = RequestsService::PricePerAnimal(vehicles->GetRescueCost(*m_categories->GetCategoryData("Arctic")).m_value, 1.5f);
        // With a price of zero both rewards below would match without proving anything.
        ASSERT_GT(each, 0);
        EXPECT_EQ(m_requests->GetRealReward("Polarbear", 2), CoreFramework::CurrencyItem("credits", 2 * each));
        // Two animals at five times the price make ten times the single price.
        EXPECT_EQ(m_requests->GetRealReward("Polarbear+", 2), CoreFramework::CurrencyItem("credits", 10 * each));
    }
}
