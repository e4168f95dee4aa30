// The friends page and a friend's profile page, beside other players of
// the same back-end: codes typed and sent, requests answered, the code
// shared, friends invited, challenged and removed.
#include "overlay/social/SocialPagesFixture.h"

#include "framework/ui/StateComponent.h"
#include "overlay/social/FriendProfilePageController.h"
#include "overlay/social/FriendProfilePageView.h"
#include "overlay/social/FriendsPageController.h"
#include "overlay/social/FriendsPageView.h"
#include "overlay/social/MultiplayerService.h"
#include "overlay/social/ProfileItem.h"
#include "overlay/social/ProfileStates.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cstdlib>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // Shared by the tests of both pages: it opens the friends page, reads its cards and sends
    // codes through the same controls a player presses, so that results can be compared as plain
    // strings and counts. Each test built on it calls Connect before it opens a page.
    class FriendsPageTest : public SocialPagesTest
    {
    protected:
        FriendsPageController* OpenFriends() { return Open<FriendsPageController>(PageType::Friends); }
        static FriendsPageView* View(PageController* page) { return ViewOf<FriendsPageView>(page); }

        // The cards' names, as shown.
        static std::vector<std::string> Names(FriendsPageView* view)
        {
            std::vector<std::string> names;
            // One string carries both name and state, so a single comparison checks the number,
            // the order and the state of the cards: a request sent to Eve reads "Eve:pending".
            for (ProfileItem* item : view->FriendItems()) names.push_back(item->DisplayNameLabel()->GetParsedText() + ":" + item->State()->GetCurrentState());
            return names;
        }

        // Types a code into the add-friend panel's field and sends it.
        void SendCode(FriendsPageView* view, const std::string& code)
        {
            // The field sits in a panel that has to be opened first. If the assertion after this
            // press fails, it leaves only this helper and not the test that called it, so the test
            // goes on with its own checks.
            Press(view->GetGameObject().FindDeep("OpenFriendCodeButton"));
            ASSERT_TRUE(view->FriendCodePanel()->IsActiveSelf());
            Type(view->GetInputField(), code);
            Press(&view->AddFriendButton()->GetGameObject());
        }

        // The popup's body as the player reads it.
        static std::string Body(PopupView* popup) { return popup && popup->BodyLabel() ? popup->BodyLabel()->GetParsedText() : std::string(); }

        // This is a running total, and the tests compare it with an absolute number, so a call
        // made by an earlier step of the same test counts too.
        int Calls(const char* function) const { return m_backend->CallCount(Platform::LocalBackend::FunctionCallName(function)); }
    };

    // One key press must undo one layer. The first Escape takes only the panel and the second
    // takes the overlay under it; if one press closed both, the check that the overlay still shows
    // would fail.
    TEST_F(FriendsPageTest, TheBackKeyClosesTheAddFriendPanelThenTheOverlay)
    {
        Connect();
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        Press(view->GetGameObject().FindDeep("OpenFriendCodeButton"));
        ASSERT_TRUE(view->FriendCodePanel()->IsActiveSelf());
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        // The injected key is acted on while frames run, so some have to pass before the panel is
        // looked at and before the second press is injected.
        Step(2);
        EXPECT_FALSE(view->FriendCodePanel()->IsActiveSelf());
        EXPECT_TRUE(OverlayLocalDirector::IsOverlayShowing()) << "the page stays";
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        EXPECT_TRUE(StepUntil([] { return !OverlayLocalDirector::IsOverlayShowing(); }));
    }

    // Each row starts from an empty field and goes in one character per frame, so the cleaning
    // works again and again on text that is already cleaned and grouped. The first row must end up
    // the same as when the friend code test cleans it in one go.
    TEST_F(FriendsPageTest, TypingCleansTheCodeAsItComesAndOnlyACompleteOneCanBeSent)
    {
        Connect();
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->FriendCodeText()->GetText(), FriendsService::FormatFriendCode(m_login->GetPlayFabID()));
        struct Case
        {
            const char* typed;
            const char* shown;
            bool complete;
        };
        // In the first row the dash stays and counts as a character, g, h, j and k are dropped, i
        // and l become 1, and o and q become 0. That leaves eleven characters, ABCD-EF1100, too
        // few to send. The second row has all sixteen, and the third row's fourteen are enough as
        // well. In the last row the angle brackets stay, which gives the check after the loop a
        // tag to show.
        const Case cases[] = {
            {"abcd-efgh ijkl oq", "ABCD -EF1 100", false},
            {"fd a16 335a c5 5fc2c", "FDA1 6335 AC55 FC2C", true},
            {"12345678901234", "1234 5678 9012 34", true},
            {"<b>12", "<B>1 2", false},
        };
        Platform::UI::InputField* field = view->GetInputField();
        Press(view->GetGameObject().FindDeep("OpenFriendCodeButton"));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.typed);
            // Without this the characters of the new row would be added to the code left by the
            // row before.
            view->SetInputText("");
            // Injected text goes to the field that has the focus, hence the check right after this
            // line.
            field->ActivateInputField();
            ASSERT_TRUE(field->IsFocused());
            // A keyboard's pace: every character is cleaned as it comes, the caret stays at the end.
            for (const char* at = c.typed; *at; ++at)
            {
                Platform::Input::InjectText(std::string(1, *at));
                Step();
                // Grouping can add more than was typed: with "ABCD" in the field, typing the dash
                // makes it "ABCD -", two characters longer. The caret has to move from 4 to 6, or
                // the next character would land inside the code.
                ASSERT_EQ(field->CaretPosition(), Platform::UI::InputField::CharacterCount(field->GetText())) << field->GetText();
                ASSERT_EQ(field->SelectionEnd(), field->CaretPosition());
            }
            EXPECT_EQ(field->GetText(), c.shown);
            EXPECT_EQ(view->AddFriendButton()->Interactable(), c.complete);
        }
        EXPECT_FALSE(field->GetTextComponent()->IsRichText()) << "a typed tag shows as typed";
    }

    // All four rows use the same page and back-end, so their order counts: the last is refused
    // only because the first has already sent Eve a request. Whatever the answer, confirming the
    // popup must leave the field empty and the panel closed, which lets the next row open it
    // again.
    TEST_F(FriendsPageTest, ACodeSendsARequestAndARefusedOneSaysSoAlsoOffline)
    {
        Connect();
        auto eve = Player("eve", "Eve");
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        std::string lowered = FriendsService::FormatFriendCode(eve->m_playerID);
        // std::tolower is defined only for EOF and values that fit an unsigned char, so the
        // character is converted first; a negative char passed straight in would be undefined
        // behaviour.
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        struct Case
        {
            const char* name;
            std::string code;
            const char* header;
        };
        const Case cases[] = {
            {"another player, typed in lower case", lowered, "AddedFriendHeader"},
            {"a player nobody is", "0000 1111 2222 3333", "ErrorHeader"},
            {"the player's own code", FriendsService::FormatFriendCode(m_login->GetPlayFabID()), "ErrorHeader"},
            {"a request already sent", lowered, "ErrorHeader"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SendCode(view, c.code);
            PopupView* popup = WaitForPopup();
            ExpectPopup(popup, c.header);
            Tap(popup, "ConfirmButton");
            EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
            EXPECT_EQ(view->GetInputField()->GetText(), "");
            EXPECT_FALSE(view->FriendCodePanel()->IsActiveSelf());
        }
        // Exactly one entry is expected, so neither the refused codes nor the repeated request may
        // have added a card.
        EXPECT_EQ(Names(view), std::vector<std::string>{"Eve:pending"}) << "the request sent is listed";

        // The view is fetched again after the restart instead of using the old pointer. Sending
        // now stops at the offline prompt, and the error popup comes once PlayOffline has answered
        // it.
        RestartOffline();
        view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        SendCode(view, "0000 1111 2222 3333");
        PlayOffline();
        PopupView* popup = WaitForPopup();
        ExpectPopup(popup, "ErrorHeader");
        // The message names the player id, which is the typed code without its spaces.
        EXPECT_EQ(Body(popup), "Could not send a friend request to 0000111122223333.");
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
    }

    // Walks three waiting requests down to one. The failed accept leaves 3, the second accept
    // makes it 2, declining without confirming changes nothing, and declining with confirmation
    // makes it 1.
    TEST_F(FriendsPageTest, RequestsAreAnsweredOneAtATimeAndARefusalAsksTwice)
    {
        Connect();
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->RequestsButton()->IsActiveSelf()) << "none waiting";
        // Nobody listed yet: the page says so and how to change it.
        Platform::GameObject* empty = view->GetGameObject().FindDeep("FriendsEmptyText");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->IsActiveInHierarchy());

        auto ann = Player("ann", "<b>Ann</b>");
        auto bob = Player("bob", "Bob");
        auto cat = Player("cat", "");
        for (OtherPlayer* other : {ann.get(), bob.get(), cat.get()}) RequestFriendship(*other);
        // The requests were made while the friends page was already open. Going to another page
        // and back shows it again with the new lists, and both page and view are taken anew for
        // the steps below.
        Open<PageController>(PageType::Games);
        auto* page = Open<FriendsPageController>(PageType::Friends);
        view = View(page);
        ASSERT_TRUE(view->RequestsButton()->IsActiveSelf());
        EXPECT_EQ(view->RequestsText()->GetText(), "3");
        // The askers in the order their profiles arrived; each named as
        // written, or by the player id without a name.
        auto question = [&](const char* header) {
            PopupView* popup = WaitForPopup();
            ExpectPopup(popup, header);
            return popup;
        };
        // The lambda returns the pointer by value, not a reference into the list, so a profile
        // kept in accepted or refused can still be compared after another asker has moved to the
        // front.
        auto first = [&] { return page->GetRequests().front(); };
        auto expectedBody = [&] {
            const ProfilePtr asker = first();
            return (asker->m_displayName.empty() ? asker->m_playfabID : asker->m_displayName) + " wants to be your friend.";
        };

        // Accepting: a failure only takes the cover away; then the friend is listed.
        Press(view->RequestsButton());
        PopupView* popup = question("RequestHeader");
        EXPECT_EQ(Body(popup), expectedBody());
        // The injected error is used up by one call: the second attempt below goes through with
        // nothing reset. The count must stay at 3 after the failure, so that the same request can
        // be answered again.
        m_backend->InjectError(Platform::LocalBackend::FunctionCallName("acceptFriendRequest"), {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_EQ(view->RequestsText()->GetText(), "3");
        const ProfilePtr accepted = first();
        Press(view->RequestsButton());
        Tap(question("RequestHeader"), "ConfirmButton");
        // Waits for the cover and the new count together, so the checks on the cards do not run
        // between the two.
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && view->RequestsText()->GetText() == "2"; }));
        ASSERT_EQ(view->FriendItems().size(), 1u);
        EXPECT_EQ(view->FriendItems().front()->GetProfileData()->m_playfabID, accepted->m_playfabID);
        EXPECT_FALSE(empty->IsActiveSelf()) << "a friend listed";

        // Declined once, nothing is sent: a second question decides.
        Press(view->RequestsButton());
        popup = question("RequestHeader");
        EXPECT_EQ(Body(popup), expectedBody());
        Tap(popup, "CancelButton");
        popup = question("RemoveFriendHeader");
        Tap(popup, "CancelButton");
        // A call sent by mistake could take some frames to reach the back-end, so ten are stepped
        // before the count of zero is read.
        Step(10);
        EXPECT_EQ(Calls("refuseFriendRequest"), 0);
        EXPECT_FALSE(Overlay()->IsLoading());
        // Kept before the answer is given, since refusing takes this profile off the list and the
        // comparison below still needs its id.
        const ProfilePtr refused = first();
        Press(view->RequestsButton());
        Tap(question("RequestHeader"), "CancelButton");
        Tap(question("RemoveFriendHeader"), "ConfirmButton");
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && view->RequestsText()->GetText() == "1"; })) << "the page shown anew";
        EXPECT_EQ(Calls("refuseFriendRequest"), 1);
        // Asks the service and not the page, so a page that merely hid the refused request would
        // not pass.
        EXPECT_NE(Friends()->GetFriendRequests().front()->m_playfabID, refused->m_playfabID);
        EXPECT_EQ(view->FriendItems().size(), 1u);

        // Every asker was named as written: Ann's markup shows as typed.
        std::vector<std::string> shown;
        // Each of the three has had a turn at the front by now: one accepted, one refused, one
        // left. Which is which depends on the order of arrival, so both lists are sorted before
        // they are compared. Cat has no name and is expected under the player id.
        for (const ProfilePtr& asker : {accepted, refused, first()}) shown.push_back(asker->GetDisplayName());
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected{"<b>Ann</b>", "Bob", cat->m_playerID};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }

    TEST_F(FriendsPageTest, SharingHandsTheGroupedCodeAndTheLinkToTheShareSheet)
    {
        Connect();
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        const std::string code = FriendsService::FormatFriendCode(m_login->GetPlayFabID());
        // Both buttons must hand over the same text. The newest item is checked after each press,
        // and the total of two at the end rules out extra ones.
        for (const char* button : {"ShareCodeButton", "InviteFriendsButton"})
        {
            SCOPED_TRACE(button);
            Press(view->GetGameObject().FindDeep(button));
            ASSERT_FALSE(m_shares->SharedItems().empty());
            EXPECT_EQ(m_shares->SharedItems().back().subject, "Play Murro with me");
            EXPECT_EQ(m_shares->SharedItems().back().text, "Add me as a friend with my friend code " + code + ". Get the game here: https://murro.example/invite");
        }
        EXPECT_EQ(m_shares->SharedItems().size(), 2u);
    }

    class FriendProfilePageTest : public FriendsPageTest
    {
    protected:
        // Opens the friend's page from the friend's card.
        FriendProfilePageView* OpenFriend(const std::string& playerID)
        {
            // Goes through the friends page instead of opening the profile directly, so the card's
            // own button is exercised too. The null check is an EXPECT with a plain return because
            // GoogleTest's ASSERT macros can only be used in functions that return void.
            FriendsPageView* friends = View(OpenFriends());
            EXPECT_NE(friends, nullptr);
            if (!friends) return nullptr;
            // Cards are matched by player id, since a name can be empty or shared by two players.
            // If none matches, nothing is pressed.
            for (ProfileItem* item : friends->FriendItems())
                if (item->GetProfileData()->m_playfabID == playerID) Press(&item->PictureButton()->GetGameObject());
            return ViewOf<FriendProfilePageView>(WaitForPage<FriendProfilePageController>(PageType::FriendProfile));
        }
    };

    TEST_F(FriendProfilePageTest, OnlyAFriendWhoNeitherPlaysNorWasInvitedIsOfferedTheInviteAndChallengesNeedMultiplayer)
    {
        Connect();
        auto ann = Player("ann", "Ann");
        auto bob = Player("bob", "Bob");
        bob->PublishGlobalData(R"({"Profile": {"Name": "Bob"}, "Murro": {"Achievements": [1, 4]}})");
        auto cat = Player("cat", "Cat");
        Befriend(*ann);
        Befriend(*bob);
        // A request the player sent, not yet answered.
        std::optional<bool> sent;
        // The optional tells an answer of false from no answer yet, so the wait below ends either
        // way.
        Friends()->AddFriend(cat->m_playerID, [&](bool ok) { sent = ok; });
        ASSERT_TRUE(StepUntil([&] { return sent.has_value(); }));

        struct Case
        {
            const char* name;
            OtherPlayer* player;
            bool multiplayer;
            bool invite, challenge;
        };
        // Ann has no game data published here and gets the invite. Bob's published data has a
        // Murro section, so he counts as playing and gets the challenge, but only while
        // multiplayer is on. For Cat, whose request is unanswered, the invite is withheld and the
        // challenge shown. In no row do the two controls appear together.
        const Case cases[] = {
            {"a confirmed friend new to the game", ann.get(), true, true, false},
            {"a friend who plays", bob.get(), true, false, true},
            {"the same without multiplayer", bob.get(), false, false, false},
            {"a request sent", cat.get(), true, false, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Set before the page is opened, so that each row's page is shown under its own
            // setting. The last row leaves multiplayer on for the steps after the loop.
            GameSettings::Instance()->m_multiplayerEnabled = c.multiplayer;
            FriendProfilePageView* view = OpenFriend(c.player->m_playerID);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetProfileItem()->GetProfileData()->m_playfabID, c.player->m_playerID);
            EXPECT_TRUE(view->RemoveFriendObject()->IsActiveSelf());
            EXPECT_EQ(view->InviteFriendObject()->IsActiveSelf(), c.invite);
            EXPECT_EQ(view->ChallengeFriendObject()->IsActiveSelf(), c.challenge);
            EXPECT_EQ(view->InviteDescription()->GetText(), c.invite ? "Invite this friend to play Murro" : "");
            EXPECT_FALSE(view->GetProfileItem()->PictureButton()->Interactable()) << "a friend's card is not selectable";
        }

        // Invited: the control goes, also at later showings.
        FriendProfilePageView* view = OpenFriend(ann->m_playerID);
        Press(view->InviteFriendObject());
        PopupView* popup = WaitForPopup();
        ExpectPopup(popup, "InvitedFriendSuccessHeader");
        EXPECT_EQ(Body(popup), "Your friend has been invited to play Murro.");
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_FALSE(view->InviteFriendObject()->IsActiveSelf());
        // Opening the page a second time shows that the control was not just hidden by the press:
        // the invite has to be remembered and looked up again.
        view = OpenFriend(ann->m_playerID);
        EXPECT_FALSE(view->InviteFriendObject()->IsActiveSelf());
        EXPECT_TRUE(Friends()->IsInvited(ann->m_playerID));
    }

    TEST_F(FriendProfilePageTest, RemovingAsksThenGoesBackToTheFriendsAndAFailureStays)
    {
        Connect();
        auto ann = Player("ann", "<i>Ann</i>");
        Befriend(*ann);
        FriendProfilePageView* view = OpenFriend(ann->m_playerID);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetProfileItem()->DisplayNameLabel()->GetParsedText(), "<i>Ann</i>") << "markup shown as written";

        struct Case
        {
            const char* name;
            bool fails;
            const char* header;
            PageType after;
        };
        // The failing row has to come first. It leaves the friend in place and the profile page
        // open, and on that same page the second row presses Remove again. In the other order
        // there would be no friend left for the failing removal.
        const Case cases[] = {
            {"refused by the back-end", true, "RemovedFriendFailHeader", PageType::FriendProfile},
            {"removed", false, "RemovedFriendSuccessHeader", PageType::Friends},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.fails)
                m_backend->InjectError(Platform::LocalBackend::FunctionCallName("removeFriend"), {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
            Press(view->RemoveFriendObject());
            PopupView* question = WaitForPopup();
            ExpectPopup(question, "RemoveFriendHeader");
            EXPECT_EQ(Body(question), "Remove <i>Ann</i> from your friends?");
            Tap(question, "ConfirmButton");
            PopupView* result = WaitForPopup();
            ExpectPopup(result, c.header);
            // Loading must be over when the result popup appears, not only once it has been
            // confirmed.
            EXPECT_FALSE(Overlay()->IsLoading());
            Tap(result, "ConfirmButton");
            EXPECT_TRUE(StepUntil([&] { return CoverDown() && Overlay()->GetCurrentPage() == c.after; }));
        }
        FriendsPageView* friends = View(OpenFriends());
        EXPECT_TRUE(friends->FriendItems().empty());
    }

    TEST_F(FriendProfilePageTest, TheBackKeyAndAMissingFriendLeadBackToTheFriendsPage)
    {
        Connect();
        auto ann = Player("ann", "Ann");
        auto bob = Player("bob", "Bob");
        Befriend(*ann);
        RequestFriendship(*bob);
        FriendProfilePageView* view = OpenFriend(ann->m_playerID);
        ASSERT_NE(view, nullptr);
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        EXPECT_TRUE(StepUntil([] { return CoverDown() && Overlay()->GetCurrentPage() == PageType::Friends; }));

        // A received request is no friend of the list: nothing to show.
        bool listed = false;
        // The second argument forces a refresh. Waiting for its answer makes sure that Bob's
        // request is in the service's list before front() is taken from it, as front() on an empty
        // list would be undefined.
        Friends()->RetrieveFriendsProfile([&](const auto&, const auto&) { listed = true; }, true);
        ASSERT_TRUE(StepUntil([&] { return listed; }));
        ASSERT_EQ(Friends()->GetFriendRequests().size(), 1u);
        OverlayLocalDirector::ShowOverlay(PageType::FriendProfile, Friends()->GetFriendRequests().front());
        EXPECT_TRUE(StepUntil([] { return CoverDown() && Overlay()->GetCurrentPage() == PageType::Friends; }));
        // The current page alone would not tell whether the profile page was still on screen, so
        // the visibility of both is checked.
        EXPECT_TRUE(Overlay()->GetPageController(PageType::Friends)->IsVisible());
        EXPECT_FALSE(Overlay()->GetPageController(PageType::FriendProfile)->IsVisible());
    }

    TEST_F(FriendProfilePageTest, AChallengeGoesToTheFriendAndLeavesTheOverlayAndOfflineNothingIsSent)
    {
        GameSettings::Instance()->m_multiplayerEnabled = true;
        Connect();
        auto bob = Player("bob", "Bob");
        // The Murro section makes Bob a friend who plays. Together with multiplayer switched on
        // above, that is what brings up the challenge control asserted below.
        bob->PublishGlobalData(R"({"Profile": {"Name": "Bob"}, "Murro": {"Achievements": [1]}})");
        Befriend(*bob);
        FriendProfilePageView* view = OpenFriend(bob->m_playerID);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->ChallengeFriendObject()->IsActiveSelf());
        auto* multiplayer = GlobalDirector::Service<MultiplayerService>();
        ASSERT_NE(multiplayer, nullptr);
        Press(view->ChallengeFriendObject());
        EXPECT_TRUE(StepUntil([] { return !OverlayLocalDirector::IsOverlayShowing(); }));
        // The closed overlay does not tell whom the challenge is for; the id held by the service
        // does.
        EXPECT_EQ(multiplayer->GetFriendChallengeID(), bob->m_playerID);

        RestartOffline();
        // The service is looked up again, because the pointer from before the restart may no
        // longer be the one in use.
        multiplayer = GlobalDirector::Service<MultiplayerService>();
        view = ViewOf<FriendProfilePageView>(Open<FriendProfilePageController>(PageType::FriendProfile, Friends()->GetFriendProfile(bob->m_playerID)));
        ASSERT_NE(view, nullptr);
        Press(view->ChallengeFriendObject());
        PlayOffline();
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_TRUE(OverlayLocalDirector::IsOverlayShowing()) << "offline the page stays";
        EXPECT_EQ(multiplayer->GetFriendChallengeID(), "");
    }

    TEST_F(FriendProfilePageTest, AFailedInviteSaysSoAndOfflineEveryFlowEndsWithTheCoverDown)
    {
        Connect();
        auto ann = Player("ann", "Ann");
        auto bob = Player("bob", "Bob");
        Befriend(*ann);
        RequestFriendship(*bob);
        FriendProfilePageView* view = OpenFriend(ann->m_playerID);
        ASSERT_NE(view, nullptr);
        // The error hits the message an invite sends. Afterwards both the page and the service
        // must still treat Ann as not invited, so the invite can be tried again.
        m_backend->InjectError(Platform::LocalBackend::FunctionCallName("sendMessage"), {Platform::BackendErrorCode::k_invalidParams, "bad"});
        Press(view->InviteFriendObject());
        PopupView* popup = WaitForPopup();
        ExpectPopup(popup, "InvitedFriendFailHeader");
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_TRUE(view->InviteFriendObject()->IsActiveSelf()) << "still to invite";
        EXPECT_FALSE(Friends()->IsInvited(ann->m_playerID));
        // The restart below reads the lists from the saved file, so waiting saves have to be
        // written first.
        FlushSaves();

        // The lists come back from the saved file; every answer waits for the offline prompt.
        RestartOffline();
        FriendsPageView* friends = View(OpenFriends());
        ASSERT_NE(friends, nullptr);
        ASSERT_TRUE(friends->RequestsButton()->IsActiveSelf());
        // Accepting and refusing are both tried on Bob's one request. That works because an
        // offline answer leaves it waiting: the count is still 1 after the two attempts.
        Press(friends->RequestsButton());
        Tap(WaitForPopup(), "ConfirmButton");
        PlayOffline();
        EXPECT_TRUE(StepUntil([] { return CoverDown(); })) << "accepting";
        Press(friends->RequestsButton());
        Tap(WaitForPopup(), "CancelButton");
        Tap(WaitForPopup(), "ConfirmButton");
        PlayOffline();
        EXPECT_TRUE(StepUntil([] { return CoverDown(); })) << "refusing";
        EXPECT_EQ(friends->RequestsText()->GetText(), "1");

        view = OpenFriend(ann->m_playerID);
        ASSERT_NE(view, nullptr);
        // Offline the two actions end differently: the invite stops silently, while the removal
        // reports its failure in a popup that has to be confirmed before the cover goes down.
        Press(view->InviteFriendObject());
        PlayOffline();
        EXPECT_TRUE(StepUntil([] { return CoverDown(); })) << "inviting";
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "an invite offline stops without a popup";
        Press(view->RemoveFriendObject());
        Tap(WaitForPopup(), "ConfirmButton");
        PlayOffline();
        popup = WaitForPopup();
        ExpectPopup(popup, "RemovedFriendFailHeader");
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown() && Overlay()->GetCurrentPage() == PageType::FriendProfile; })) << "removing";
    }

    // Drawn offscreen: the page with two friends, a request sent and one
    // received. With MURRO_DOCS_FRIENDS_PICTURE set, the picture is also
    // written there (the README's picture of the page).
    TEST_F(FriendsPageTest, TheFriendsPageDrawsTheCodeTheCardsAndTheWaitingRequest)
    {
        Connect();
        auto ann = Player("ann", "Ann");
        ann->PublishGlobalData(R"({"Profile": {"Name": "Ann", "Picture": "ProfilePictures/Fox.png"}, "Murro": {"Achievements": [1, 2, 3]}})");
        auto bob = Player("bob", "Bob");
        bob->PublishGlobalData(R"({"Profile": {"Name": "Bob", "Picture": "ProfilePictures/Owl.png"}, "Murro": {"Achievements": [4]}})");
        auto cat = Player("cat", "Cat");
        auto dan = Player("dan", "Dan");
        // Ann, Bob and Cat, who is sent a request below, get cards, hence the count of 3. Dan's
        // received request gets none and shows only through the requests button.
        Befriend(*ann);
        Befriend(*bob);
        RequestFriendship(*dan);
        std::optional<bool> sent;
        Friends()->AddFriend(cat->m_playerID, [&](bool ok) { sent = ok; });
        ASSERT_TRUE(StepUntil([&] { return sent.has_value(); }));
        FriendsPageView* view = View(OpenFriends());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->FriendItems().size(), 3u);
        // The drawing waits until each card has its sprite, or the picture could be taken with
        // some of them missing. Cat's card is included, though the test names no picture for Cat.
        ASSERT_TRUE(StepUntil([&] {
            for (ProfileItem* item : view->FriendItems())
                if (!item->Picture()->GetSprite()) return false;
            return true;
        })) << "every card's picture";
        Step(10);

        // Each entry describes a spot, then gives its position and the colour expected there as
        // red, green, blue and opacity. The positions are fixed, so a layout change that moves a
        // card or the button means choosing them anew.
        ExpectDrawn({
                        {"the first friend's white card, right of its name", {900, 1240}, {255, 255, 255, 255}},
                        {"the orange requests button", {930, 1410}, {217, 128, 51, 255}},
                        {"the page's cream under the cards", {540, 400}, {252, 247, 230, 255}},
                    },
                    "MURRO_DOCS_FRIENDS_PICTURE");
    }
}
