#pragma once

#include "platform/backend/BackendStore.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace Platform
{
    // The back-end's data in a PostgreSQL database, for a deployment of
    // several server processes: each holds its own connections, and the
    // database keeps their calls apart. Transactions are serialisable: one
    // that met another's concurrent reads and writes fails as a conflict,
    // to be run again (BackendRules does). A commit returns once the
    // database has the transaction on its disk.
    //
    // Statements are prepared once per connection and kept; values go and
    // come in binary form. A lost connection is opened again at the next
    // transaction, and the failure it caused counts as a conflict, so that
    // the call is run again on the new one.
    class PostgresBackendStore : public BackendStore
    {
    public:
        PostgresBackendStore() = default;
        ~PostgresBackendStore() override;
        PostgresBackendStore(const PostgresBackendStore&) = delete;
        PostgresBackendStore& operator=(const PostgresBackendStore&) = delete;

        // Connects with a libpq connection address ("postgresql://user@host:port/database");
        // false (logged without the address, which may hold a password) when it cannot.
        bool Open(const std::string& url);

        bool IsOpen() const override { return m_connection != nullptr; }
        void Close() override;
        bool Exec(const char* sql) override;
        int64_t Changes() const override { return m_changes; }
        std::unique_ptr<Cursor> Prepare(const char* sql) override;
        bool Begin() override;
        bool Commit() override;
        void Rollback() override;

    private:
        class PostgresCursor;
        // The name of the statement prepared for the SQL and parameter types; empty when it could not be prepared.
        std::string PreparedName(const std::string& sql, const std::vector<unsigned int>& types);
        // Notes the failure of a result (null: no result at all) and logs it.
        void Fail(const void* result, std::string_view what);
        bool ExecTranslated(const std::string& sql);
        bool Reconnect();

        pg_conn* m_connection = nullptr;
        int64_t m_changes = 0;
        std::map<std::string, std::string> m_prepared;
    };
}
