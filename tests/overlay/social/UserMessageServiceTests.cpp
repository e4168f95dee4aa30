/*
 * Drives the inbox of player messages and title news against a local back-end, from retrieval
 * through display to removal. Messages are planted with Send or as title data, Sync brings them
 * into the inbox, and Display shows the first one; where a popup opens, it has to be dismissed or
 * answered before the remaining count arrives. Player messages come ahead of news, and the two are
 * finished differently: a removal script for the former, a saved read list for the latter. Tests
 * that sync begin with StartOnline, which sets the news before it connects the device.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    namespace
    {
        // Global because the inbox is given only the handler's type, so a test holds no instance
        // to ask. It outlives a single test, which is why SetUp empties it.
        std::vector<std::string> g_shown;

        // Shows nothing: records the message's body and is done with it at once.
        class RecordingHandler : public MessageHandler
        {
        public:
            PLATFORM_TYPE(RecordingHandler, "Testing.RecordingHandler")
            void DisplayMessage(const Json::JsonDictionary& message, Platform::Action callback) override
            {
                g_shown.push_back(Text(message, "Body"));
                callback();
            }
        };

        // Does not derive from MessageHandler, yet RegisterHandler compiles with it: the refusal
        // happens at run time and is visible only in the log. The type name is there for that log
        // line to quote.
        class NotAHandler
        {
        public:
            PLATFORM_TYPE_NAME("Testing.NotAHandler")
        };
    }

    class UserMessageServiceTest : public SocialFixture
    {
    protected:
        void SetUp() override
        {
            SocialFixture::SetUp();
            g_shown.clear();
        }

        // The ASSERTs in here leave only this helper when they fail; the calling test carries on.
        // The catalogue holds two games, the running one and Hive, so a message about some third
        // game refers to an unknown one.
        void StartOnline(const std::string& news = "")
        {
            StartSocialDevice();
            LoadCatalogue({{k_gameID, R"({"Name": "Test game"})"}, {"Hive", R"({"Name": "Hive"})"}});
            // Set before connecting, so that the first retrieval already finds the news.
            if (!news.empty()) m_backend->SetTitleData(UserMessageIdentifiers::k_keyMessages, news);
            ASSERT_TRUE(ConnectDevice());
            // The inbox retrieves once online.
            ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(Platform::LocalBackend::FunctionCallName("getMessages")) > 0; }));
            Step(5);
        }

        // Answers the inbox's message count after a retrieval, or -1 when no callback came, which
        // keeps a missing answer apart from an empty inbox (0).
        int Sync()
        {
            std::optional<int> count;
            m_inbox->SyncMessages([&](int n) { count = n; });
            EXPECT_TRUE(StepUntil([&] { return count.has_value(); }));
            return count.value_or(-1);
        }

        // The order is that of the inbox, and the first id belongs to the message
        // DisplayFirstMessage takes next.
        std::vector<std::string> Ids() const
        {
            std::vector<std::string> ids;
            for (const auto& [id, message] : m_inbox->Messages()) ids.push_back(id);
            return ids;
        }

        std::string Send(const std::string& json) { return m_backend->SendPlayerMessage(m_login->GetPlayFabID(), json); }

        // Starts showing the first message; the count once it is done with.
        std::optional<int>& Display()
        {
            // Cleared first, so a value seen later belongs to this call. With a popup open and no
            // removal queued, the wait below ends at once and the result is still empty. With an
            // older removal stuck in the queue, it runs to its limit of 5.0 and the result is
            // empty all the same; the wait's outcome is ignored on purpose of both cases.
            m_displayed.reset();
            m_inbox->DisplayFirstMessage([this](int n) { m_displayed = n; });
            Step(3);
            // A removal it queued goes out once the queue file holds it.
            StepUntil([&] { return m_displayed.has_value() || m_scripts->QueuedScripts().empty(); }, 5.0);
            return m_displayed;
        }

        // Empty until the inbox calls back. Display returns a reference to this member, and the
        // callback writes to it through `this`, so an answer that arrives long after Display has
        // returned still lands where the test looks.
        std::optional<int> m_displayed;
    };

    TEST_F(UserMessageServiceTest, TheInboxHoldsThisGamesMessagesThenTheUnreadNews)
    {
        // Three news entries, of which "bad" is a string and not an object. Of the three player
        // messages below, one names no game, one names this game and one names Hive. That leaves 2
        // player messages and 2 news, hence 4.
        StartOnline(R"({"n1": {"Type": "News", "Header": "H", "Body": "B"}, "bad": "no message", "n2": {"Type": "News", "Header": "H", "Body": "B2"}})");
        const std::string mine = Send(R"({"Type": "Admin", "Header": "H", "Body": "B"})");
        const std::string ours = Send(R"({"Type": "Admin", "Header": "H", "Body": "B", "Game": "TestGame"})");
        Send(R"({"Type": "Admin", "Header": "H", "Body": "B", "Game": "Hive"})");
        int changes = 0;
        m_inbox->OnMessageAmountChanged.Add([&] { ++changes; });

        EXPECT_EQ(Sync(), 4);
        EXPECT_EQ(Ids(), (std::vector<std::string>{mine, ours, "n1", "n2"}));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Messages: the news bad is no JSON object; skipped"));
        // Four messages arrive in one retrieval, but the change is announced once for the whole
        // batch.
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(m_inbox->HasMessages());
        EXPECT_TRUE(m_inbox->HasNews());
    }

    TEST_F(UserMessageServiceTest, ShownMessagesLeaveTheInboxPlayerMessagesOnTheBackEndAndNewsOnTheDevice)
    {
        // One message of each kind: the credit is shown first as the player message, leaving 1,
        // and the news second, leaving 0.
        StartOnline(R"({"n1": {"Type": "News", "Header": "NewsHeader", "Body": "NewsBody"}})");
        const std::string credit = Send(R"({"Type": "Credit", "Header": "CreditHeader", "Body": "CreditBody"})");
        ASSERT_EQ(Sync(), 2);

        // No handler of its own: the information popup with the message's texts.
        ASSERT_FALSE(Display().has_value());
        auto* popup = FrontPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->BodyLabel()->GetText(), "CreditBody");
        Dismiss(popup);
        ASSERT_TRUE(StepUntil([&] { return m_displayed.has_value(); }));
        EXPECT_EQ(*m_displayed, 1);
        // The callback does not wait for the back-end, so the removal's result is awaited
        // separately.
        EXPECT_TRUE(StepUntil([&] { return m_log.Contains(Platform::LogLevel::Info, "RemoveMessage = True"); }));

        ASSERT_FALSE(Display().has_value());
        Dismiss(FrontPopup());
        ASSERT_TRUE(StepUntil([&] { return m_displayed.has_value(); }));
        EXPECT_EQ(*m_displayed, 0);
        EXPECT_EQ(m_inbox->NewsRead(), (std::vector<std::string>{"n1"}));
        // The one call is the credit's; reading the news added none.
        EXPECT_EQ(m_backend->CallCount(Platform::LocalBackend::FunctionCallName("removeMessage")), 1) << "news never reach removeMessage";

        // Both stay gone: the player message on the back-end, the news by the saved read list.
        EXPECT_EQ(Sync(), 0);
        // The read list has to be saved before the device starts anew, or the news would count as
        // unread again.
        FlushSaves();
        StartSocialDevice();
        LoadCatalogue({});
        ASSERT_TRUE(ConnectDevice());
        EXPECT_EQ(Sync(), 0);
        EXPECT_EQ(Display().value_or(-1), 0) << "an empty inbox calls back at once";
    }

    TEST_F(UserMessageServiceTest, EachTypeGoesToItsOwnHandlerAndInvalidMessagesAreDoneWithAtOnce)
    {
        // Three messages, each done with without a popup: the admin one by the recording handler,
        // the invite for its empty friend, the news for its empty header. The count therefore
        // falls 2, 1, 0 with nothing to dismiss.
        StartOnline(R"({"bad": {"Type": "News", "Header": "", "Body": "B"}})");
        m_inbox->RegisterHandler<RecordingHandler>(UserMessageIdentifiers::k_typeAdmin);
        Send(R"({"Type": "Admin", "Body": "admin"})");
        Send(R"({"Type": "Invite", "Game": "TestGame", "Friend": ""})");
        ASSERT_EQ(Sync(), 3);

        // The -1 stands for "no callback yet", so each line also checks that the answer came
        // within Display itself.
        EXPECT_EQ(Display().value_or(-1), 2);
        EXPECT_EQ(g_shown, (std::vector<std::string>{"admin"}));
        EXPECT_EQ(Display().value_or(-1), 1) << "an invite without its friend is invalid";
        EXPECT_EQ(Display().value_or(-1), 0) << "news without a header are invalid";
        EXPECT_EQ(FrontPopup(), nullptr);
    }

    TEST_F(UserMessageServiceTest, AMessageAskedForTwiceWhileItShowsIsShownOnceAndBothHearBackWhenItIsDone)
    {
        StartOnline();
        Send(R"({"Type": "Credit", "Header": "H", "Body": "first"})");
        Send(R"({"Type": "Credit", "Header": "H", "Body": "second"})");
        ASSERT_EQ(Sync(), 2);
        // DisplayFirstMessage is called directly here, because Display has room for one answer
        // only and would reset it on the second call.
        std::vector<int> heard;
        m_inbox->DisplayFirstMessage([&](int n) { heard.push_back(n); });
        m_inbox->DisplayFirstMessage([&](int n) { heard.push_back(n); });
        Step(3);
        ASSERT_EQ(m_popups->NormalQueue().size(), 1u) << "one popup for one message";
        EXPECT_EQ(FrontPopup()->BodyLabel()->GetText(), "first");
        Dismiss(FrontPopup());
        ASSERT_TRUE(StepUntil([&] { return heard.size() == 2; }));
        // Both callbacks get the count after the one removal: 2 - 1 = 1. The second request does
        // not move on to the second message, as the empty popup queue below confirms.
        EXPECT_EQ(heard, (std::vector<int>{1, 1}));
        EXPECT_EQ(Ids().size(), 1u) << "only the shown message left the inbox";
        Step(3);
        EXPECT_TRUE(m_popups->NormalQueue().empty());
    }

    TEST_F(UserMessageServiceTest, AnInviteAsksAndANewsItemOfAGameOffersIt)
    {
        // The inbox order is the invite to TestGame, then n1, then n2. The invite to Hive is left
        // out, so 3 messages remain. Hive is in the catalogue and Gone is not, which decides
        // whether a news item can put its question.
        StartOnline(R"({"n1": {"Type": "News", "Header": "H", "Body": "B", "Game": "Hive"},)"
                    R"( "n2": {"Type": "News", "Header": "H", "Body": "B", "Game": "Gone"}})");
        // An invite to another game waits in that game's inbox.
        Send(R"({"Type": "Invite", "Game": "Hive", "Friend": "FRIEND"})");
        Send(R"({"Type": "Invite", "Game": "TestGame", "Friend": "FRIEND"})");
        ASSERT_EQ(Sync(), 3);

        // The first pass declines the invite and the second accepts the offer of n1, so a no and a
        // yes are each seen to finish a message.
        for (bool confirm : {false, true})
        {
            ASSERT_FALSE(Display().has_value());
            auto* question = dynamic_cast<PopupYesNoView*>(FrontPopup());
            ASSERT_NE(question, nullptr);
            Answer(question, confirm);
            ASSERT_TRUE(StepUntil([&] { return m_displayed.has_value(); })) << "done with whichever answer";
        }
        EXPECT_EQ(Display().value_or(-1), 0) << "a news item about a game the catalogue lacks counts as read";
        EXPECT_EQ(m_inbox->NewsRead(), (std::vector<std::string>{"n1", "n2"}));
    }

    TEST_F(UserMessageServiceTest, HandlersAreRegisteredOncePerTypeAndOnlyFromHandlerClasses)
    {
        // No connection is needed: registration is settled on the device.
        StartSocialDevice();
        m_inbox->RegisterHandler<RecordingHandler>(UserMessageIdentifiers::k_typeInvite);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error,
                                   "Message of type Invite already handler by DazudodarUvevoro.InviteHandler. Cannot add Testing.RecordingHandler as handler"));
        // HandlerFor gives a reference; casting its address yields null on a mismatch, where
        // casting the reference would throw. The first registration stays in force after the
        // refusal.
        EXPECT_NE(dynamic_cast<InviteHandler*>(&m_inbox->HandlerFor(UserMessageIdentifiers::k_typeInvite)), nullptr);
        m_inbox->RegisterHandler<NotAHandler>("Other");
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Cannot add Testing.NotAHandler as handler for message of type Other"));
    }

    TEST_F(UserMessageServiceTest, AnInvalidMessageIsNeverSentAndARemovalWithoutIdStaysOnTheDevice)
    {
        StartOnline();
        std::optional<bool> sent;
        m_inbox->SendMessage("SOMEONE", UserMessageIdentifiers::k_typeInvite, Json::JsonDictionary{{"Game", "TestGame"}},
                             [&](bool success) { sent = success; });
        // No step lies between the call and this check: the refusal calls back before SendMessage
        // returns. The invite lacks its "Friend", and nothing is queued for it.
        ASSERT_TRUE(sent.has_value());
        EXPECT_FALSE(*sent);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Invalid message of type Invite:\n{\"Game\":\"TestGame\"}"));
        EXPECT_TRUE(m_scripts->QueuedScripts().empty());

        Send(R"({"Type": "Admin", "Header": "H", "Body": "B"})");
        ASSERT_EQ(Sync(), 1);
        std::optional<int> count;
        m_inbox->RemoveMessage("", [&](int n) { count = n; });
        // An empty id removes nothing, yet the caller still hears the unchanged count, 1, at once.
        EXPECT_EQ(count.value_or(-1), 1);
        EXPECT_TRUE(m_scripts->QueuedScripts().empty());
    }

    TEST_F(UserMessageServiceTest, OfflineAShownPlayerMessageCallsBackAndItsRemovalWaitsInTheQueue)
    {
        StartOnline();
        Send(R"({"Type": "Credit", "Header": "H", "Body": "first"})");
        Send(R"({"Type": "Credit", "Header": "H", "Body": "second"})");
        ASSERT_EQ(Sync(), 2);
        m_backend->SetOffline(true);

        // The park map shows one message after the other and waits for each callback.
        for (int left : {1, 0})
        {
            // On the second pass the first removal is still queued, so Display waits out its limit
            // before returning without a value.
            ASSERT_FALSE(Display().has_value());
            Dismiss(FrontPopup());
            ASSERT_TRUE(StepUntil([&] { return m_displayed.has_value(); })) << "no answer while the removal cannot reach the back-end";
            EXPECT_EQ(*m_displayed, left);
        }
        // One queued removal for each message shown. The log has no result for either, since
        // neither has reached the back-end.
        ASSERT_EQ(m_scripts->QueuedScripts().size(), 2u);
        EXPECT_FALSE(m_log.Contains("RemoveMessage = "));

        // Back online the queue sends both removals; the messages stay gone.
        m_backend->SetOffline(false);
        EXPECT_TRUE(StepUntil([&] { return m_scripts->QueuedScripts().empty(); }, 60.0));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "RemoveMessage = True"));
        EXPECT_EQ(Sync(), 0);
    }
}
