/*
 * Drives push messages between players on a simulated device: registering the device's token for
 * the player logged in, turning an incoming challenge into a yes or no question, and pushing to a
 * friend who is challenged. Other players act through back-end calls, and a push reaches a phone
 * through the token registered for its player, so registration has to come before delivery. A test
 * may start the device several times; the device store and the back-end's tokens carry over
 * between those starts, while the call counts begin again.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/ui/PopupYesNoView.h"
#include "platform/core/Application.h"
#include "platform/device/DeviceStore.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;
using Platform::DeviceStore;

namespace Testing
{
    class PushServiceTest : public SocialFixture
    {
    protected:
        // No game data matters to these tests, so the catalogue is empty, but it is still loaded
        // before connecting.
        void StartOnline()
        {
            StartSocialDevice();
            LoadCatalogue({});
            ASSERT_TRUE(ConnectDevice());
        }

        // Steps until the device holds the token the back-end accepted.
        bool TokenStored()
        {
            // A key left by an earlier player satisfies this too, so after a change of player the
            // stored id itself has to be compared.
            return StepUntil([] { return DeviceStore::HasKey(PushService::k_keyDevicePushPlayfabAccountID); });
        }

        // Counts since the latest start of the device: the first test expects 1 after the first
        // start and 0 after a restart with the same player.
        int Registrations() const { return m_backend->CallCount(Platform::LocalBackend::FunctionCallName("registerDevicePushToken")); }

        // The other player and this device's player become friends.
        void Befriend(OtherPlayer& other)
        {
            // The request comes from the other player, so accepting it on this device completes
            // the friendship. The device must already be connected, because the request needs this
            // player's id.
            ASSERT_TRUE(other.Call("makeFriendRequest", R"({"friendID": ")" + m_login->GetPlayFabID() + R"("})"));
            std::optional<bool> accepted;
            m_friends->AcceptFriend(other.m_playerID, [&](bool ok) { accepted = ok; });
            ASSERT_TRUE(StepUntil([&] { return accepted.has_value(); }));
            ASSERT_TRUE(*accepted);
        }

        // The challenge question once it shows; null when none came.
        PopupYesNoView* ChallengeQuestion()
        {
            PopupYesNoView* question = nullptr;
            // The cast gives null both for no popup and for a popup of another kind, so the wait
            // goes on until a yes or no question is in front. A timeout is not a failure here; the
            // caller decides what null means.
            StepUntil([&] { return (question = dynamic_cast<PopupYesNoView*>(FrontPopup())) != nullptr; }, 5.0);
            // Gives the popup further steps before a caller reads or answers it.
            if (question) Step(60);
            return question;
        }
    };

    TEST_F(PushServiceTest, TheTokenIsRegisteredOncePerPlayerAndReachesOnlyTheLastPlayerOfTheDevice)
    {
        StartOnline();
        const std::string first = m_login->GetPlayFabID();
        const std::string token = Platform::LocalPushMessages::DeviceToken();
        ASSERT_TRUE(TokenStored());
        EXPECT_EQ(DeviceStore::GetString(PushService::k_keyDevicePushToken), token);
        EXPECT_EQ(DeviceStore::GetString(PushService::k_keyDevicePushPlayfabAccountID), first);
        EXPECT_EQ(Registrations(), 1);
        EXPECT_EQ(m_backend->PushTokens(first), (std::vector<std::string>{token}));

        // The same player again: nothing to register.
        StartOnline();
        EXPECT_EQ(m_pushService->GetPushToken(), token);
        // Leaves time for a registration to go out, so that a count of 0 means none was needed and
        // not that it was still to come.
        Step(10);
        EXPECT_EQ(Registrations(), 0);

        // Another player on this device (same phone, same token): registered again, and the token moves.
        DeviceStore::DeleteKey(LoginService::k_keyUserID);
        DeviceStore::DeleteKey(LoginService::k_keyTitleAccountID);
        DeviceStore::DeleteKey(LoginService::k_keyDeviceLoginID);
        // The login keys are gone and the device identifier differs, so the login creates another
        // account; the ASSERT_NE below guards that assumption.
        Platform::Application::SetDeviceUniqueIdentifier("another-install");
        StartSocialDevice();
        // Puts the first start's token back under the new identifier, before connecting, so that
        // the registration carries the token the first player still holds.
        m_push->SetToken(token);
        LoadCatalogue({});
        ASSERT_TRUE(ConnectDevice());
        const std::string second = m_login->GetPlayFabID();
        ASSERT_NE(second, first);
        // Compares the id because the key still holds the first player's until the new
        // registration is accepted.
        ASSERT_TRUE(StepUntil([&] { return DeviceStore::GetString(PushService::k_keyDevicePushPlayfabAccountID) == second; }));
        EXPECT_EQ(Registrations(), 1);
        EXPECT_EQ(m_backend->PushTokens(second), (std::vector<std::string>{token}));
        // If the first player kept the token, pushes meant for them would arrive on a device now
        // used by the second.
        EXPECT_TRUE(m_backend->PushTokens(first).empty());
    }

    TEST_F(PushServiceTest, AFriendsChallengeAsksOnTheRunningDeviceAndAtItsNextStartNamingTheSenderItself)
    {
        // Has to be set before the device starts, since the test uses the multiplayer service from
        // then on.
        m_withMultiplayer = true;
        StartOnline();
        // Until the token is registered the back-end has no phone to deliver Ann's push to.
        ASSERT_TRUE(TokenStored());
        auto ann = MakeOtherPlayer("ann");
        ann->SetDisplayName("Ann");
        Befriend(*ann);
        // The message carries a Sender of its own choosing. The device must show "Ann", the
        // sender's display name, and not the text sent along.
        const std::string challenge = R"({"targetId": ")" + m_login->GetPlayFabID() +
                                      R"(", "messageTitle": "New challenge!", "messageText": "",)"
                                      R"( "messageData": {"Type": "Challenge", "Sender": "<b>Mallory</b>"}})";
        int accepted = 0;
        m_multiplayer->ListenToChallenge([&] { ++accepted; });

        ASSERT_TRUE(ann->Call("messagePlayer", challenge));
        PopupYesNoView* question = ChallengeQuestion();
        ASSERT_NE(question, nullptr) << "a running device hears the push within a second";
        EXPECT_EQ(question->HeaderLabel()->GetText(), MultiplayerService::k_textChallengeHeader);
        EXPECT_EQ(m_pushService->GetMessageData()->at("Sender"), "Ann");
        Answer(question, true);
        EXPECT_EQ(accepted, 1);
        EXPECT_FALSE(m_pushService->GetMessageData().has_value()) << "an answered challenge is forgotten";

        // Sent while the device is off: it comes at the next start, and a listener that comes later still hears it.
        ASSERT_TRUE(ann->Call("messagePlayer", challenge));
        StartOnline();
        ASSERT_TRUE(StepUntil([&] { return m_pushService->GetMessageData().has_value(); }));
        m_multiplayer->ListenToChallenge([&] { ++accepted; });
        question = ChallengeQuestion();
        ASSERT_NE(question, nullptr);
        // Declining must not reach the listener, so the count stays at the 1 from the first
        // challenge.
        Answer(question, false);
        EXPECT_EQ(accepted, 1);

        // A push of another kind asks nothing.
        ASSERT_TRUE(ann->Call("messagePlayer", R"({"targetId": ")" + m_login->GetPlayFabID() + R"(", "messageData": {"Type": "Gift"}})"));
        ASSERT_TRUE(StepUntil([&] { return m_pushService->GetMessageData().has_value(); }));
        // Gives a question time to show after the message data has arrived; checking at once could
        // pass too early.
        Step(60);
        EXPECT_EQ(FrontPopup(), nullptr);
    }

    TEST_F(PushServiceTest, ChallengingAFriendSendsAPushUnlessChallengesAreTurnBased)
    {
        m_withMultiplayer = true;
        StartOnline();
        auto ann = MakeOtherPlayer("ann");
        Befriend(*ann);
        // Gives Ann a token of her own, so that pushes to her can be collected under "ann-phone".
        ASSERT_TRUE(ann->Call("registerDevicePushToken", R"({"token": "ann-phone"})"));
        bool listed = false;
        // The friends' profiles have to be loaded first, because the opponent profile is expected
        // only for an id in that list.
        m_friends->RetrieveFriendsProfile([&](const auto&, const auto&) { listed = true; }, true);
        ASSERT_TRUE(StepUntil([&] { return listed; }));
        std::vector<std::string> challenged;
        m_multiplayer->OnFriendChallenged.Add([&](const std::string& id) { challenged.push_back(id); });

        struct Case
        {
            const char* name;
            std::string friendID;
            bool turnBased;
            size_t pushes;
            bool opponent;
        };
        const Case cases[] = {
            {"a friend", ann->m_playerID, false, 1, true},
            {"turn by turn", ann->m_playerID, true, 0, true},
            // Sent, but the back-end refuses a push to a stranger.
            {"not in the friends list", "STRANGER", false, 0, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The settings instance is shared by the cases, so each one sets the flag itself;
            // otherwise the third would inherit turn-based play from the second.
            GameSettings::Instance()->m_turnBasedChallenge = c.turnBased;
            // Clears the previous challenge, so the flag and id checked below come from this case.
            m_multiplayer->ResetFriendChallenge();
            m_multiplayer->CreateFriendRealtimeMatchRequest(c.friendID);
            EXPECT_TRUE(m_multiplayer->IsFriendChallenge());
            EXPECT_EQ(m_multiplayer->GetFriendChallengeID(), c.friendID);
            // The event is raised in all three cases, even when no push is sent or the back-end
            // refuses it.
            EXPECT_EQ(challenged.back(), c.friendID);
            EXPECT_EQ(m_multiplayer->GetOpponentProfile() != nullptr, c.opponent);
            Step(10);
            // Taking the pushes also removes them: the second case expects 0 on the same phone
            // after the first case received 1.
            std::vector<Platform::PushMessage> pushes = m_backend->TakePushes("ann-phone");
            ASSERT_EQ(pushes.size(), c.pushes);
            if (c.pushes)
            {
                EXPECT_EQ(pushes[0].title, MultiplayerService::k_textPushChallengeHeader);
                EXPECT_EQ(pushes[0].data.at("Type"), "Challenge");
            }
        }
        // The two calls come from the first and third cases. The refused push to the stranger
        // still counts as a call, although it delivers nothing.
        EXPECT_EQ(m_backend->CallCount(Platform::LocalBackend::FunctionCallName("messagePlayer")), 2) << "nothing sent turn by turn";
    }
}
