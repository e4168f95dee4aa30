// The embedded back-end's SQLite store: a log written past its checkpoint
// size is copied into the database file by the store's own thread (the
// commits themselves only append to it), and what was committed reads back
// after the store is closed and opened again.
#include "platform/backend/SqliteBackendStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace Platform;

namespace
{
    class SqliteBackendStoreTest : public Testing::EngineFixture
    {
    };
}

TEST_F(SqliteBackendStoreTest, ALogPastItsCheckpointSizeReachesTheDatabaseFileAndEveryCommitReadsBack)
{
    const std::string file = DataFolder() + "/store.sqlite";
    constexpr int k_rows = 80;
    const std::string blob(64 * 1024, 'b');
    {
        SqliteBackendStore store;
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.Exec("CREATE TABLE blobs (id INTEGER PRIMARY KEY, content {blob});"));
        // 80 commits of 64 KB: past a thousand pages of the log.
        for (int i = 0; i < k_rows; ++i)
        {
            BackendStore::Transaction transaction(store);
            ASSERT_TRUE(BackendStore::Statement(store, "INSERT INTO blobs (id, content) VALUES (?1, ?2);").Int(1, i).Blob(2, blob).Run());
            ASSERT_TRUE(transaction.Commit());
        }
        // Until a checkpoint, the database file holds the schema alone; the
        // thread's copies make it grow while the store stays open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::filesystem::file_size(file) < 2'000'000 && std::chrono::steady_clock::now() < deadline)
        {
            // Each commit tells the thread again while the log is past its size.
            BackendStore::Transaction transaction(store);
            ASSERT_TRUE(BackendStore::Statement(store, "UPDATE blobs SET id = id WHERE id = 0;").Run());
            ASSERT_TRUE(transaction.Commit());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(std::filesystem::file_size(file), 2'000'000u) << "no checkpoint copied the log into the database file";
    }
    SqliteBackendStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    BackendStore::Statement count(reopened, "SELECT COUNT(*), SUM(LENGTH(content)) FROM blobs;");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.IntAt(0), k_rows);
    EXPECT_EQ(count.IntAt(1), static_cast<int64_t>(k_rows) * static_cast<int64_t>(blob.size()));
}
