// The back-end's stores: what a value comes back as, what a failed call
// leaves, and calls on many connections at once, on SQLite and PostgreSQL alike.
#include "TestStores.h"

#include "platform/backend/BackendRules.h"
#include "platform/backend/BackendStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using namespace Platform;
using Testing::StoreKind;

namespace
{
    // Each test of this fixture runs once per store kind. The engine fixture brings the data
    // folder and m_log, and every connection a test opens leads to the one database that m_store
    // stands for.
    class BackendStoreTest : public Testing::EngineFixture, public ::testing::WithParamInterface<StoreKind>
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_store = std::make_unique<Testing::TestStore>(GetParam(), DataFolder());
            // GTEST_SKIP returns from SetUp and gtest then leaves out the test's body, so no test
            // tries to connect with the empty address of a store that cannot be had.
            if (!m_store->SkipReason().empty()) GTEST_SKIP() << m_store->SkipReason();
        }

        // Opens one more connection to the test's database. A failure is recorded with its error
        // text but does not end the test, so callers check the pointer before they use it.
        std::unique_ptr<BackendStore> Connect()
        {
            std::string error;
            std::unique_ptr<BackendStore> store = BackendStore::Connect(m_store->Url(), error);
            EXPECT_TRUE(store) << error;
            return store;
        }

        static BackendRules Rules(BackendStore& store) { return BackendRules(store, BackendRules::Options{}); }

        // A player logged in on the store, as a session.
        static BackendSession NewPlayer(BackendRules& rules, const std::string& customId)
        {
            // createAccount lets a login with an id the store has not seen make the player, so an
            // empty database is enough to start from.
            BackendLoginRequest request;
            request.id = customId;
            request.titleId = "TestGame";
            request.createAccount = true;
            auto login = rules.InTransaction<BackendRules::LoginAnswer>([&] { return rules.Login(request, DateTime(2026, 6, 1, 12, 0, 0)); });
            EXPECT_TRUE(std::holds_alternative<BackendRules::LoginAnswer>(login));
            // InTransaction answers with a variant of the result or a BackendError. After a failed
            // login this std::get throws, which ends the test instead of letting it go on with an
            // empty session.
            return std::get<BackendRules::LoginAnswer>(login).session;
        }

        std::unique_ptr<Testing::TestStore> m_store;
    };
}

TEST_P(BackendStoreTest, ValuesComeBackAsTheyWentIn)
{
    auto store = Connect();
    ASSERT_TRUE(store);
    // The names in braces are filled in by the store with the SQL of its database, so one text
    // serves both kinds. {rowOrderColumn} goes with the {rowOrder} that the queries below sort by.
    ASSERT_TRUE(store->Exec("CREATE TABLE probe ({rowOrderColumn}id BIGINT PRIMARY KEY, label TEXT, number BIGINT, bytes {blob});"));
    struct Case
    {
        int64_t id;
        // One label holds quotes, ?1, $1 and {blob}: a bound value must stay out of the replacing
        // that the statement's own text goes through.
        std::string label;
        int64_t number;
        // Covers four bytes with a zero and 0xFF among them, no bytes at all, and nullopt, which
        // is bound as NULL.
        std::optional<std::string> bytes;
    };
    // Inserted with falling ids: the insertion order is not the keys' order.
    const std::vector<Case> cases = {
        {9, "Zo\xC3\xAB \xF0\x9F\xA6\x93 'quoted' ?1 $1 {blob}", std::numeric_limits<int64_t>::max(), std::string("\0\x01\xFFz", 4)},
        {5, "", std::numeric_limits<int64_t>::min(), std::string()},
        {1, "plain", -1, std::nullopt},
    };
    for (const Case& c : cases)
    {
        // Parameters are numbered from 1, while the columns read back below are numbered from 0.
        BackendStore::Statement insert(*store, "INSERT INTO probe (id, label, number, bytes) VALUES (?1, ?2, ?3, ?4);");
        insert.Int(1, c.id).Text(2, c.label).Int(3, c.number);
        c.bytes ? insert.Blob(4, *c.bytes) : insert.Null(4);
        EXPECT_TRUE(insert.Run()) << c.id;
    }
    // The rows must come as 9, 5, 1. Sorted by the key they would come as 1, 5, 9 and the first
    // comparison would fail.
    BackendStore::Statement query(*store, "SELECT id, label, number, bytes, length(bytes) FROM probe ORDER BY {rowOrder};");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(query.Next());
        EXPECT_EQ(query.IntAt(0), c.id);
        EXPECT_EQ(query.TextAt(1), c.label);
        EXPECT_EQ(query.IntAt(2), c.number);
        // An empty byte string is not NULL.
        EXPECT_EQ(query.IsNullAt(3), !c.bytes.has_value());
        // NULL reads as empty text too, so the text alone cannot tell it from an empty byte
        // string.
        EXPECT_EQ(query.TextAt(3), c.bytes.value_or(""));
        if (c.bytes)
        {
            // The database counts 4 and 0 bytes here, so a value cut at its leading zero byte
            // would show. For the NULL row length() is NULL itself and there is nothing to
            // compare.
            EXPECT_EQ(query.IntAt(4), static_cast<int64_t>(c.bytes->size()));
        }
    }
    EXPECT_FALSE(query.Next());

    EXPECT_TRUE(BackendStore::Statement(*store, "UPDATE probe SET number = 0 WHERE id > ?1;").Int(1, 2).Run());
    // Ids 9 and 5 are above 2 and id 1 is not, which makes two changed rows.
    EXPECT_EQ(store->Changes(), 2);
    // An upsert keeps the row's place.
    EXPECT_TRUE(BackendStore::Statement(*store, "INSERT INTO probe (id, label) VALUES (?1, ?2) ON CONFLICT (id) DO UPDATE SET label = excluded.label;")
                    .Int(1, 9)
                    .Text(2, "again")
                    .Run());
    // Id 9 went in first. Had the upsert deleted the row and inserted it anew, id 5 with its empty
    // label would be first here.
    BackendStore::Statement first(*store, "SELECT label FROM probe ORDER BY {rowOrder} LIMIT 1;");
    ASSERT_TRUE(first.Next());
    EXPECT_EQ(first.TextAt(0), "again");
}

TEST_P(BackendStoreTest, ACallWithAFailedStatementLeavesNothingAndIsAnsweredUnavailable)
{
    auto store = Connect();
    ASSERT_TRUE(store && BackendRules::CreateSchema(*store));
    BackendRules rules = Rules(*store);
    // The callback ignores what Run returns and reports success, so the error has to come from
    // InTransaction noticing the failed statement, not from the callback's own answer.
    auto outcome = rules.InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
        rules.SetTitleData("Written", "first");
        BackendStore::Statement(*store, "INSERT INTO no_such_table (x) VALUES (1);").Run();
        return BackendEmpty{};
    });
    ASSERT_TRUE(std::holds_alternative<BackendError>(outcome));
    EXPECT_EQ(std::get<BackendError>(outcome).code, BackendErrorCode::k_serviceUnavailable);
    // The caller gets no more than a code; the log is where the statement that failed can be
    // found.
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "no_such_table"));
    // The connection is usable again, and the first write is gone.
    auto read = rules.InTransaction<BackendData>([&]() -> BackendOutcome<BackendData> { return rules.TitleData({"Written"}); });
    // PostgreSQL refuses further statements in a transaction once one has failed, so a read that
    // works shows that the failed call was rolled back.
    ASSERT_TRUE(std::holds_alternative<BackendData>(read));
    EXPECT_TRUE(std::get<BackendData>(read).empty());
}

TEST_P(BackendStoreTest, CallsOnManyConnectionsAtOnceLoseNoChangeAndRunACallIdOnce)
{
    auto setup = Connect();
    ASSERT_TRUE(setup && BackendRules::CreateSchema(*setup));
    BackendRules setupRules = Rules(*setup);
    // The account exists before the threads start, and they share this one const session.
    const BackendSession player = NewPlayer(setupRules, "many-connections");

    constexpr int k_threads = 6;
    constexpr int k_changesEach = 15;
    std::atomic<int> failures{0};
    // One slot per thread, sized before they start, so each thread writes its own element without
    // a lock.
    std::vector<std::string> onceAnswers(k_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back([&, t] {
            std::string error;
            // The threads do not share the setup connection: each opens its own and builds its
            // rules on it, so the calls meet in the database and not in this process.
            std::unique_ptr<BackendStore> store = BackendStore::Connect(m_store->Url(), error);
            if (!store)
            {
                ++failures;
                return;
            }
            BackendRules rules = Rules(*store);
            const DateTime now(2026, 6, 1, 12, 0, 0);
            auto call = [&](const std::string& argument) {
                return rules.InTransaction<BackendFunctionResult>([&] { return rules.ExecuteFunction(&player, "alterGlobalCurrency", argument, false, now); });
            };
            // Each change reads the balance and writes it back: none may be lost.
            for (int i = 0; i < k_changesEach; ++i)
            {
                auto outcome = call(R"({"currencyID": "AP", "amount": 1})");
                // A call can fail in two ways, as a BackendError in place of the result or as a
                // result with its error set. Both count.
                if (!std::holds_alternative<BackendFunctionResult>(outcome) || std::get<BackendFunctionResult>(outcome).error) ++failures;
            }
            // Every connection sends the same call at once: it happens once, and all hear its answer.
            auto once = call(R"({"currencyID": "AP", "amount": 50, "callID": "the-same-call"})");
            if (auto* result = std::get_if<BackendFunctionResult>(&once)) onceAnswers[static_cast<size_t>(t)] = result->resultJson;
            else ++failures;
        });
    // The answers are plain strings, so they are read after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    auto bank = setupRules.InTransaction<BackendFunctionResult>(
        [&] { return setupRules.ExecuteFunction(&player, "getGlobalBank", R"({"playerID": ")" + player.playerId + R"("})", false, DateTime(2026, 6, 1, 12, 0, 0)); });
    ASSERT_TRUE(std::holds_alternative<BackendFunctionResult>(bank));
    // 6 threads with 15 changes of 1 make 90, and the shared call adds 50 once: 140. Had each
    // thread's copy of that call taken effect, the balance would be 390.
    EXPECT_EQ(std::get<BackendFunctionResult>(bank).resultJson, R"({"AP":)" + std::to_string(k_threads * k_changesEach + 50) + "}");
    for (const std::string& answer : onceAnswers) EXPECT_EQ(answer, onceAnswers.front());
    // Six empty answers would be equal as well, so one of them is checked for its content.
    EXPECT_NE(onceAnswers.front().find("\"balance\""), std::string::npos) << onceAnswers.front();
}

// The generator ends the test names in Sqlite or Postgres instead of an index.
INSTANTIATE_TEST_SUITE_P(Stores, BackendStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return Testing::StoreKindName(info.param); });
