// The inbox's invitations and news as the game shows them: over a scene the
// overlay opens on, with the repository's catalogue, on a device connected
// to the local back-end.
#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/StateComponent.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/PopupGameInviteView.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDetailPageController.h"
#include "overlay/social/MessageButtonComponent.h"
#include "overlay/social/SocialFixture.h"
#include "overlay/social/UserMessageService.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // Drives the inbox from a synced message to the player's answer. Connect has to run first,
    // since it registers the popup templates and fetches the service the other helpers use. A test
    // then calls Sync to fetch the messages, Display to present the first one, and taps a button
    // on the popup it gets back. The answer shows in m_done, which counts completions, and in
    // whether the overlay has opened on the game's detail page. The message button is tested
    // apart, without a back-end.
    class InboxHandlerTest : public ConnectionFlowFixture
    {
    protected:
        void TearDown() override
        {
            // The director's static state would otherwise carry over into the next test.
            OverlayLocalDirector::ResetStatics();
            ConnectionFlowFixture::TearDown();
        }

        // Connected online over a scene the overlay can open on, with the invitation's popups.
        void Connect()
        {
            ASSERT_TRUE(StartAndConnect());
            PopupGameInviteView::RegisterTemplate(PopupIdentifiers::k_popupGameInvite);
            PopupGameInviteView::RegisterTemplate(PopupIdentifiers::k_popupGameNews);
            LoadSceneUnderOverlay();
            m_inbox = GlobalDirector::Service<UserMessageService>();
        }

        // Returns the count handed to the callback, or -1 when no answer came, which matches no
        // expected count. The wait uses EXPECT because gtest's ASSERT macros need a function
        // returning void.
        int Sync()
        {
            std::optional<int> count;
            m_inbox->SyncMessages([&](int n) { count = n; });
            EXPECT_TRUE(StepUntil([&] { return count.has_value(); }));
            return count.value_or(-1);
        }

        // Shows the first message; its invitation popup once presented.
        PopupGameInviteView* Display()
        {
            // Starting from zero for each message lets a test tell one completion from two. The
            // callback captures this, not a local, because it runs after the answer, when Display
            // has long returned. A popup of another type gives null from the cast.
            m_done = 0;
            m_inbox->DisplayFirstMessage([this](int) { ++m_done; });
            return dynamic_cast<PopupGameInviteView*>(WaitForPopup());
        }

        // The game the overlay's detail page shows once it is open; empty when it did not open.
        std::string DetailPageGame()
        {
            // The overlay must be ready before it is asked for a page, and the page must be ready
            // and hold game data before its id is read. Once the wait succeeds, the same lookup
            // below needs no further null checks.
            const bool open = StepUntil([] {
                auto* overlay = Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>();
                auto* page = overlay && overlay->IsReady() ? dynamic_cast<GameDetailPageController*>(overlay->GetPageController(PageType::GameDetail))
                                                           : nullptr;
                return page && page->IsReady() && page->GetGameData();
            });
            if (!open) return "";
            auto* overlay = Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>();
            return dynamic_cast<GameDetailPageController*>(overlay->GetPageController(PageType::GameDetail))->GetGameData()->m_id;
        }

        void CloseOverlay()
        {
            auto* overlay = Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>();
            ASSERT_NE(overlay, nullptr);
            overlay->OnExitOverlay();
            // Closing may take several frames, so the overlay counts as closed once it no longer
            // shows.
            EXPECT_TRUE(StepUntil([] { return !OverlayLocalDirector::IsOverlayShowing(); }));
        }

        UserMessageService* m_inbox = nullptr;
        int m_done = 0;
    };

    TEST_F(InboxHandlerTest, AnInvitationShowsTheGameAndTheFriendsNameAsWrittenAndEitherAnswerCompletesOnce)
    {
        Connect();
        // With no news configured, the count of 1 expected from Sync below is the invitation
        // alone.
        m_backend->SetTitleData("Messages", "{}");
        const std::string me = m_login->GetPlayFabID();
        OtherPlayer eve([this](const std::function<bool()>& condition) { return StepUntil(condition); }, m_database, "eve");
        // The tags are part of the name. The popup's parsed text has to show them as typed, not
        // turn them into bold type.
        eve.PublishGlobalData(R"({"Profile": {"Name": "<b>Eve</b>"}})");
        ASSERT_TRUE(eve.Call("makeFriendRequest", R"({"friendID": ")" + me + R"("})"));
        auto* friends = GlobalDirector::Service<FriendsService>();
        std::optional<bool> accepted;
        friends->AcceptFriend(eve.m_playerID, [&](bool ok) { accepted = ok; });
        ASSERT_TRUE(StepUntil([&] { return accepted.has_value(); }));
        bool listed = false;
        // The friends' profiles are fetched before the first invitation is shown, as the popup
        // must name Eve by her profile name while the message carries just her player id.
        friends->RetrieveFriendsProfile([&](const auto&, const auto&) { listed = true; }, true);
        ASSERT_TRUE(StepUntil([&] { return listed; }));

        // "friendID" is the recipient, this device's player, while "Friend" inside the message is
        // the sender, Eve.
        const std::string invite = R"({"friendID": ")" + me + R"(", "message": {"Type": "Invite", "Game": "Murro", "Friend": ")" + eve.m_playerID +
                                   R"("}})";
        // Cancel comes first because Confirm leaves the overlay open. Both passes expect a count
        // of 1, so the first invitation must be gone before the second is sent.
        for (const char* answer : {"CancelButton", "ConfirmButton"})
        {
            SCOPED_TRACE(answer);
            ASSERT_TRUE(eve.Call("sendMessage", invite));
            ASSERT_EQ(Sync(), 1);
            PopupGameInviteView* popup = Display();
            ASSERT_NE(popup, nullptr) << "the invitation's own popup";
            EXPECT_EQ(popup->GetGameObject().GetName(), PopupIdentifiers::k_popupGameInvite);
            EXPECT_EQ(popup->BodyLabel()->GetParsedText(), "<b>Eve</b> invites you to play Murro!");
            EXPECT_EQ(popup->IconDownloader()->GetPictureID(), "Images/Games/Murro.png");
            Tap(popup, answer);
            // An invitation completes without waiting for the overlay to close, unlike the
            // confirmed news item in the next test.
            ASSERT_TRUE(StepUntil([&] { return m_done > 0; }));
            const bool confirmed = std::string(answer) == "ConfirmButton";
            EXPECT_EQ(OverlayLocalDirector::IsOverlayShowing(), confirmed);
            if (confirmed)
            {
                EXPECT_EQ(DetailPageGame(), "Murro");
            }
            // The extra frames give a second completion time to show up before the count is
            // checked.
            Step(30);
            EXPECT_EQ(m_done, 1) << "completed once";
            // The removal goes out once the queue file holds it.
            ASSERT_TRUE(StepUntil([&] { return m_scripts->QueuedScripts().empty(); }));
        }
    }

    TEST_F(InboxHandlerTest, ANewsItemOfAGameIsReadAtOnceWhenDeclinedAndOnceTheOverlayClosesWhenConfirmed)
    {
        Connect();
        // The two items differ only in their ids, so the list of read news at the end tells which
        // were read and in what order.
        m_backend->SetTitleData("Messages", R"({"n1": {"Type": "News", "Header": "H", "Body": "B", "Game": "Hive"},)"
                                            R"( "n2": {"Type": "News", "Header": "H", "Body": "B", "Game": "Hive"}})");
        ASSERT_EQ(Sync(), 2);

        PopupGameInviteView* popup = Display();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetGameObject().GetName(), PopupIdentifiers::k_popupGameNews);
        EXPECT_EQ(popup->IconDownloader()->GetPictureID(), "Images/Games/Hive.png");
        Tap(popup, "CancelButton");
        ASSERT_TRUE(StepUntil([&] { return m_done == 1; }));
        EXPECT_FALSE(OverlayLocalDirector::IsOverlayShowing());

        popup = Display();
        ASSERT_NE(popup, nullptr);
        Tap(popup, "ConfirmButton");
        // Waiting for the page first makes sure that the zero checked below is seen with the page
        // open, not before it appears.
        EXPECT_EQ(DetailPageGame(), "Hive");
        Step(30);
        EXPECT_EQ(m_done, 0) << "still reading the game's page";
        CloseOverlay();
        EXPECT_EQ(m_done, 1);
        // The second Display showed n2 because declining had already marked n1 as read.
        EXPECT_EQ(m_inbox->NewsRead(), (std::vector<std::string>{"n1", "n2"}));
    }

    class MessageButtonTest : public EngineFixture
    {
    };

    TEST_F(MessageButtonTest, TheButtonChecksWhenTheInboxIsEmptyAndOpensItOtherwise)
    {
        Platform::GameObject* object = Platform::GameObject::Create("MessageButton");
        auto* button = object->AddComponent<MessageButtonComponent>();
        auto* state = object->AddComponent<StateComponent>();
        auto* label = object->CreateChild("Amount")->AddComponent<Platform::UI::Label>();
        button->SetStateComponent(state);
        button->SetMessageAmountLabel(label);
        struct Case
        {
            int amount;
            const char* state;
            const char* label;
        };
        // The same button goes through all three amounts, so it has to switch from "inbox" to
        // "check" and back again. The label shows the number even at 0.
        for (const Case c : {Case{3, "inbox", "3"}, Case{0, "check", "0"}, Case{1, "inbox", "1"}})
        {
            button->Initialise(c.amount);
            EXPECT_EQ(state->GetCurrentState(), c.state) << c.amount;
            EXPECT_EQ(label->GetText(), c.label) << c.amount;
        }
    }
}
