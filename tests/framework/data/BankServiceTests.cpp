/*
 * Runs BankService through its balances, its pending amounts and its change listeners. Most tests
 * set a balance, subscribe a Recorder and then compare the recorded list of old and new values
 * with the expected one, so a missing, extra or reordered notification fails. The expected values
 * tie three figures together: the virtual balance is the balance less the pending amount.
 * BankServiceTest works on a bank of its own and captures the log, while the last test fetches the
 * service through the global director.
 */
#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace CoreFramework;

namespace
{
    using Balance = BankService::Balance;
    using Change = std::pair<std::string, Balance>;

    // Records every change it is told of; its member functions give listeners
    // with an identity, as the game's displays subscribe.
    struct Recorder
    {
        // OnFirst alone fills this list. OnSecond leaves only its name in m_calls, which is enough
        // to check the order of listeners.
        std::vector<Change> m_changes;
        std::vector<std::string> m_calls;

        void OnFirst(const std::string& id, Balance balance)
        {
            m_calls.push_back("first");
            m_changes.emplace_back(id, balance);
        }
        void OnSecond(const std::string&, Balance) { m_calls.push_back("second"); }

        // Builds a new delegate at each call, bound to this recorder and to OnFirst. Two results
        // must compare equal for the removal test to work, because it removes with a delegate
        // other than the one it added.
        BankService::CurrencyAmountChangedDelegate First()
        {
            return BankService::CurrencyAmountChangedDelegate::Bind(this, &Recorder::OnFirst);
        }
        BankService::CurrencyAmountChangedDelegate Second()
        {
            return BankService::CurrencyAmountChangedDelegate::Bind(this, &Recorder::OnSecond);
        }
    };

    class BankServiceTest : public ::testing::Test
    {
    protected:
        // GoogleTest constructs the fixture anew for each test, so no balance or listener carries
        // over between tests. Within a table-driven test the same bank would be shared by the
        // rows.
        BankService m_bank;
        Recorder m_recorder;
        Platform::LogCapture m_log;
    };
}

TEST_F(BankServiceTest, UnknownCurrencyHoldsNothing)
{
    EXPECT_EQ(m_bank.GetBalance("credits"), BankService::k_zeroBalance);
    EXPECT_EQ(m_bank.GetPendingBalance("credits"), 0);
    EXPECT_EQ(m_bank.GetVirtualBalance("credits"), 0);
    // A price of 0 is met by a balance of 0, even for a currency the bank has not seen.
    EXPECT_TRUE(m_bank.CanAfford("credits", 0));
    EXPECT_FALSE(m_bank.CanAfford("credits", 1));
}

TEST_F(BankServiceTest, DepositsAndWithdrawals)
{
    constexpr int32_t k_max = std::numeric_limits<int32_t>::max();
    struct Case
    {
        const char* name;
        int32_t start;
        bool deposit;
        int32_t amount;
        int32_t expected;
        // When true, exactly one change from start to expected must arrive; when false, none. The
        // overdraw row therefore expects one change from 20 to 0, not a refusal.
        bool notified;
        // Read only when message is set. Rows without a message check that both Warning and Info
        // stayed empty.
        Platform::LogLevel level;
        const char* message; // null: nothing logged
    };
    // Both ends of the range clamp. From k_max - 5 a deposit of 10 would pass the limit by 5 and
    // stops at k_max; withdrawing 30 from 20 stops at 0. Negative amounts change nothing in either
    // direction.
    const Case cases[] = {
        {"deposit", 100, true, 50, 150, true, Platform::LogLevel::Info, nullptr},
        {"negative deposit", 100, true, -5, 100, false, Platform::LogLevel::Warning,
         "Can't deposit the negative value -5. Use withdraw instead"},
        {"deposit past the range", k_max - 5, true, 10, k_max, true, Platform::LogLevel::Info, nullptr},
        {"withdraw", 100, false, 30, 70, true, Platform::LogLevel::Info, nullptr},
        {"withdraw all", 20, false, 20, 0, true, Platform::LogLevel::Info, nullptr},
        {"overdraw", 20, false, 30, 0, true, Platform::LogLevel::Info, "Trying to withdraw 30 credits but only has 20"},
        {"negative withdrawal", 20, false, -5, 20, false, Platform::LogLevel::Warning,
         "Can't withdraw the negative value -5. Use Deposit instead."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BankService bank;
        Recorder recorder;
        // The start balance is set before the listener is added and the log is cleared, so only
        // the operation under test is recorded.
        bank.SetBalance("credits", c.start);
        bank.AddCurrencyListener("credits", recorder.First());
        m_log.Clear();

        if (c.deposit) bank.Deposit(CurrencyItem("credits", c.amount));
        else bank.Withdraw(CurrencyItem("credits", c.amount));

        EXPECT_EQ(bank.GetBalance("credits"), c.expected);
        std::vector<Change> expected;
        if (c.notified) expected.emplace_back("credits", Balance(c.start, c.expected));
        EXPECT_EQ(recorder.m_changes, expected);
        if (c.message)
        {
            // Compares the whole list at that level, so a second message would fail as well as a
            // wrong one.
            EXPECT_EQ(m_log.Messages(c.level), std::vector<std::string>{c.message});
        }
        else
        {
            EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 0);
            EXPECT_EQ(m_log.Count(Platform::LogLevel::Info), 0);
        }
    }
}

TEST_F(BankServiceTest, SetBalanceNotifiesEvenWithoutChangeAndOnlyItsCurrency)
{
    m_bank.AddCurrencyListener("credits", m_recorder.First());
    m_bank.SetBalance("credits", 40);
    m_bank.SetBalance("credits", 40);
    m_bank.SetBalance("premium", 3);
    m_bank.SetBalance("credits", -7); // the mirrors may store any value
    // The second entry, 40 to 40, shows that setting an equal value still notifies. The premium
    // change is absent because listeners are kept per currency.
    EXPECT_EQ(m_recorder.m_changes, (std::vector<Change>{{"credits", {0, 40}}, {"credits", {40, 40}}, {"credits", {40, -7}}}));
    EXPECT_EQ(m_bank.GetBalance("credits"), -7);
}

TEST_F(BankServiceTest, RewardFlowShowsTheDepositWhenPendingIsFlushed)
{
    m_bank.SetBalance("credits", 100);
    m_bank.AddCurrencyListener("credits", m_recorder.First());

    m_bank.Deposit("credits", 50);
    // The balance stays at 150 and the virtual balance falls to 150 - 50 = 100, so a display still
    // shows the old amount until the flush.
    m_bank.AddPending(CurrencyItem("credits", 50));
    EXPECT_EQ(m_bank.GetBalance("credits"), 150);
    EXPECT_EQ(m_bank.GetPendingBalance("credits"), 50);
    EXPECT_EQ(m_bank.GetVirtualBalance("credits"), 100);
    EXPECT_TRUE(m_bank.CanAfford("credits", 150)); // pending amounts are spendable

    m_bank.FlushPendingCurrencies();
    EXPECT_EQ(m_bank.GetPendingBalance("credits"), 0);
    EXPECT_EQ(m_bank.GetVirtualBalance("credits"), 150);
    // Pending changes report virtual balances. The deposit gives 100 to 150, adding the pending 50
    // gives 150 to 100, and the flush gives 100 to 150 again.
    EXPECT_EQ(m_recorder.m_changes,
              (std::vector<Change>{{"credits", {100, 150}}, {"credits", {150, 100}}, {"credits", {100, 150}}}));
}

TEST_F(BankServiceTest, FlushClearsOnlyPositivePendingAmountsInTheirOrder)
{
    for (const char* id : {"food", "shard", "candy", "bolt"}) m_bank.AddCurrencyListener(id, m_recorder.First());
    m_bank.SetPending("food", 5);
    m_bank.SetPending("shard", -3);
    m_bank.SetPending("candy", 0);
    m_bank.AddPending("bolt", 1);
    m_bank.AddPending("bolt", 1);
    // Changing a pending amount notifies too, so the setup entries are dropped to leave only what
    // the flush sends.
    m_recorder.m_changes.clear();

    m_bank.FlushPendingCurrencies();

    // With no balance, pending 5 means a virtual balance of -5, which the flush brings to 0. The
    // two additions to bolt count as one pending 2 and give one notification.
    EXPECT_EQ(m_recorder.m_changes, (std::vector<Change>{{"food", {-5, 0}}, {"bolt", {-2, 0}}}));
    EXPECT_EQ(m_bank.GetPendingBalance("shard"), -3);
    // A negative pending amount survives the flush and raises the virtual balance: 0 - (-3) = 3.
    EXPECT_EQ(m_bank.GetVirtualBalance("shard"), 3);
}

TEST_F(BankServiceTest, AListIsAffordedAndSpentBySumsPerCurrency)
{
    struct Case
    {
        const char* name;
        std::vector<CurrencyItem> items;
        bool affordable;
        // Withdrawing does not depend on the list being affordable. Items are taken one after
        // another with each result held at 0, so 60 and 60 from 100 leave 40 and then 0.
        int32_t creditsAfter; // of 100, when the list is withdrawn
        int32_t premiumAfter; // of 5
    };
    // The last row needs a sum wider than 32 bits: the maximum plus 1 would wrap to a negative
    // number and look affordable. The item with an empty id asks for 10 but does not make its list
    // too dear.
    const Case cases[] = {
        {"no items", {}, true, 100, 5},
        {"two of one currency add up past the balance", {{"credits", 60}, {"credits", 60}}, false, 0, 5},
        {"two of one currency within it", {{"credits", 60}, {"premium", 2}, {"credits", 40}}, true, 0, 3},
        {"one too dear", {{"credits", 60}, {"premium", 6}}, false, 40, 0},
        {"free items ask for nothing", {{"energy", 0}, {"", 10}, {"credits", 100}}, true, 0, 5},
        {"a negative item takes nothing off the sum", {{"credits", 120}, {"credits", -30}}, false, 0, 5},
        {"sums past the 32-bit range", {{"premium", std::numeric_limits<int32_t>::max()}, {"premium", 1}}, false, 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one bank, so both balances are put back before each.
        m_bank.SetBalance("credits", 100);
        m_bank.SetBalance("premium", 5);
        EXPECT_EQ(m_bank.CanAfford(c.items), c.affordable);
        m_bank.Withdraw(c.items);
        EXPECT_EQ(m_bank.GetBalance("credits"), c.creditsAfter);
        EXPECT_EQ(m_bank.GetBalance("premium"), c.premiumAfter);
    }
    EXPECT_TRUE(m_log.Contains("Can't withdraw the negative value -30")) << "a negative item is refused, not netted";
}

TEST_F(BankServiceTest, ListenersRunInOrderAndRemovalTakesTheLastMatch)
{
    m_bank.AddCurrencyListener("credits", m_recorder.First());
    m_bank.AddCurrencyListener("credits", m_recorder.Second());
    m_bank.AddCurrencyListener("credits", m_recorder.First());
    // The list is first, second, first. Taking the last match leaves first, second; taking the
    // first match would leave the reverse order, which the next check would catch.
    m_bank.RemoveCurrencyListener("credits", m_recorder.First()); // made anew: same object and operation
    m_bank.RemoveCurrencyListener("premium", m_recorder.Second()); // no list: nothing happens

    m_bank.SetBalance("credits", 1);
    EXPECT_EQ(m_recorder.m_calls, (std::vector<std::string>{"first", "second"}));

    m_recorder.m_calls.clear();
    m_bank.RemoveCurrencyListener("credits", m_recorder.First());
    m_bank.RemoveCurrencyListener("credits", m_recorder.Second());
    m_bank.SetBalance("credits", 2);
    EXPECT_TRUE(m_recorder.m_calls.empty());
}

TEST_F(BankServiceTest, ListenerMaySpendDuringANotification)
{
    // A display that reacts to a change by changing another currency.
    m_bank.SetBalance("premium", 10);
    // The listener adds another listener and triggers a nested notification while the credits one
    // is still running, so the service must cope with its listeners changing at that moment. The
    // recorder joins before the withdrawal and thus sees 10 to 9.
    m_bank.AddCurrencyListener("credits", BankService::CurrencyAmountChangedDelegate([this](const std::string&, Balance) {
                                   m_bank.AddCurrencyListener("premium", m_recorder.First());
                                   m_bank.Withdraw("premium", 1);
                               }));
    m_bank.Deposit("credits", 5);
    EXPECT_EQ(m_bank.GetBalance("premium"), 9);
    EXPECT_EQ(m_recorder.m_changes, (std::vector<Change>{{"premium", {10, 9}}}));
}

// Adds nothing to DirectorFixture; the separate class gives this suite its own name and the
// director it needs.
class BankServiceDirectorTest : public Testing::DirectorFixture
{
};

TEST_F(BankServiceDirectorTest, RegistersUnderItsPrintedName)
{
    ASSERT_NE(StartGlobalDirector<BankService>(), nullptr);
    BankService* bank = GlobalDirector::Service<BankService>();
    ASSERT_NE(bank, nullptr);
    // The printed name joins namespace and class with a dot, not with the C++ double colon.
    EXPECT_EQ(bank->GetType().name, "CoreFramework.BankService");
    EXPECT_TRUE(bank->IsServiceReady());
    EXPECT_EQ(bank->GetBalance("credits"), 0);
}
