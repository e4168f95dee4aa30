/*
 * Calls the server functions of LocalBackend by name with JSON arguments and checks the answer
 * together with what it changed: balances, friend lists, inboxes and push queues. Failures come on
 * two levels: the call itself can fail with an error code, read by ErrorOf, or it goes through and
 * the function refuses by name, read by RefusalOf. All tests share one kind of setup, three
 * players on a single back-end with one session, so a login is how a test changes whose eyes it
 * looks through. Many checks depend on the balance or list left by the lines before them.
 */
#include "BackendFixture.h"

#include "platform/backend/LocalBackend.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
    // Each test starts with A logged in. A change of player goes through LogIn, and a test that
    // forgets to switch back runs its next calls as the wrong player.
    class BackendFunctionTest : public Testing::BackendFixture
    {
    protected:
        void SetUp() override
        {
            // The base class has to be set up first, because MakeBackend places its database in
            // the test's data folder.
            BackendFixture::SetUp();
            m_backend = MakeBackend();
            m_b = LogIn(*m_backend, "device-b");
            m_c = LogIn(*m_backend, "device-c");
            // A logs in last on purpose, which makes A the caller when the test body starts.
            m_a = LogIn(*m_backend, "device-a");
        }

        // A and B become friends; A is logged in afterwards.
        void BefriendAAndB()
        {
            // A asks, B accepts: the request can be accepted only by the player who was asked,
            // hence the login in between.
            ASSERT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_b)), "");
            LogIn(*m_backend, "device-b");
            ASSERT_EQ(RefusalOf(*m_backend, "acceptFriendRequest", Friend(m_a)), "");
            // Hands the session back to A, which the callers of this helper count on.
            LogIn(*m_backend, "device-a");
        }

        // Builds the argument that the friend functions share, such as {"friendID":"<id of
        // player>"}.
        static std::string Friend(const Player& player) { return R"({"friendID":")" + player.id + R"("})"; }

        // The friends list of the logged-in player as "id:tag" entries.
        std::vector<std::string> FriendsList()
        {
            auto reply = Await(m_backend->GetFriendsList());
            EXPECT_FALSE(reply->IsError()) << reply->Error().message;
            std::vector<std::string> entries;
            // Only the first tag is kept. A confirmed friend has none, which gives an entry that
            // ends in the colon, "id:".
            for (const BackendFriend& entry : reply->Result())
                entries.push_back(entry.playerId + ":" + (entry.tags.empty() ? "" : entry.tags.front()));
            return entries;
        }

        std::unique_ptr<LocalBackend> m_backend;
        // Ids and entity keys noted at login; they stay valid when another player logs in.
        Player m_a, m_b, m_c;
    };
}

TEST_F(BackendFunctionTest, AlterGlobalCurrencyChangesOnlyTheCallersBalanceWithinBounds)
{
    m_backend->SetGlobalBalance(m_a.id, "AP", 100);
    m_backend->SetGlobalBalance(m_b.id, "AP", 7);
    struct Case
    {
        std::string argument;
        std::string refusal;
        // The caller's balance after the case. Cases run on from one another, so inserting one
        // shifts the numbers behind it.
        int64_t balance;
    };
    // The gains of one server day add up to at most k_maxDailyCurrencyGain (1000); spending is not bounded.
    const Case cases[] = {
        {R"({"currencyID":"AP","amount":5})", "", 105},
        {R"({"currencyID":"AP","amount":-105})", "", 0},
        {R"({"currencyID":"AP","amount":-1})", "InsufficientFunds", 0},
        {R"({"currencyID":"AP","amount":100000})", "DailyLimit", 0},
        {R"({"currencyID":"AP","amount":100001})", "InvalidArguments", 0},
        {R"({"currencyID":"AP","amount":-100001})", "InvalidArguments", 0},
        {R"({"currencyID":"credits","amount":5})", "InvalidArguments", 0},
        {R"({"currencyID":"AP","amount":"5"})", "InvalidArguments", 0},
        {R"({"currencyID":"AP","amount":2.5})", "InvalidArguments", 0},
        {R"({"amount":5})", "InvalidArguments", 0},
        // Parameters cannot name whose bank changes.
        {R"({"currencyID":"AP","amount":1,"playerID":")" + m_b.id + R"("})", "", 1},
        {R"({"currencyID":"AP","amount":994})", "", 995},
        {R"({"currencyID":"AP","amount":1})", "DailyLimit", 995},
        {R"({"currencyID":"AP","amount":-995})", "", 0},
        {R"({"currencyID":"AP","amount":1})", "DailyLimit", 0},
    };
    // The gains that succeed are 5, 1 and 994, exactly 1000, so the next single point is refused.
    // Spending 995 afterwards does not free any of the day's allowance. An amount of 100000 still
    // passes the argument check and meets the daily limit, while 100001 is invalid in itself.
    for (const Case& c : cases)
    {
        BackendFunctionResult result = Run(*m_backend, "alterGlobalCurrency", c.argument);
        EXPECT_EQ(result.error ? result.error->error : "", c.refusal) << c.argument;
        EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), c.balance) << c.argument;
        // A success is compared in full. For a refusal only the start is fixed, up to the opening
        // quote of the message, so its wording may change without breaking the test.
        if (c.refusal.empty()) EXPECT_EQ(result.resultJson, R"({"success":true,"currencyID":"AP","balance":)" + std::to_string(c.balance) + "}");
        else EXPECT_EQ(result.resultJson.rfind(R"({"success":false,"error":")" + c.refusal + R"(","message":")", 0), 0u) << result.resultJson;
    }
    // One case named B as playerID, and the point went to A; B's 7 is untouched.
    EXPECT_EQ(m_backend->GlobalBalance(m_b.id, "AP"), 7);
    // Another player's day is their own; the next server day starts afresh.
    LogIn(*m_backend, "device-b");
    // B gains a full 1000 on the day on which A has used up the allowance, so the limit is counted
    // per player.
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":1000})"), "");
    LogIn(*m_backend, "device-a");
    // Moves the server one day ahead, which opens a new allowance for A.
    m_backend->SetServerTimeOffset(TimeSpan(1, 0, 0, 0));
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":1000})"), "");
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 1000);

    m_backend->SetGlobalBalance(m_a.id, "AP", 2147483600);
    // 2147483600 + 100 would pass 2147483647, the largest signed 32-bit value. A has also gained
    // the full 1000 on this day, so the answer shows that the balance limit is checked before the
    // daily one.
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":100})"), "BalanceLimit");
}

TEST_F(BackendFunctionTest, GetGlobalBankAnswersAnyPlayersBalancesToALoggedInCaller)
{
    m_backend->SetGlobalBalance(m_b.id, "AP", 42);
    EXPECT_EQ(Run(*m_backend, "getGlobalBank", R"({"playerID":")" + m_b.id + R"("})").resultJson, R"({"AP":42})");
    // A player without any balance gets an empty object, not an error.
    EXPECT_EQ(Run(*m_backend, "getGlobalBank", R"({"playerID":")" + m_a.id + R"("})").resultJson, R"({})");
    // A refusal answers no result, whose members would read as balances.
    BackendFunctionResult unknown = Run(*m_backend, "getGlobalBank", R"({"playerID":"0000000000000000"})");
    // Stops here when there is no refusal, because the next line reads through the optional.
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->error, "UnknownPlayer");
    EXPECT_EQ(unknown.resultJson, "");
    EXPECT_EQ(RefusalOf(*m_backend, "getGlobalBank", R"({"playerID":42})"), "InvalidArguments");

    m_backend->Logout();
    // Without a session the call itself fails, so this is an error code and not a refusal by the
    // function.
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("getGlobalBank", R"({"playerID":")" + m_b.id + R"("})")), BackendErrorCode::k_notAuthenticated);
}

// The client states both the points and the credits it expects, and the back-end accepts only the
// exact product rounded down. Wrong or impossible requests must leave the balance alone.
TEST_F(BackendFunctionTest, AConversionNeedsTheFlooredAmountAtTheTitleDataRate)
{
    m_backend->SetTitleData("Conversion", R"({"AP":2.5,"Slow":0.1})");
    m_backend->SetGlobalBalance(m_a.id, "AP", 300);
    struct Case
    {
        std::string argument;
        std::string refusal;
        int64_t balance;
    };
    // At 2.5, 100 points give 250 and 1 point gives 2, the half being dropped. For 10 points only
    // 25 is right, so 26 and 24 both fail. 200 points match their 500 but exceed the 199 left.
    // 100001 points come with the correct 250002 and are still refused for the amount.
    const Case cases[] = {
        {R"({"globalCurrency":"AP","amount":100,"amountConverted":250})", "", 200},
        {R"({"globalCurrency":"AP","amount":1,"amountConverted":2})", "", 199},
        {R"({"globalCurrency":"AP","amount":10,"amountConverted":26})", "WrongConversion", 199},
        {R"({"globalCurrency":"AP","amount":10,"amountConverted":24})", "WrongConversion", 199},
        {R"({"globalCurrency":"AP","amount":200,"amountConverted":500})", "InsufficientFunds", 199},
        {R"({"globalCurrency":"AP","amount":0,"amountConverted":0})", "InvalidArguments", 199},
        {R"({"globalCurrency":"AP","amount":-10,"amountConverted":-25})", "InvalidArguments", 199},
        {R"({"globalCurrency":"AP","amount":100001,"amountConverted":250002})", "InvalidArguments", 199},
        {R"({"globalCurrency":"AP","amount":10})", "InvalidArguments", 199},
        {R"({"globalCurrency":"credits","amount":10,"amountConverted":25})", "InvalidArguments", 199},
    };
    for (const Case& c : cases)
    {
        BackendFunctionResult result = Run(*m_backend, "convertGlobalToLocalCurrency", c.argument);
        EXPECT_EQ(result.error ? result.error->error : "", c.refusal) << c.argument;
        // Checked after refusals as well, so a case that takes points and then refuses would show
        // up here.
        EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), c.balance) << c.argument;
    }
    // 199 - 2 = 197: the answer carries the balance after the conversion.
    EXPECT_EQ(Run(*m_backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":2,"amountConverted":5})").resultJson,
              R"({"success":true,"globalCurrency":"AP","amount":2,"amountConverted":5,"balance":197})");

    // Rates below one: too few points convert to nothing.
    m_backend->SetTitleData("Conversion", R"({"AP":0.1})");
    // 9 * 0.1 rounds down to 0. The stated 0 is therefore correct, yet the points are not taken
    // for nothing.
    EXPECT_EQ(RefusalOf(*m_backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":9,"amountConverted":0})"), "NothingToConvert");
    // 25 * 0.1 = 2.5 gives 2 credits, and all 25 points are spent, which leaves 172.
    EXPECT_EQ(RefusalOf(*m_backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":25,"amountConverted":2})"), "");
    // No rate, no conversion.
    for (const char* rates : {R"({"AP":0})", R"({"AP":"2.5"})", R"({"AP":1e30})", R"({})", "not json"})
    {
        // Each entry leaves AP without a usable rate: zero, a string in place of a number, a huge
        // value, no entry, and text that is not JSON.
        m_backend->SetTitleData("Conversion", rates);
        EXPECT_EQ(RefusalOf(*m_backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":10,"amountConverted":25})"),
                  "NoConversionRate")
            << rates;
    }
    // The failed rates cost nothing; this is still the 172 from the last successful conversion.
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 172);
}

// The call id lets a client repeat a call whose answer it never saw. The first outcome is
// remembered, success or refusal, and given again without running the function a second time.
TEST_F(BackendFunctionTest, ACallIdRunsTheCallOnceAndAnswersTheSameAgain)
{
    m_backend->SetTitleData("Conversion", R"({"AP":2.5})");
    m_backend->SetGlobalBalance(m_a.id, "AP", 300);
    const std::string convert = R"({"globalCurrency":"AP","amount":100,"amountConverted":250,"callID":"call-1"})";
    BackendFunctionResult first = Run(*m_backend, "convertGlobalToLocalCurrency", convert);
    BackendFunctionResult repeated = Run(*m_backend, "convertGlobalToLocalCurrency", convert);
    EXPECT_FALSE(repeated.error);
    // The same text includes the same balance, 200; a second run would have answered 100.
    EXPECT_EQ(repeated.resultJson, first.resultJson);
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 200);

    // The answer of a call that took effect is lost on the way; its retry gets it.
    m_backend->LoseReplies(LocalBackend::FunctionCallName("convertGlobalToLocalCurrency"));
    const std::string lost = R"({"globalCurrency":"AP","amount":100,"amountConverted":250,"callID":"call-2"})";
    // The client sees a connection error although the points are already gone, as the balance on
    // the next line shows.
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("convertGlobalToLocalCurrency", lost)), BackendErrorCode::k_connectionError);
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 100);
    BackendFunctionResult retried = Run(*m_backend, "convertGlobalToLocalCurrency", lost);
    EXPECT_EQ(retried.resultJson, R"({"success":true,"globalCurrency":"AP","amount":100,"amountConverted":250,"balance":100})");
    // Still 100: the retry fetched the stored answer and did not pay again.
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 100);

    // A refused call is answered alike, also once the balance would allow it.
    const std::string tooMuch = R"({"currencyID":"AP","amount":-150,"callID":"call-3"})";
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", tooMuch), "InsufficientFunds");
    // 1000 would cover the 150, so a fresh run would succeed; only the remembered answer can still
    // refuse.
    m_backend->SetGlobalBalance(m_a.id, "AP", 1000);
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", tooMuch), "InsufficientFunds");
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 1000);

    // Ids are the caller's own; one id names one call.
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":1,"callID":"call-1"})"), "InvalidArguments");
    // An id that is not a string is refused outright; it is not treated as a call without an id.
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":1,"callID":7})"), "InvalidArguments");
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 1000);
    LogIn(*m_backend, "device-b");
    // B uses an id that A has already used and the call runs normally, because ids are kept apart
    // by player.
    EXPECT_EQ(RefusalOf(*m_backend, "alterGlobalCurrency", R"({"currencyID":"AP","amount":1,"callID":"call-1"})"), "");
    EXPECT_EQ(m_backend->GlobalBalance(m_b.id, "AP"), 1);
}

TEST_F(BackendFunctionTest, FriendshipsChangeOnlyThroughTheRightSteps)
{
    // A asks B: "pending" on A's side, "request" on B's.
    EXPECT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_b)), "");
    // One request writes an entry on both sides, with a different tag for each. A's side is seen
    // here, B's after the next login.
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_b.id + ":pending"}));
    EXPECT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_b)), "AlreadyListed");
    // A's entry for B is "pending", not "request", so A cannot confirm a request that A made.
    EXPECT_EQ(RefusalOf(*m_backend, "acceptFriendRequest", Friend(m_b)), "NoFriendRequest") << "only the asked accepts";
    EXPECT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_a)), "InvalidArguments");
    EXPECT_EQ(RefusalOf(*m_backend, "makeFriendRequest", R"({"friendID":"0000000000000000"})"), "UnknownPlayer");
    EXPECT_EQ(RefusalOf(*m_backend, "makeFriendRequest", R"({"friend":"x"})"), "InvalidArguments");
    EXPECT_EQ(RefusalOf(*m_backend, "removeFriend", Friend(m_c)), "NotAFriend");

    LogIn(*m_backend, "device-b");
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_a.id + ":request"}));
    EXPECT_EQ(RefusalOf(*m_backend, "acceptFriendRequest", Friend(m_a)), "");
    // Accepting removes the tag, which is what marks a confirmed friend.
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_a.id + ":"}));
    // C asks B, and B asking C back confirms both.
    LogIn(*m_backend, "device-c");
    ASSERT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_b)), "");
    LogIn(*m_backend, "device-b");
    // C's request is already waiting, so B's own request acts as an acceptance and the answer says
    // confirmed.
    EXPECT_EQ(Run(*m_backend, "makeFriendRequest", Friend(m_c)).resultJson, R"({"success":true,"confirmed":true})");
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_a.id + ":", m_c.id + ":"}));
    // C is a full friend by now, so no request is left to refuse; ending a friendship takes
    // removeFriend.
    EXPECT_EQ(RefusalOf(*m_backend, "refuseFriendRequest", Friend(m_c)), "NoFriendRequest");
    EXPECT_EQ(RefusalOf(*m_backend, "removeFriend", Friend(m_c)), "");
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_a.id + ":"}));

    // A refusal drops both sides.
    LogIn(*m_backend, "device-c");
    // B removed C, and C's list is empty too: removal works on both sides.
    EXPECT_TRUE(FriendsList().empty());
    ASSERT_EQ(RefusalOf(*m_backend, "makeFriendRequest", Friend(m_a)), "");
    LogIn(*m_backend, "device-a");
    EXPECT_EQ(RefusalOf(*m_backend, "refuseFriendRequest", Friend(m_c)), "");
    EXPECT_EQ(FriendsList(), (std::vector<std::string>{m_b.id + ":"}));
    LogIn(*m_backend, "device-c");
    EXPECT_TRUE(FriendsList().empty());

    // The list names each friend by the display name in the game.
    LogIn(*m_backend, "device-b");
    ASSERT_EQ(ErrorOf(m_backend->UpdateTitleDisplayName("Bea" + m_b.id)), 0);
    LogIn(*m_backend, "device-a");
    auto list = Await(m_backend->GetFriendsList());
    ASSERT_EQ(list->Result().size(), 1u);
    // The name was set after the two became friends, so the list shows the current name, not one
    // noted at the time of the request.
    EXPECT_EQ(list->Result().front().titleDisplayName, "Bea" + m_b.id);
}

TEST_F(BackendFunctionTest, PlayersSendOnlyInvitesAndOnlyToFriends)
{
    BefriendAAndB();
    // The Friend member of an invite has to be the sender. A case below that puts C there is
    // refused.
    const std::string invite = R"({"Type":"Invite","Game":"OtherGame","Friend":")" + m_a.id + R"("})";
    struct Case
    {
        std::string argument;
        std::string refusal;
    };
    // Only the last case is accepted, so B's inbox gains exactly one message here. A message
    // without a Type is refused like one with a forbidden Type.
    const Case cases[] = {
        {R"({"friendID":")" + m_c.id + R"(","message":)" + invite + "}", "NotAFriend"},
        {R"({"friendID":")" + m_b.id + R"(","message":{"Type":"Reward","Reward":{"premium":1000}}})", "MessageTypeNotAllowed"},
        {R"({"friendID":")" + m_b.id + R"(","message":{"Type":"Admin","Header":"H","Body":"B"}})", "MessageTypeNotAllowed"},
        {R"({"friendID":")" + m_b.id + R"(","message":{"Header":"H","Body":"B"}})", "MessageTypeNotAllowed"},
        {R"({"friendID":")" + m_b.id + R"(","message":{"Type":"Invite","Game":"G","Friend":")" + m_c.id + R"("}})", "InvalidArguments"},
        {R"({"friendID":")" + m_b.id + R"(","message":{"Type":"Invite","Friend":")" + m_a.id + R"("}})", "InvalidArguments"},
        {R"({"friendID":")" + m_b.id + R"(","message":"text"})", "InvalidArguments"},
        {R"({"friendID":")" + m_b.id + R"(","message":)" + invite + "}", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(*m_backend, "sendMessage", c.argument), c.refusal) << c.argument;
    EXPECT_EQ(Run(*m_backend, "getMessages").resultJson, "{}") << "the sender's own inbox stays empty";

    // The operators send what grants something.
    const std::string reward = m_backend->SendPlayerMessage(m_b.id, R"({"Type":"Reward","Header":"H","Body":"B"})");
    // SendPlayerMessage returns the new message's id, and "" when nothing was sent, as for an
    // unknown player or a message that is not an object.
    ASSERT_FALSE(reward.empty());
    EXPECT_EQ(m_backend->SendPlayerMessage("0000000000000000", "{}"), "");
    EXPECT_EQ(m_backend->SendPlayerMessage(m_b.id, "[1]"), "");

    LogIn(*m_backend, "device-b");
    BackendFunctionResult inbox = Run(*m_backend, "getMessages");
    // The inbox is an object keyed by message id. It starts with a brace and a quote, so the first
    // id is the 16 characters from position 2.
    std::string sent = inbox.resultJson.substr(2, 16);
    // Messages come in the order they were sent, the invite before the reward.
    EXPECT_EQ(inbox.resultJson, "{\"" + sent + "\":" + invite + ",\"" + reward + R"(":{"Type":"Reward","Header":"H","Body":"B"}})");

    // Only the receiver removes a message.
    LogIn(*m_backend, "device-a");
    // To the sender the message does not exist: the answer is the same as for an id that was never
    // given out.
    EXPECT_EQ(RefusalOf(*m_backend, "removeMessage", R"({"messageID":")" + sent + R"("})"), "UnknownMessage");
    LogIn(*m_backend, "device-b");
    EXPECT_EQ(RefusalOf(*m_backend, "removeMessage", R"({"messageID":")" + sent + R"("})"), "");
    EXPECT_EQ(RefusalOf(*m_backend, "removeMessage", R"({"messageID":")" + sent + R"("})"), "UnknownMessage");
    EXPECT_EQ(RefusalOf(*m_backend, "removeMessage", R"({})"), "InvalidArguments");
    EXPECT_EQ(Run(*m_backend, "getMessages").resultJson, "{\"" + reward + R"(":{"Type":"Reward","Header":"H","Body":"B"}})");
}

TEST_F(BackendFunctionTest, ATokenReachesItsLastPlayerAndAPushEveryDeviceOfItsTarget)
{
    BefriendAAndB();
    Await(m_backend->UpdateTitleDisplayName("Ann" + m_a.id));
    // A registers the tablet, then B takes it over and registers a phone too.
    EXPECT_EQ(RefusalOf(*m_backend, "registerDevicePushToken", R"({"token":"tablet"})"), "");
    LogIn(*m_backend, "device-b");
    // The phone is registered twice on purpose; the list below must hold it once.
    for (const char* token : {"tablet", "phone", "phone"})
        EXPECT_EQ(RefusalOf(*m_backend, "registerDevicePushToken", std::string(R"({"token":")") + token + "\"}"), "") << token;
    EXPECT_EQ(RefusalOf(*m_backend, "registerDevicePushToken", R"({"token":""})"), "InvalidArguments");
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(m_backend->PushTokens(m_b.id), (std::vector<std::string>{"tablet", "phone"}));
    EXPECT_TRUE(m_backend->PushTokens(m_a.id).empty()) << "one device, one player";

    // Whatever A writes, the push names A by A's display name and carries only its kind.
    LogIn(*m_backend, "device-a");
    // The message data carries more than a client is meant to decide, among it a Reward that must
    // not reach the device.
    const std::string forged = R"({"targetId":")" + m_b.id + R"(","messageTitle":"Challenge!","messageText":"Ann challenges you",)"
                                                               R"("messageData":{"Type":"Challenge","Sender":"<b>Mallory</b>","Reward":"9999"}})";
    EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", forged), "");
    for (const char* token : {"tablet", "phone"})
    {
        std::vector<PushMessage> pushes = m_backend->TakePushes(token);
        // One message gives one push for each device of the target. The check also guards the
        // reads of pushes[0] below.
        ASSERT_EQ(pushes.size(), 1u) << token;
        EXPECT_EQ(pushes[0].title, "Challenge!");
        EXPECT_EQ(pushes[0].body, "Ann challenges you");
        EXPECT_EQ(pushes[0].data, (std::map<std::string, std::string>{{"Type", "Challenge"}, {"Sender", "Ann"}}));
        EXPECT_TRUE(m_backend->TakePushes(token).empty()) << "taken once";
    }

    struct Case
    {
        std::string argument;
        std::string refusal;
    };
    // In turn: a player who is not a friend, a Type that is not a string, data that is not an
    // object, and a text of 300 characters, which is too long.
    const Case refused[] = {
        {R"({"targetId":")" + m_c.id + R"("})", "NotAFriend"},
        {R"({"targetId":")" + m_b.id + R"(","messageData":{"Type":3}})", "InvalidArguments"},
        {R"({"targetId":")" + m_b.id + R"(","messageData":"Challenge"})", "InvalidArguments"},
        {R"({"targetId":")" + m_b.id + R"(","messageText":")" + std::string(300, 'x') + "\"}", "InvalidArguments"},
    };
    for (const Case& c : refused) EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", c.argument), c.refusal) << c.argument;
    // Refused messages must not leave a push behind; the queue was emptied above, so anything here
    // would come from them.
    EXPECT_TRUE(m_backend->TakePushes("phone").empty());

    // A few pushes a minute per sender.
    const std::string plain = R"({"targetId":")" + m_b.id + R"("})";
    // Counts from 1 because the first push of this minute was sent above. The four refused
    // messages do not use up the allowance, or the loop would fail before its end.
    for (int sent = 1; sent < LocalBackend::k_maxPushesPerMinute; ++sent) EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", plain), "") << sent;
    EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", plain), "TooManyPushes");
    // Moves the game's clock past the minute instead of waiting for it.
    Time::SetNow(Time::Now() + TimeSpan::FromSeconds(61));
    EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", plain), "");
    // The loop queued one less than the maximum and the push after the wait adds one. The very
    // first was taken earlier and the one over the limit was never queued.
    EXPECT_EQ(m_backend->TakePushes("phone").size(), static_cast<size_t>(LocalBackend::k_maxPushesPerMinute));

    EXPECT_EQ(RefusalOf(*m_backend, "messagePlayer", plain), "");
    // Being offline holds pushes back without dropping them, so the same push turns up once the
    // connection returns.
    m_backend->SetOffline(true);
    EXPECT_TRUE(m_backend->TakePushes("phone").empty()) << "a device without a connection receives nothing";
    m_backend->SetOffline(false);
    EXPECT_EQ(m_backend->TakePushes("phone").size(), 1u) << "it waited";
}

TEST_F(BackendFunctionTest, FunctionsAreFoundByNameAndTakeAnObject)
{
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("deleteEverything", "{}")), BackendErrorCode::k_functionNotFound);
    // All four fail at the call, before the function runs: an array, a string and null are JSON
    // but not objects, and the lone brace is no complete JSON.
    for (const char* argument : {"[1]", "\"text\"", "{", "null"})
        EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("getMessages", argument)), BackendErrorCode::k_invalidParams) << argument;
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("getMessages", std::string(70000, ' '))), BackendErrorCode::k_invalidParams);

    // An empty argument is accepted and counts as no arguments, unlike the broken ones above.
    EXPECT_FALSE(Run(*m_backend, "getMessages", "").error);
    Await(m_backend->ExecuteFunction("getMessages", "{}", false));
    EXPECT_FALSE(Run(*m_backend, "getGlobalBank", R"({"playerID":")" + m_a.id + R"("})").error);
    // getMessages appears once although it was called several times: the failed calls leave no
    // event, and neither does the one made with false as its last parameter.
    EXPECT_EQ(m_backend->RecordedEvents(m_a.id), (std::vector<std::string>{"getMessages", "getGlobalBank"}));
}

TEST_F(BackendFunctionTest, SwitchesChooseCallsAndFunctionsByName)
{
    // Latency of one call name.
    m_backend->SetLatency(LocalBackend::FunctionCallName("getMessages"), 0.5);
    // These three are started without waiting, so they run side by side; awaiting the slow one
    // here would hide whether it holds up the others.
    auto slow = m_backend->ExecuteFunction("getMessages", "{}");
    auto quick = m_backend->ExecuteFunction("getGlobalBank", R"({"playerID":")" + m_a.id + R"("})");
    auto time = m_backend->GetServerTime();
    // Two frames are enough for calls without latency but fall short of the half second; the 30
    // further frames cover it.
    Step(2);
    EXPECT_TRUE(quick->IsDone() && time->IsDone());
    EXPECT_FALSE(slow->IsDone());
    Step(30);
    EXPECT_TRUE(slow->IsDone());
    // Takes the delay off again for the getMessages calls that follow.
    m_backend->SetLatency(LocalBackend::FunctionCallName("getMessages"), 0);

    // An error for one function leaves the others; one for every function.
    m_backend->SetGlobalBalance(m_a.id, "AP", 10);
    m_backend->InjectError(LocalBackend::FunctionCallName("alterGlobalCurrency"), {1123, "busy"});
    // Both calls are under way before either is awaited, so the error has to find its function by
    // name and not by being next in line.
    auto failed = m_backend->ExecuteFunction("alterGlobalCurrency", R"({"currencyID":"AP","amount":5})");
    auto other = m_backend->ExecuteFunction("getMessages", "{}");
    EXPECT_EQ(ErrorOf(failed), 1123);
    EXPECT_EQ(ErrorOf(other), 0);
    EXPECT_EQ(m_backend->GlobalBalance(m_a.id, "AP"), 10) << "a failed call has no effect";
    // The general name matches whichever function comes next, and the count of 2 makes the error
    // hit two calls.
    m_backend->InjectError(BackendCallName::k_executeFunction, {1123, "busy"}, 2);
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("getMessages", "{}")), 1123);
    EXPECT_EQ(ErrorOf(m_backend->ExecuteFunction("removeFriend", Friend(m_b))), 1123);
    // Failed calls are counted as well. getMessages ran as the slow call, beside the failing one
    // and under the general error; with getGlobalBank, alterGlobalCurrency and removeFriend that
    // makes six function calls.
    EXPECT_EQ(m_backend->CallCount(LocalBackend::FunctionCallName("getMessages")), 3);
    EXPECT_EQ(m_backend->CallCount(BackendCallName::k_executeFunction), 6);

    // Logins by credential name; offline, nothing reaches the back-end.
    m_backend->InjectError("LoginWithCustomID", {BackendErrorCode::k_connectionError, "timed out"});
    BackendLoginRequest request;
    request.id = "device-a";
    request.titleId = k_titleId;
    EXPECT_EQ(ErrorOf(m_backend->Login(request)), BackendErrorCode::k_connectionError);
    m_backend->SetOffline(true);
    request.id = "device-new";
    // Creation is allowed here, so the missing account below can only be due to being offline.
    request.createAccount = true;
    EXPECT_EQ(ErrorOf(m_backend->Login(request)), BackendErrorCode::k_connectionError);
    m_backend->SetOffline(false);
    // An empty id means that no account exists for the credential.
    EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::CustomId, "device-new"), "");

    // A login whose answer is lost made the account, but the client holds no new session.
    m_backend->Logout();
    m_backend->LoseReplies("LoginWithCustomID");
    EXPECT_EQ(ErrorOf(m_backend->Login(request)), BackendErrorCode::k_connectionError);
    // The account is there although the client saw only a connection error: the login took effect
    // and just its answer was lost.
    EXPECT_NE(m_backend->PlayerIdOf(BackendCredential::CustomId, "device-new"), "");
    EXPECT_FALSE(m_backend->IsLoggedIn());
    // With creation switched off, the login can succeed only if the lost one really left an
    // account behind.
    request.createAccount = false;
    EXPECT_EQ(ErrorOf(m_backend->Login(request)), 0);
    EXPECT_TRUE(m_backend->IsLoggedIn());
}
