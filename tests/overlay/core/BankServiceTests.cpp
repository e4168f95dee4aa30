/*
 * Checks how bank balances are read from and written to a player's saved data, how changes to a
 * cross-game currency reach the back-end, and how a conversion rate is answered. The tests start a
 * simulated device through the fixture, change balances through the bank, then step frames until
 * the cached save file or the local back-end shows the effect. The connection flow has to run
 * before a balance can be saved, since the user bank writes nothing until its record has been
 * read. That something does not happen is checked by stepping a fixed number of frames and looking
 * again.
 */
#include "framework/data/JsonWrapper.h"
#include "overlay/core/ConnectionFlowFixture.h"
#include "overlay/core/OverlayBankIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;
    using Json::JsonValue;
    using Ids = OverlayBankIdentifiers;

    class BankServiceTest : public ConnectionFlowFixture
    {
    protected:
        // Takes the record from the data service's save file and not from the bank, so a wait on
        // it ends when the write has arrived there, not when the balance in memory changes.
        JsonValue CachedBank() const { return SaveFile("DazudodarUvevoro.ServerDataService.json")["UserData"][UserBankService::k_keyLocalBank]; }

        static JsonValue Parse(const char* json) { return Json::JsonWrapper::Deserialize(json); }

        // Steps until the callback has run, then five frames more, so that a second answer would
        // still meet the expectation inside the callback. Without an answer it returns -1, which
        // differs from the 0 the tests expect when there is no rate.
        float Rate(const std::string& currency)
        {
            std::optional<float> rate;
            m_globalBank->RetrieveConversionRate(currency, [&](float r) {
                EXPECT_FALSE(rate.has_value()) << "answered twice";
                rate = r;
            });
            EXPECT_TRUE(StepUntil([&] { return rate.has_value(); }));
            Step(5);
            return rate.value_or(-1);
        }
    };

    TEST_F(BankServiceTest, TheRecordIsReadInBothFormsWrittenInTheCurrentOneAndNotBeforeItWasRead)
    {
        struct Case
        {
            const char* name;
            const char* stored;
            // Balances expected once the record is read; a currency left out is not checked.
            std::map<std::string, int> read;
            // After one more credit.
            const char* written;
        };
        // The list form goes by position: credits at 0, premium at 1, food at 2, energy at 9. A
        // short list reads as 0 where it ends and is written back with ten entries; of twelve
        // entries the last two are dropped. The older form goes by name, and its "tokens" balance
        // of 9 is read but has no place in the list that is written.
        const Case cases[] = {
            {"a short list", R"({"C": [5, 7]})", {{"credits", 5}, {"premium", 7}, {"food", 0}}, R"({"C": [6, 7, 0, 0, 0, 0, 0, 0, 0, 0]})"},
            {"a long list", R"({"C": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]})", {{"credits", 1}, {"energy", 10}},
             R"({"C": [2, 2, 3, 4, 5, 6, 7, 8, 9, 10]})"},
            {"the older form", R"({"credits": 300, "premium": 4, "tokens": 9})", {{"credits", 300}, {"premium", 4}, {"tokens", 9}},
             R"({"C": [301, 4, 0, 0, 0, 0, 0, 0, 0, 0]})"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.name);
            ASSERT_TRUE(StartAndConnect());
            // The start currencies have been written.
            ASSERT_TRUE(StepUntil([&] { return CachedBank()["C"][0] == JsonValue(int64_t{k_startCredits}); }));
            const JsonValue stored = Parse(c.stored);
            // The record is swapped through the data service, past the bank, and has to be in the
            // save file before the restart below reads it.
            m_data->UpdateUserData(UserBankService::k_keyLocalBank, *stored.TryObject());
            ASSERT_TRUE(StepUntil([&] { return CachedBank() == stored; }));

            // A change before the record has been read writes nothing.
            StartFlowDevice();
            m_bank->Deposit(Ids::k_currencyPremium, 50);
            Step(30);
            // The deposit is remembered as a pending update even though it can't be written yet.
            EXPECT_TRUE(m_userBank->IsUpdateRequested());
            EXPECT_EQ(CachedBank(), stored);

            // Reading the record replaces the balances in memory: with the short list premium is 7
            // afterwards, not 57, so the early deposit of 50 is gone.
            StartFlow();
            ASSERT_TRUE(StepUntilDone());
            ASSERT_TRUE(m_userBank->IsRecordRead());
            for (const auto& [currency, balance] : c.read) EXPECT_EQ(m_bank->GetBalance(currency), balance) << currency;
            EXPECT_FALSE(m_userBank->IsUpdateRequested()) << "what was read is not written back";
            Step(30);
            EXPECT_EQ(CachedBank(), stored);

            // One changed currency is enough to have the whole record written in the list form, as
            // 300 credits by name become 301 at position 0.
            m_bank->Deposit(Ids::k_currencyCredits, 1);
            ASSERT_TRUE(StepUntil([&] { return CachedBank() == Parse(c.written); })) << Json::JsonWrapper::Serialize(CachedBank());
        }
    }

    // Balances given for a new player (a play run's start) fill a bank
    // without a record and are written; a player with a record keeps it.
    TEST_F(BankServiceTest, BalancesGivenForANewPlayerAreUsedOnlyWithoutABankRecord)
    {
        UseDevice("given");
        // Given before the start, because the bank service that uses them is created during it.
        UserBankService::SetNewPlayerBalances(UserBankService::Balances{{Ids::k_currencyPremium, 40}, {Ids::k_currencyFood, 7}});
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return CachedBank()["C"][1] == JsonValue(int64_t{40}); })) << Json::JsonWrapper::Serialize(CachedBank());
        EXPECT_EQ(m_bank->GetBalance(Ids::k_currencyPremium), 40);
        EXPECT_EQ(m_bank->GetBalance(Ids::k_currencyFood), 7);
        EXPECT_EQ(CachedBank()["C"][2], JsonValue(int64_t{7}));

        // The next start reads the record; balances given again are not used.
        m_bank->Deposit(Ids::k_currencyPremium, 2);
        // The restart must find 40 + 2 in the file, so the write is awaited first.
        ASSERT_TRUE(StepUntil([&] { return CachedBank()["C"][1] == JsonValue(int64_t{42}); }));
        UserBankService::SetNewPlayerBalances(UserBankService::Balances{{Ids::k_currencyPremium, 1000}});
        // This also clears the log, so the warning looked for below comes from the second run.
        StartFlowDevice();
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(m_userBank->IsRecordRead());
        EXPECT_EQ(m_bank->GetBalance(Ids::k_currencyPremium), 42);
        const std::vector<std::string> warnings = m_log.Messages(Platform::LogLevel::Warning);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) { return line.find("given for a new player are not used") != std::string::npos; }));
    }

    TEST_F(BankServiceTest, CrossGameChangesAreSentButNotTheFetchedBalanceNorAConversion)
    {
        // The first connection is there to get the player's id; the balance is then set on the
        // server and fetched by the second one.
        ASSERT_TRUE(StartAndConnect());
        const std::string player = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(player, Ids::k_currencyAP, 100);
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_bank->GetBalance(Ids::k_currencyAP) == 100 && m_progress->IsLoaded(); }));
        const std::string alter = Platform::LocalBackend::FunctionCallName(GlobalBankService::k_functionAlterGlobalCurrency);
        Step(30);
        EXPECT_EQ(m_backend->CallCount(alter), 0) << "the fetched balance is not sent back";

        struct Change
        {
            const char* name;
            std::function<void()> change;
            int64_t server;
            // A running total over the rows, not a count for one row: the third row stays at 2
            // because 101 is already the balance and nothing is sent.
            int calls;
        };
        const Change changes[] = {
            {"a deposit", [&] { m_bank->Deposit(Ids::k_currencyAP, 3); }, 103, 1},
            {"a withdrawal", [&] { m_bank->Withdraw(Ids::k_currencyAP, 2); }, 101, 2},
            {"the balance it has", [&] { m_bank->SetBalance(Ids::k_currencyAP, 101); }, 101, 2},
        };
        for (const Change& c : changes)
        {
            SCOPED_TRACE(c.name);
            c.change();
            ASSERT_TRUE(StepUntil([&] { return m_scripts->QueuedScripts().empty(); }));
            Step(10);
            EXPECT_EQ(m_backend->GlobalBalance(player, Ids::k_currencyAP), c.server);
            EXPECT_EQ(m_backend->CallCount(alter), c.calls);
        }

        std::optional<bool> converted;
        const int credits = m_bank->GetBalance(Ids::k_currencyCredits);
        // Leaves 101 - 100 = 1 point and adds 250 credits. The credits are read beforehand, so the
        // check does not depend on the start amount.
        m_globalBank->ConvertGlobalToLocalCurrency(Ids::k_currencyAP, 100, 250, [&](bool success) { converted = success; });
        ASSERT_TRUE(StepUntil([&] { return converted.has_value(); }));
        EXPECT_TRUE(*converted);
        EXPECT_EQ(m_bank->GetBalance(Ids::k_currencyCredits), credits + 250);
        EXPECT_EQ(m_bank->GetBalance(Ids::k_currencyAP), 1);
        Step(30);
        EXPECT_EQ(m_backend->GlobalBalance(player, Ids::k_currencyAP), 1);
        EXPECT_EQ(m_backend->CallCount(alter), 2) << "the function took the points off itself";
    }

    TEST_F(BankServiceTest, TheConversionRateIsAnsweredOnceInEveryCase)
    {
        // The services exist from here on, but the flow has not begun, so the first question is
        // asked without a connection.
        StartFlowDevice();
        EXPECT_EQ(Rate(Ids::k_currencyAP), 0) << "offline";
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(m_connection->IsOnline());
        EXPECT_EQ(Rate(Ids::k_currencyAP), 2.5f) << "the title data's rate";
        EXPECT_EQ(Rate("XP"), 0) << "a currency without a rate";
        // The error is in place before the cache is marked dirty, so no fresh read can succeed in
        // between. Without the dirty mark the rate of 2.5 could still come from the cache.
        m_backend->InjectError("GetTitleData", {Platform::BackendErrorCode::k_serviceUnavailable, "unavailable"}, 1000);
        m_data->SetTitleCacheDirty();
        EXPECT_EQ(Rate(Ids::k_currencyAP), 0) << "a read failure";
    }
}
