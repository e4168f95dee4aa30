/*
 * Checks three ways to run a callback later: a latch that holds callbacks until it fires, a bus
 * that passes numbered messages to listeners, and a delegate call put off by a frame. The latch
 * and the bus are used on their own; the delayed call needs a global director and a stepped frame,
 * hence its fixture. The latch and bus tests compare exact counts and sequences, so a repeated or
 * reordered call fails them.
 */
#include "framework/core/ActionExtension.h"
#include "framework/core/Callback.h"
#include "framework/core/MessageIdentifiers.h"
#include "framework/core/MessageService.h"
#include "support/DirectorFixture.h"

#include <string>
#include <vector>

using namespace CoreFramework;

TEST(Callback, WaitsForTheTriggerThenRunsAtOnce)
{
    Callback latch;
    int calls = 0;
    // Adds 100 so that a run despite the cancelling stands out: the count after the trigger would
    // be 101, not 1.
    Platform::Action cancelled = [&] { calls += 100; };
    latch.CallWhenTriggered([&] { ++calls; });
    latch.CallWhenTriggered(cancelled);
    latch.CancelCallback(cancelled);
    EXPECT_EQ(calls, 0);
    latch.SafeInvoke();
    EXPECT_EQ(calls, 1);
    latch.CallWhenTriggered([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    latch.SafeInvoke(); // nothing waits any more
    EXPECT_EQ(calls, 2);
}

TEST(Callback, TypedLatchHandsTheLatestValueToLateCallbacks)
{
    CallbackOf<int> latch;
    std::vector<int> seen;
    latch.CallWhenTriggered([&](int v) { seen.push_back(v); });
    latch.SafeInvoke(5);
    latch.CallWhenTriggered([&](int v) { seen.push_back(v); });
    latch.SafeInvoke(7);
    latch.CallWhenTriggered([&](int v) { seen.push_back(v); });
    // The first two callbacks both got 5, one at the trigger and one as it was added.
    // SafeInvoke(7) runs neither again but replaces the kept value, so the third gets 7.
    EXPECT_EQ(seen, (std::vector<int>{5, 5, 7}));
}

TEST(MessageService, PlainListenersFirstThenDataListeners)
{
    MessageService bus;
    std::vector<std::string> log;
    Platform::Action plain = [&] { log.push_back("plain"); };
    // Added before the plain listeners yet expected after them: between the two kinds,
    // subscription order doesn't count.
    bus.AddListener(MessageIdentifiers::k_restartGame, MessageService::DataListener([&](const MessageData* data) {
                        log.push_back(data ? "data" : "null data");
                    }));
    bus.AddListener(MessageIdentifiers::k_restartGame, plain);
    bus.AddListener(MessageIdentifiers::k_restartGame, plain);
    bus.PostMessage(MessageIdentifiers::k_restartGame, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "plain", "null data"}));

    log.clear();
    bus.RemoveListener(MessageIdentifiers::k_restartGame, plain); // the last subscription only
    MessageData data{{"reason", std::string("clash")}};
    bus.PostMessage(MessageIdentifiers::k_restartGame, &data);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "data"}));

    log.clear();
    bus.RemoveListeners(MessageIdentifiers::k_restartGame);
    bus.PostMessage(MessageIdentifiers::k_restartGame, &data);
    EXPECT_TRUE(log.empty());
    bus.AddListener(MessageIdentifiers::k_restartGame, plain);
    // Two posts but one entry: the listener hears only the number it subscribed to.
    bus.PostMessage(2);
    bus.PostMessage(MessageIdentifiers::k_restartGame);
    EXPECT_EQ(log, (std::vector<std::string>{"plain"}));
}

class DelayInvokeTest : public Testing::DirectorFixture
{
};

TEST_F(DelayInvokeTest, CallsOnTheNextFrameAndIgnoresNull)
{
    StartGlobalDirector<>();
    int value = 0;
    Platform::Delegate<int> set = [&](int v) { value = v; };
    ActionExtension::DelayInvoke(set, 3);
    ActionExtension::DelayInvoke(Platform::Delegate<int>(), 4);
    EXPECT_EQ(value, 0);
    Step();
    EXPECT_EQ(value, 3);
    ActionExtension::SafeInvoke(Platform::Action());
    ActionExtension::SafeInvoke(set, 9);
    EXPECT_EQ(value, 9);
}
