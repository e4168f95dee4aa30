/*
 * Exercises the queue that carries function calls to the back-end: its order, its copy on disk,
 * its retries and replays, and the immediate calls that go past it. The tests start a device with
 * the back-end online or offline, queue calls, step frames, and compare the back-end's call counts
 * and balances with the callbacks that ran. A restart drops the callbacks but keeps the saved
 * calls, so a handler registered under the function's name takes over for a replayed one. A call
 * that got no answer stays at the head of the queue, while a refused one leaves it and lets the
 * next go on.
 */
#include "overlay/core/OnlineFixture.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;

namespace
{
    constexpr const char* k_queueFile = "DazudodarUvevoro.CloudScriptService.json";
    constexpr const char* k_alter = "alterGlobalCurrency";
    constexpr const char* k_convert = "convertGlobalToLocalCurrency";

    // The amount is a signed change to the balance: Alter(-3) takes three points off.
    JsonDictionary Alter(int amount) { return JsonDictionary{{"currencyID", "AP"}, {"amount", amount}}; }
    // The caller states both sides of the exchange. At the rate of 2.5 that StartOnline sets, 4
    // points are worth 10, so Convert(4, 10) is accepted and Convert(4, 11) refused.
    JsonDictionary Convert(int amount, int converted)
    {
        return JsonDictionary{{"globalCurrency", "AP"}, {"amount", amount}, {"amountConverted", converted}};
    }

    class CloudScriptServiceTest : public Testing::OnlineFixture
    {
    protected:
        // The rate is set before connecting, so it is there for the first conversion a test sends.
        void StartOnline()
        {
            StartDevice();
            m_backend->SetTitleData("Conversion", R"({"AP": 2.5})");
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(m_scripts->CanExecuteScript());
        }

        // Counts the sends of one function, where the plain "ExecuteFunction" count takes in those
        // of different functions together.
        int Executions(const std::string& function) const { return m_backend->CallCount(Platform::LocalBackend::FunctionCallName(function)); }
        // The balance as the back-end holds it, whatever the client believes.
        int64_t Points() const { return m_backend->GlobalBalance(m_login->GetPlayFabID(), "AP"); }
    };

    TEST_F(CloudScriptServiceTest, CallsQueuedOfflineRunInOrderAfterARestartAndAReplayedConversionGrantsOnce)
    {
        // This run only creates the player and gives it 10 points; the calls are queued in the
        // next one.
        StartOnline();
        const std::string player = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(player, "AP", 10);

        // A start without the back-end: the queue stays closed.
        StartDevice();
        m_backend->SetOffline(true);
        // Connecting succeeds offline too. What tells the two apart is that scripts can't be
        // executed.
        ASSERT_TRUE(Connect());
        EXPECT_FALSE(m_scripts->CanExecuteScript());
        std::vector<std::string> results;
        m_scripts->QueueCloudScript(k_alter, Alter(5), [&](const JsonDictionary*) { results.push_back("alter"); });
        m_scripts->QueueCloudScript(k_convert, Convert(4, 10), [&](const JsonDictionary*) { results.push_back("convert"); });
        m_scripts->QueueCloudScript(k_alter, Alter(-3));
        Step(600);
        EXPECT_EQ(m_backend->CallCount("ExecuteFunction"), 0);
        // Saves are written in the background, so they are flushed before the file is read.
        FlushSaves();
        const JsonValue saved = SaveFile(k_queueFile)[CloudScriptService::k_keyScripts];
        // A value that is no array counts as 0 entries, so it fails here and is not indexed below.
        ASSERT_EQ(saved.TryArray() ? saved.TryArray()->size() : 0u, 3u);
        EXPECT_EQ(saved[1]["Name"], JsonValue(k_convert));
        EXPECT_EQ(saved[1]["Parameter"]["amount"], JsonValue(int64_t{4}));
        const std::string* callID = saved[1]["Parameter"][CloudScriptService::k_keyCallID].TryString();
        ASSERT_TRUE(callID && !callID->empty());
        EXPECT_NE(saved[0]["Parameter"][CloudScriptService::k_keyCallID], saved[1]["Parameter"][CloudScriptService::k_keyCallID]);

        // The next start is online: the callbacks are gone, the replay handler
        // grants what the conversion gave.
        StartDevice();
        int granted = 0;
        // Registered before connecting, because the queue starts during it: one call has already
        // been sent when Connect returns.
        m_scripts->RegisterReplayHandler(k_convert, [&](const JsonDictionary* parameter, const JsonDictionary* result) {
            ASSERT_TRUE(parameter && result);
            EXPECT_EQ(parameter->Get("amount"), JsonValue(int64_t{4}));
            // The amount granted is read from the function's result, not from the saved parameter.
            granted += static_cast<int>(*result->Get("amountConverted").TryLong());
        });
        // Half a second keeps the first call unanswered while 20 frames, a third of a second, go
        // by. A second send in that time would show in the count.
        m_backend->SetLatency("ExecuteFunction", 0.5);
        ASSERT_TRUE(Connect());
        EXPECT_EQ(m_backend->CallCount("ExecuteFunction"), 1);
        Step(20);
        EXPECT_EQ(m_backend->CallCount("ExecuteFunction"), 1) << "one call at a time";
        ASSERT_TRUE(StepUntil([&] { return m_scripts->QueuedScripts().empty() && !m_scripts->IsExecutingScript(); }));
        EXPECT_EQ(m_backend->RecordedEvents(player), (std::vector<std::string>{k_alter, k_convert, k_alter}));
        // Leaves 8 points, which holds only if each of the three calls took effect exactly once.
        EXPECT_EQ(Points(), 10 + 5 - 4 - 3);
        EXPECT_EQ(granted, 10);
        // The callbacks belonged to the run that queued the calls, so none of them may be called
        // in this one.
        EXPECT_TRUE(results.empty());
        FlushSaves();
        EXPECT_EQ(SaveFile(k_queueFile)[CloudScriptService::k_keyScripts], JsonValue(CoreFramework::Json::JsonArray{}));
    }

    TEST_F(CloudScriptServiceTest, ACallThatDidNotReachTheBackEndStaysAtTheHeadAndIsRetriedWithGrowingWaits)
    {
        StartOnline();
        m_backend->SetOffline(true);
        int succeeded = 0, failed = 0;
        m_scripts->QueueCloudScript(
            k_alter, Alter(3), [&](const JsonDictionary*) { ++succeeded; }, [&] { ++failed; });
        // Sent once the queue file holds it.
        ASSERT_TRUE(StepUntil([&] { return Executions(k_alter) == 1; }));
        // Waits of 1, 2, 4 and 8 s: the fifth attempt comes 15 s after the first.
        Step(14 * 60);
        EXPECT_EQ(Executions(k_alter), 4);
        Step(70);
        EXPECT_EQ(Executions(k_alter), 5);
        EXPECT_EQ(failed, 0) << "the call is not over";
        ASSERT_EQ(m_scripts->QueuedScripts().size(), 1u);

        // Not while the back-end does not answer the clock either.
        m_connection->OnServerTimeConnectionChanged(false);
        // Forty seconds are longer than even a doubled wait of 16 s, so the unchanged count comes
        // from the lost clock and not from a wait still running.
        Step(40 * 60);
        EXPECT_EQ(Executions(k_alter), 5);

        // Back: the call takes effect but its answer is lost; the next send
        // answers the first one's result and changes nothing more.
        m_backend->SetOffline(false);
        // One answer is lost: the sixth send changes the balance but looks unanswered to the
        // client, and the seventh brings the result.
        m_backend->LoseReplies(Platform::LocalBackend::FunctionCallName(k_alter));
        m_connection->OnServerTimeConnectionChanged(true);
        ASSERT_TRUE(StepUntil([&] { return Executions(k_alter) == 6; }));
        EXPECT_EQ(Points(), 3);
        ASSERT_TRUE(StepUntil([&] { return succeeded == 1; }, 10.0));
        EXPECT_EQ(Executions(k_alter), 7);
        // Still 3 and not 6, although the function was sent twice with the back-end reachable.
        EXPECT_EQ(Points(), 3);
        EXPECT_EQ(failed, 0);
        EXPECT_TRUE(m_scripts->QueuedScripts().empty());
        // Success sets the wait back, so a later failure starts again from the short waits.
        EXPECT_EQ(m_scripts->RetryDelay(), 0.0);
    }

    TEST_F(CloudScriptServiceTest, ACallTheBackEndOrItsFunctionRefusedLeavesTheQueueAfterItsErrorCallback)
    {
        struct Case
        {
            const char* name;
            const char* function;
            JsonDictionary parameter;
            // Tells the two kinds of refusal apart: true has the back-end itself answer with an
            // error, false lets the function run and turn the request down.
            bool injectError;
        };
        const Case cases[] = {
            {"back-end error", k_alter, Alter(1), true},
            {"the function refuses", k_convert, Convert(4, 11), false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.name);
            StartOnline();
            m_backend->SetGlobalBalance(m_login->GetPlayFabID(), "AP", 20);
            // The error meets the first call only; the Alter(2) queued behind it uses the same
            // function in the first case and has to get through.
            if (c.injectError)
                m_backend->InjectError(Platform::LocalBackend::FunctionCallName(c.function), {Platform::BackendErrorCode::k_invalidParams, "bad"});
            std::vector<std::string> trace;
            m_scripts->QueueCloudScript(
                c.function, c.parameter, [&](const JsonDictionary*) { trace.push_back("success"); }, [&] { trace.push_back("error"); });
            m_scripts->QueueCloudScript(k_alter, Alter(2), [&](const JsonDictionary*) { trace.push_back("next"); });
            ASSERT_TRUE(StepUntil([&] { return trace.size() == 2; }));
            // The order matters as well as the content: the refused call reports its error before
            // the next call reports success.
            EXPECT_EQ(trace, (std::vector<std::string>{"error", "next"}));
            // 20 + 2: the refused call changed nothing in either case.
            EXPECT_EQ(Points(), 22);
            EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, std::string("Error while executing ") + c.function));
        }
    }

    TEST_F(CloudScriptServiceTest, OnlyKnownQueuedFunctionsAreReadBackFromTheFile)
    {
        StartOnline();
        // Two of the four entries survive: an unknown name is dropped, and so is getGlobalBank,
        // which is known but not a queued function. The last entry has no parameter at all, so a
        // dictionary has to be made to hold its call id.
        WriteSaveFile(k_queueFile, R"({"CloudScripts": [
            {"Name": "grantEverything", "Parameter": {"amount": 99999}},
            {"Name": "alterGlobalCurrency", "Parameter": {"currencyID": "AP", "amount": 1}},
            {"Name": "getGlobalBank", "Parameter": null},
            {"Name": "sendMessage"}]})");
        StartDevice();
        // With the back-end offline the entries that were read stay in the queue, where they can
        // be looked at.
        m_backend->SetOffline(true);
        ASSERT_TRUE(Connect());
        ASSERT_EQ(m_scripts->QueuedScripts().size(), 2u);
        EXPECT_EQ(m_scripts->QueuedScripts()[0]->m_name, k_alter);
        EXPECT_EQ(m_scripts->QueuedScripts()[1]->m_name, "sendMessage");
        // Calls saved without an id get one before they are sent.
        ASSERT_NE(m_scripts->QueuedScripts()[1]->Parameter(), nullptr);
        EXPECT_TRUE(m_scripts->QueuedScripts()[1]->Parameter()->ContainsKey(CloudScriptService::k_keyCallID));
        EXPECT_TRUE(m_scripts->QueuedScripts()[0]->Parameter()->ContainsKey(CloudScriptService::k_keyCallID));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "\"grantEverything\""));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "\"getGlobalBank\""));
    }

    TEST_F(CloudScriptServiceTest, ImmediateCallsNeedALoginAndDoNotWaitForTheQueue)
    {
        StartDevice();
        bool failed = false;
        // The error callback runs inside this call, before a single frame is stepped, and nothing
        // is sent.
        m_scripts->ImmediateCloudScript("getGlobalBank", JsonDictionary{{"playerID", "x"}}, {}, [&] { failed = true; });
        EXPECT_TRUE(failed) << "not logged in: at once";
        EXPECT_EQ(m_backend->CallCount("ExecuteFunction"), 0);

        StartOnline();
        m_backend->SetGlobalBalance(m_login->GetPlayFabID(), "AP", 6);
        // Only the queued function is slow, so the immediate call's answer can overtake it.
        m_backend->SetLatency(Platform::LocalBackend::FunctionCallName(k_alter), 2.0);
        m_scripts->QueueCloudScript(k_alter, Alter(1));
        ASSERT_TRUE(StepUntil([&] { return m_scripts->IsExecutingScript(); }));
        std::optional<JsonDictionary> bank;
        // A null result becomes an empty dictionary, so the wait still ends and the balance check
        // below reports the failure.
        m_scripts->ImmediateCloudScript("getGlobalBank", JsonDictionary{{"playerID", m_login->GetPlayFabID()}},
                                        [&](const JsonDictionary* result) { bank = result ? *result : JsonDictionary{}; });
        // Checked before any frame is stepped, which shows that the call did not wait its turn.
        EXPECT_EQ(Executions("getGlobalBank"), 1) << "sent at once";
        ASSERT_TRUE(StepUntil([&] { return bank.has_value(); }));
        // The queued call took effect at the back-end; only its answer is on the way.
        EXPECT_EQ(bank->Get("AP"), JsonValue(int64_t{7}));
        EXPECT_TRUE(m_scripts->IsExecutingScript());
    }
}
