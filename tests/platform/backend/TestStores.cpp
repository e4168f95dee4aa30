/*
 * Gives a test an empty database of its own, or a reason to skip. For SQLite an address in the
 * test's folder is enough; for PostgreSQL the constructor connects to the cluster, creates a
 * database and puts its name into the cluster's address. The destructor drops that database, and
 * an empty m_database tells it that there is none.
 */
#include "TestStores.h"

#include "platform/backend/PostgresBackendStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace Testing
{
    std::string StoreKindName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres"; }

    TestStore::TestStore(StoreKind kind, const std::string& folder)
    {
        if (kind == StoreKind::Sqlite)
        {
            m_url = "sqlite:" + folder + "/backend-store.sqlite";
            return;
        }
        const char* admin = std::getenv("MURRO_TEST_POSTGRES");
        if (!admin || !*admin)
        {
            m_skip = "MURRO_TEST_POSTGRES is not set (scripts/pg-cluster start DIR prints a cluster's address to set it to)";
            return;
        }
        m_adminUrl = admin;
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, the counter the stores
        // within one process.
        m_database = "murro_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        Platform::PostgresBackendStore store;
        if (!store.Open(m_adminUrl))
        {
            ADD_FAILURE() << "MURRO_TEST_POSTGRES names no reachable database";
            return;
        }
        // Process ids come round again, so a database of the same name may be left from a run that
        // died.
        store.Exec(("DROP DATABASE IF EXISTS " + m_database + ";").c_str());
        if (!store.Exec(("CREATE DATABASE " + m_database + ";").c_str()))
        {
            ADD_FAILURE() << "the test database could not be made";
            return;
        }
        // The same address with the test's database in place of the cluster's.
        const size_t query = m_adminUrl.find('?');
        const std::string base = m_adminUrl.substr(0, query);
        const size_t slash = base.rfind('/');
        // The sum is the position of the second slash in "://". A last slash no further on than
        // that means the address has no database part to replace.
        if (slash == std::string::npos || slash <= base.find("://") + 2)
        {
            ADD_FAILURE() << "MURRO_TEST_POSTGRES needs a database: postgresql://USER@HOST:PORT/DATABASE";
            return;
        }
        m_url = base.substr(0, slash + 1) + m_database + (query == std::string::npos ? "" : m_adminUrl.substr(query));
    }

    TestStore::~TestStore()
    {
        if (m_database.empty()) return;
        Platform::PostgresBackendStore store;
        // FORCE ends connections still open to the database, which would otherwise make the drop
        // fail.
        if (store.Open(m_adminUrl)) store.Exec(("DROP DATABASE IF EXISTS " + m_database + " WITH (FORCE);").c_str());
    }
}
