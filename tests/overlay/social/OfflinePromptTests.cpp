/*
 * Proves that an operation needing the back-end puts the connect question to the player while
 * offline and answers only after the choice is made. The test first connects online to set up a
 * friend and one inbox message, then starts a device against a back-end that is offline.
 * Operations are wrapped so that a count or a success flag arrives as text and one loop can
 * compare them. The cases share that device and its connection state, so their order matters.
 */
#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/UserMessageService.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // The inbox check and the friendship changes ask the connection flow to
    // connect first: offline, its question comes before any answer.
    class OfflinePromptTest : public ConnectionFlowFixture
    {
    protected:
        // Starts the operation; its answer as text once it comes.
        using Operation = std::function<void(std::function<void(std::string)>)>;

        Operation CheckMessages()
        {
            return [](std::function<void(std::string)> answer) {
                GlobalDirector::Service<UserMessageService>()->CheckNewMessages([answer](int count) { answer(std::to_string(count)); });
            };
        }

        Operation AddFriend(const std::string& playerID)
        {
            // The id is copied because the operation runs after the case table was built, and the
            // inner callback copies the answer since it may come in a later step.
            return [playerID](std::function<void(std::string)> answer) {
                GlobalDirector::Service<FriendsService>()->AddFriend(playerID, [answer](bool success) { answer(success ? "true" : "false"); });
            };
        }
    };

    TEST_F(OfflinePromptTest, OfflineTheInboxCheckAndAFriendshipChangeAskToConnectThenAnswer)
    {
        ASSERT_TRUE(StartAndConnect());
        const std::string friendID = MakePlatformPlayer("friend");
        m_backend->SendPlayerMessage(m_login->GetPlayFabID(), R"({"Type": "Credit", "Header": "H", "Body": "B"})");
        StartFlowDevice();
        // The player's message alone, without the packaged news.
        m_backend->SetTitleData("Messages", "{}");
        m_backend->SetOffline(true);
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_FALSE(m_connection->IsOnline());

        struct Case
        {
            const char* name;
            Operation operation;
            const char* button; // none: online by then, nothing asks
            bool backOnline;
            const char* answer;
        };
        // Declining twice leaves the device offline, the retry brings it online, and the last case
        // relies on that to run without a question.
        const Case cases[] = {
            {"inbox, play offline", CheckMessages(), "CancelButton", false, "0"},
            {"friend, play offline", AddFriend(friendID), "CancelButton", false, "false"},
            {"inbox, retry", CheckMessages(), "ConfirmButton", true, "1"},
            {"friend, online", AddFriend(friendID), nullptr, true, "true"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::optional<std::string> answer;
            c.operation([&](std::string a) { answer = std::move(a); });
            if (c.button)
            {
                // The cast gives null for no popup as well as for one of another kind, so one
                // assertion covers both.
                auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
                ASSERT_NE(question, nullptr);
                ExpectText(question->BodyLabel(), "OfflineBodyRetry");
                EXPECT_FALSE(answer.has_value()) << "no answer before the player decides";
                // The back-end returns before the tap, so that the retry finds it and the waiting
                // message counts as 1.
                if (c.backOnline) m_backend->SetOffline(false);
                Tap(question, c.button);
            }
            ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, c.answer);
            EXPECT_EQ(m_connection->IsOnline(), c.backOnline);
        }
        // Counts over all four cases: the declined change adds 0 and the online one 1.
        EXPECT_EQ(m_backend->CallCount(Platform::LocalBackend::FunctionCallName("makeFriendRequest")), 1) << "nothing was sent offline";
    }
}
