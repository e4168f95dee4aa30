/*
 * Wraps one SQLite connection: Open sets it up, a Statement prepares, binds and steps one piece of
 * SQL, and a Transaction brackets several of them. Failures do not throw; they are logged and come
 * back as false, zero or empty, so a chain of binds on a statement that could not be prepared runs
 * through and its final Run or Next answers false. Statements and transactions hold a reference to
 * the database object, which has to outlive them.
 */
#include "platform/backend/BackendDatabase.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

namespace Platform
{
    BackendDatabase::~BackendDatabase() { Close(); }

    bool BackendDatabase::Open(const std::string& path)
    {
        // Opening again first lets go of the earlier connection, whose handle would otherwise leak
        // when m_db is overwritten.
        Close();
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        {
            // SQLite usually hands out a handle even when opening fails. The error text is read
            // from it first, then Close releases it.
            LogError("could not open " + path);
            Close();
            return false;
        }
        // Another client's transaction may hold the write lock for a moment.
        sqlite3_busy_timeout(m_db, 5000);
        // Every call commits in the write-ahead log, which a crash of the
        // program keeps; syncing each commit would cost milliseconds per call.
        if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;"))
        {
            Close();
            return false;
        }
        return true;
    }

    void BackendDatabase::Close()
    {
        // The v2 close tolerates statements that are not yet finalized: SQLite keeps the
        // connection alive until the last of them is gone.
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    bool BackendDatabase::Exec(const char* sql)
    {
        if (!m_db) return false;
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        Log::Error("LocalBackend: " + std::string(message ? message : "SQL error"));
        sqlite3_free(message);
        return false;
    }

    int64_t BackendDatabase::Changes() const { return m_db ? sqlite3_changes64(m_db) : 0; }

    void BackendDatabase::LogError(std::string_view what) const
    {
        Log::Error("LocalBackend: " + std::string(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database"));
    }

    BackendDatabase::Statement::Statement(BackendDatabase& database, const char* sql) : m_database(database)
    {
        if (!database.m_db) return;
        if (sqlite3_prepare_v2(database.m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        {
            database.LogError("could not prepare a statement");
            m_statement = nullptr;
        }
    }

    BackendDatabase::Statement::~Statement() { sqlite3_finalize(m_statement); }

    BackendDatabase::Statement& BackendDatabase::Statement::Text(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller may pass a temporary
        // string.
        if (m_statement) sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }

    BackendDatabase::Statement& BackendDatabase::Statement::Int(int index, int64_t value)
    {
        if (m_statement) sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }

    BackendDatabase::Statement& BackendDatabase::Statement::Blob(int index, std::string_view bytes)
    {
        // A zero-length blob is still a blob, not NULL.
        if (m_statement) sqlite3_bind_blob64(m_statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        return *this;
    }

    BackendDatabase::Statement& BackendDatabase::Statement::Null(int index)
    {
        if (m_statement) sqlite3_bind_null(m_statement, index);
        return *this;
    }

    bool BackendDatabase::Statement::Next()
    {
        if (!m_statement) return false;
        int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW) return true;
        if (code != SQLITE_DONE) m_database.LogError("a statement failed");
        return false;
    }

    bool BackendDatabase::Statement::Run()
    {
        if (!m_statement) return false;
        int code;
        while ((code = sqlite3_step(m_statement)) == SQLITE_ROW) {}
        if (code == SQLITE_DONE) return true;
        m_database.LogError("a statement failed");
        return false;
    }

    void BackendDatabase::Statement::Reset()
    {
        if (!m_statement) return;
        // The result is ignored because sqlite3_reset repeats the error of the last step, which
        // was logged there. Resetting alone would keep the old parameters, so they are cleared
        // too.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    std::string BackendDatabase::Statement::TextAt(int column) const
    {
        if (!m_statement) return {};
        // Blobs read through the same call: the column's bytes as they are.
        const void* bytes = sqlite3_column_blob(m_statement, column);
        // The size is asked after the pointer, as SQLite advises, since fetching the value may
        // convert it. NULL and a zero-length blob both give a null pointer and end up as an empty
        // string.
        int size = sqlite3_column_bytes(m_statement, column);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
    }

    int64_t BackendDatabase::Statement::IntAt(int column) const { return m_statement ? sqlite3_column_int64(m_statement, column) : 0; }

    bool BackendDatabase::Statement::IsNullAt(int column) const
    {
        return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

    BackendDatabase::Transaction::Transaction(BackendDatabase& database) : m_database(database)
    {
        // Taking the write lock at the start means waiting here, up to the busy timeout, rather
        // than failing at the first write. When it fails, m_active stays false and Commit refuses.
        m_active = database.Exec("BEGIN IMMEDIATE;");
    }

    BackendDatabase::Transaction::~Transaction()
    {
        if (m_active) m_database.Exec("ROLLBACK;");
    }

    bool BackendDatabase::Transaction::Commit()
    {
        if (!m_active) return false;
        // Cleared before the attempt, so that the destructor does not roll back a second time.
        m_active = false;
        if (m_database.Exec("COMMIT;")) return true;
        // A COMMIT that fails may leave the transaction open, and the next BEGIN on this
        // connection would then fail.
        m_database.Exec("ROLLBACK;");
        return false;
    }
}
