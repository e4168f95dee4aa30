#pragma once

#include <string>

namespace Testing
{
    // The stores the back-end's tests run on: a SQLite file always, and a
    // PostgreSQL database when MURRO_TEST_POSTGRES names a database of a
    // cluster to make the test databases in (scripts/pg-cluster starts one;
    // CI sets it). Without it the PostgreSQL cases skip, saying so.
    enum class StoreKind
    {
        Sqlite,
        Postgres,
    };

    std::string StoreKindName(StoreKind kind);

    // An empty store of its own for one test: a file in the folder, or a
    // database made for it (and dropped with it).
    class TestStore
    {
    public:
        TestStore(StoreKind kind, const std::string& folder);
        ~TestStore();
        TestStore(const TestStore&) = delete;
        TestStore& operator=(const TestStore&) = delete;

        // Why the store cannot be had (PostgreSQL not configured); empty when it can.
        const std::string& SkipReason() const { return m_skip; }
        // The store's address for BackendStore::Connect and the server's --store.
        const std::string& Url() const { return m_url; }

    private:
        std::string m_url;
        std::string m_skip;
        std::string m_adminUrl;
        std::string m_database;
    };
}
