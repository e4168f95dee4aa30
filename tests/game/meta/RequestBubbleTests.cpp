// The request bubbles of the enclosure scene and the park map as the game
// builds them, their taps, and the buyer's sale from its bubble to the
// credits in the bank.
#include "game/support/EnclosureFixture.h"

#include "framework/ui/PopupIdentifiers.h"
#include "game/meta/RequestsController.h"
#include "game/meta/RequestsService.h"
#include "game/meta/RequestsView.h"
#include "game/model/RewardService.h"
#include "game/model/VehicleService.h"
#include "game/world/MainLocalDirector.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

using namespace Murro;
using CoreFramework::GlobalDirector;
using Enclosure = Murro::EnclosureSceneController;

namespace
{
    // Runs in real scenes with the tutorial out of the way and two species in the park, so that
    // requests can be raised and answered without other dialogues. The helpers read the bubbles
    // from the scene's own view.
    class RequestBubbleTest : public Testing::EnclosureFixture
    {
    protected:
        // The templates are registered before any scene builds its request view. The service
        // pointer is fetched last, once the park is running.
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            RequestsView::RegisterTemplates();
            StartPark<RequestsService, VehicleService>();
            FinishTutorial();
            // The later steps too: no dialogue comes between a test and its popups.
            for (const char* step : {"Tutorial_Tracking", "Tutorial_TrackingEnd", "Tutorial_Tagging", "Tutorial_Counting", "Tutorial_Protecting",
                                     "Tutorial_Collection", "Tutorial_DNAEnclosure", "Tutorial_DNAIncubator", "Tutorial_DNADrilling"})
                m_encounters->SetEncountered(step);
            // Each species is added while its own enclosure is the one just opened. The animals
            // give the buyer something to ask for, and the polar bear is also the one the escape
            // case names.
            for (const auto& [enclosure, species] : std::vector<std::pair<std::string, std::string>>{{"Savanna", "Giraffe"}, {"Arctic", "Polarbear"}})
            {
                Open(enclosure);
                m_animals->AddAnimal(species, 6);
            }
            m_requests = GlobalDirector::Service<RequestsService>();
        }

        // Looks the view up through the scene's director on each call, so it follows a scene
        // change. Null means that there is no director, no controller or no view of this type yet.
        RequestsView* View() const
        {
            EnclosureLocalDirector* director = Director();
            RequestsController* controller = director ? director->GetRequestsController() : nullptr;
            return controller ? dynamic_cast<RequestsView*>(controller->GetView()) : nullptr;
        }

        // The bubbles shown, by slot: the type of each slot's live bubble, "" for a free one.
        static std::vector<std::string> Slots(const RequestsView& view)
        {
            // One entry per holder, in holder order, so the position of a name is its slot.
            std::vector<std::string> slots;
            for (const auto& holder : view.RequestHolders())
            {
                // A removed bubble can remain a child until the frame ends. Skipping those that
                // are no longer alive makes its slot read as free at once.
                std::string shown;
                for (const auto& child : holder.Get()->Children())
                    if (child->IsAlive()) shown = child->GetName();
                slots.push_back(shown);
            }
            return slots;
        }

        // Finds the bubble by its object's name, which is the request type. Without a match
        // nothing is pressed, and the caller notices when no popup appears.
        static void Tap(const RequestsView& view, const std::string& type)
        {
            for (Platform::UI::Button* bubble : view.Requests())
                if (bubble->GetGameObject().GetName() == type) bubble->Press();
        }

        RequestsService* m_requests = nullptr;
    };

    TEST_F(RequestBubbleTest, TheBubblesFollowTheOpenRequestsAndAClosedOnesSlotIsFreeInTheSameFrame)
    {
        // Added before the scene is entered, so this bubble can only come from the view drawing
        // the open requests as it starts.
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestTourist));
        Enter("Savanna");
        RequestsView* view = View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Slots(*view), (std::vector<std::string>{"Tourist", "", ""})) << "drawn on entry";
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestSell));
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestPetting));
        EXPECT_EQ(Slots(*view), (std::vector<std::string>{"Tourist", "SellGenuine", "Petting"}));
        // Removed and added again with no frame between. The old bubble may still be waiting for
        // its destruction, yet the new one has to take the first slot.
        m_requests->RemoveRequest(RequestsService::k_requestTourist);
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestTourist));
        EXPECT_EQ(Slots(*view), (std::vector<std::string>{"Tourist", "SellGenuine", "Petting"}));
        // The tappable buttons must agree with the slots: three, without the removed one lingering
        // as a fourth.
        EXPECT_EQ(view->Requests().size(), 3u);
        // After the frames in which the old bubble is destroyed, the new one must still be there.
        Step(2);
        EXPECT_EQ(Slots(*view), (std::vector<std::string>{"Tourist", "SellGenuine", "Petting"}));
    }

    // Taps each type in turn and checks which popup comes and whether the request stays open
    // behind it.
    TEST_F(RequestBubbleTest, ATappedBubbleShowsItsRequestsPopupAndOnlyTheSaleCloses)
    {
        Enter("Savanna");
        AnswerAll(); // the park's ranking story
        RequestsView* view = View();
        ASSERT_NE(view, nullptr);
        // The escape request is about a particular animal, which has to be set before its bubble
        // is tapped.
        Enclosure::s_escapedAnimalID = "Polarbear";
        struct Case
        {
            const char* type;
            const char* popup;
            bool staysOpen;
            bool question;
        };
        // staysOpen says whether the request survives the tap, and question whether the popup is
        // closed by declining or by confirming. Only the sale is used up by being shown.
        const Case cases[] = {
            {"Tourist", "TouristRequest", true, false},
            {"Escape", "EscapedRequest", true, false},
            {"Petting", "PettingRequest", true, true},
            {"SellGenuine", "SellRequest", false, true},
        };
        for (const Case& c : cases)
        {
            // Loops over a copy, because removing a request changes the list that is being walked.
            for (const std::string& type : std::vector<std::string>(m_requests->GetCurrentRequests())) m_requests->RemoveRequest(type);
            ASSERT_TRUE(m_requests->AddRequest(c.type)) << c.type;
            Tap(*view, c.type);
            EXPECT_EQ(m_answers->FrontID(), c.popup) << c.type;
            const bool open = !m_requests->GetCurrentRequests().empty();
            EXPECT_EQ(open, c.staysOpen) << c.type;
            // The bubble must follow the request at once, so a used sale leaves no button that
            // could be pressed again.
            EXPECT_EQ(view->Requests().size(), c.staysOpen ? 1u : 0u) << c.type;
            // Declining the questions closes them without accepting, so no case changes the park
            // for the next one.
            ASSERT_TRUE(c.question ? m_answers->Decline() : m_answers->Confirm()) << c.type;
        }
        // Raised on the event directly, since no bubble carries these types.
        view->OnRequestTapped.Invoke("Xmas");
        view->OnRequestTapped.Invoke("");
        Step(5);
        EXPECT_TRUE(m_answers->None()) << "other types are ignored";
    }

    TEST_F(RequestBubbleTest, TheParkMapShowsTheBubblesToo)
    {
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestPetting));
        GlobalDirector::Service<CoreFramework::SceneService>()->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu);
        // Searches anew on each call and gives 0 while the map's director, controller or view is
        // not there, so it can be polled while the scene loads.
        auto bubbles = [] {
            auto* director = Platform::SceneManager::FindObjectOfType<MainLocalDirector>();
            RequestsController* controller = director ? director->GetRequestsController() : nullptr;
            auto* view = controller ? dynamic_cast<RequestsView*>(controller->GetView()) : nullptr;
            return view ? view->Requests().size() : size_t{0};
        };
        // The request was made before the switch, so the first bubble shows that the map draws
        // what is already open; the second request then checks that it follows changes.
        ASSERT_TRUE(StepUntil([&] { return bubbles() == 1; }, 10.0));
        ASSERT_TRUE(m_requests->AddRequest(RequestsService::k_requestSell));
        EXPECT_TRUE(StepUntil([&] { return bubbles() == 2; }, 2.0));
    }

    TEST_F(RequestBubbleTest, AnAcceptedSaleBanksItsCreditsWithTheSaleAndThePopupOnlyShowsThem)
    {
        // Declined: nothing changes.
        const int32_t animals = m_animals->GetTotalAnimalCount();
        const int32_t credits = m_bank->GetBalance("credits");
        m_requests->ShowGenuineRequest();
        ASSERT_EQ(m_answers->FrontID(), CoreFramework::PopupIdentifiers::k_sellRequest);
        ASSERT_TRUE(m_answers->Decline());
        EXPECT_EQ(m_animals->GetTotalAnimalCount(), animals);
        EXPECT_EQ(m_bank->GetBalance("credits"), credits);

        m_requests->ShowGenuineRequest();
        ASSERT_TRUE(m_answers->Confirm());
        // The buyer may take one animal or two, so the number is worked out from the count before
        // and after.
        const int32_t sold = animals - m_animals->GetTotalAnimalCount();
        EXPECT_TRUE(sold == 1 || sold == 2) << sold;
        const int32_t paid = m_bank->GetBalance("credits") - credits;
        EXPECT_GT(paid, 0) << "in the bank before any popup closed";
        // The whole payment is banked and pending at once: the money is already the player's,
        // while the displays wait for the reward to be shown.
        EXPECT_EQ(m_bank->GetPendingBalance("credits"), paid) << "held back from the displays";
        EXPECT_EQ(EventCount("request_success"), 1);
        auto* rewards = GlobalDirector::Service<RewardService>();
        // The reward may still be waiting for its scene or already be on screen, so either is
        // accepted here.
        EXPECT_TRUE(rewards->HasPendingReward() || !m_answers->None());

        // The species' enclosure shows the reward; closing it adds nothing more.
        ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == "Reward"; }, 10.0));
        ASSERT_NE(Scene(), nullptr);
        ASSERT_TRUE(m_answers->Confirm());
        // The pending amount falls to zero once the displays have caught up, which takes frames
        // after the popup closes.
        ASSERT_TRUE(StepUntil([this] { return m_bank->GetPendingBalance("credits") == 0; }, 10.0));
        // The same total as right after the sale, so showing the reward has not paid it a second
        // time.
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + paid);
    }
}
