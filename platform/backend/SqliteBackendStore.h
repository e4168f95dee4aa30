#pragma once

#include "platform/backend/BackendStore.h"

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace Platform
{
    // The back-end's data in a SQLite file, in write-ahead mode, so that
    // several connections (two clients sharing one back-end) read and write
    // it. Transactions begin immediate: the write lock is taken at once, so
    // a call that reads and then writes sees nothing change in between.
    //
    // A commit only appends to the log: copying the log into the database
    // file (a checkpoint, with its two syncs of the disk) is done by a thread
    // of the store's own on a connection of its own, once the log has grown
    // past k_checkpointPages, so that no caller waits for the disk there.
    class SqliteBackendStore : public BackendStore
    {
    public:
        SqliteBackendStore();
        ~SqliteBackendStore() override;
        SqliteBackendStore(const SqliteBackendStore&) = delete;
        SqliteBackendStore& operator=(const SqliteBackendStore&) = delete;

        // Opens (creating) the file. Every commit reaches the write-ahead
        // log, which survives the process; with `syncEveryCommit` it also
        // reaches the disk before the commit returns (a server's promise to
        // its clients, which a power cut must not break).
        bool Open(const std::string& path, bool syncEveryCommit = false);

        // SQLite's own threshold for a checkpoint, in pages of the log.
        static constexpr int k_checkpointPages = 1000;

        bool IsOpen() const override { return m_db != nullptr; }
        void Close() override;
        bool Exec(const char* sql) override;
        int64_t Changes() const override;
        std::unique_ptr<Cursor> Prepare(const char* sql) override;
        bool Begin() override;
        bool Commit() override;
        void Rollback() override;

    private:
        class SqliteCursor;
        class Checkpointer;
        // Logs the connection's last error and notes the failure.
        void Fail(std::string_view what);
        bool ExecTranslated(const std::string& sql);
        sqlite3* m_db = nullptr;
        std::unique_ptr<Checkpointer> m_checkpointer;
    };
}
