#include "platform/backend/SqliteBackendStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform
{
    class SqliteBackendStore::SqliteCursor : public BackendStore::Cursor
    {
    public:
        SqliteCursor(SqliteBackendStore& store, sqlite3_stmt* statement) : m_store(store), m_statement(statement) {}
        ~SqliteCursor() override { sqlite3_finalize(m_statement); }

        void BindText(int index, std::string_view text) override
        {
            sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        void BindInt(int index, int64_t value) override { sqlite3_bind_int64(m_statement, index, value); }
        void BindBlob(int index, std::string_view bytes) override
        {
            // A zero-length blob is still a blob, not NULL.
            sqlite3_bind_blob64(m_statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        }
        void BindNull(int index) override { sqlite3_bind_null(m_statement, index); }

        bool Next() override
        {
            int code = sqlite3_step(m_statement);
            if (code == SQLITE_ROW) return true;
            if (code != SQLITE_DONE) m_store.Fail("a statement failed");
            return false;
        }

        bool Run() override
        {
            int code;
            while ((code = sqlite3_step(m_statement)) == SQLITE_ROW) {}
            if (code == SQLITE_DONE) return true;
            m_store.Fail("a statement failed");
            return false;
        }

        void Reset() override
        {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }

        std::string TextAt(int column) const override
        {
            // Blobs read through the same call: the column's bytes as they are.
            const void* bytes = sqlite3_column_blob(m_statement, column);
            int size = sqlite3_column_bytes(m_statement, column);
            return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
        }
        int64_t IntAt(int column) const override { return sqlite3_column_int64(m_statement, column); }
        bool IsNullAt(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    private:
        SqliteBackendStore& m_store;
        sqlite3_stmt* m_statement;
    };

    class SqliteBackendStore::Checkpointer
    {
    public:
        explicit Checkpointer(std::string path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
        ~Checkpointer()
        {
            {
                std::lock_guard lock(m_mutex);
                m_stopping = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
        Checkpointer(const Checkpointer&) = delete;
        Checkpointer& operator=(const Checkpointer&) = delete;

        // Called by SQLite after each commit, on the committing thread.
        static int AfterCommit(void* self, sqlite3*, const char*, int logPages)
        {
            if (logPages >= k_checkpointPages) static_cast<Checkpointer*>(self)->Request();
            return SQLITE_OK;
        }

    private:
        void Request()
        {
            {
                std::lock_guard lock(m_mutex);
                m_requested = true;
            }
            m_wake.notify_one();
        }

        void Run()
        {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
            {
                Log::Error("BackendStore: the checkpoint connection to " + m_path + " did not open: " + (db ? sqlite3_errmsg(db) : "no database"));
                sqlite3_close_v2(db);
                db = nullptr;
            }
            std::unique_lock lock(m_mutex);
            for (;;)
            {
                m_wake.wait(lock, [this] { return m_stopping || m_requested; });
                if (m_stopping) break;
                m_requested = false;
                lock.unlock();
                // A connection learns that the file is in write-ahead mode
                // from its first read; until then a checkpoint does nothing.
                if (db) sqlite3_exec(db, "PRAGMA schema_version;", nullptr, nullptr, nullptr);
                // Passive: it copies what no reader still needs and never
                // holds up a writer; a later request finishes the rest.
                const int code = db ? sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) : SQLITE_OK;
                if (code != SQLITE_OK && code != SQLITE_BUSY) Log::Warning(std::string("BackendStore: a checkpoint failed: ") + sqlite3_errmsg(db));
                lock.lock();
            }
            lock.unlock();
            sqlite3_close_v2(db);
        }

        const std::string m_path;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_requested = false;
        bool m_stopping = false;
        std::thread m_thread;
    };

    namespace
    {
        // SQLite keeps the insertion order of every table in its rowid.
        constexpr BackendStore::Dialect k_dialect{"BLOB", "INTEGER PRIMARY KEY AUTOINCREMENT", "rowid", "", false};
    }

    SqliteBackendStore::SqliteBackendStore() = default;
    SqliteBackendStore::~SqliteBackendStore() { Close(); }

    bool SqliteBackendStore::Open(const std::string& path, bool syncEveryCommit)
    {
        Close();
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        {
            Fail("could not open " + path);
            Close();
            return false;
        }
        // Another client's transaction may hold the write lock for a moment.
        sqlite3_busy_timeout(m_db, 5000);
        // Every call commits in the write-ahead log, which a crash of the
        // program keeps; syncing each commit costs milliseconds per call.
        if (!Exec("PRAGMA journal_mode=WAL;") || !Exec(syncEveryCommit ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;"))
        {
            Close();
            return false;
        }
        // A file's log (an in-memory database has none) is checkpointed by
        // the store's thread; the hook replaces SQLite's own checkpoint at commit.
        const char* file = sqlite3_db_filename(m_db, "main");
        if (file && *file)
        {
            m_checkpointer = std::make_unique<Checkpointer>(file);
            sqlite3_wal_hook(m_db, &Checkpointer::AfterCommit, m_checkpointer.get());
        }
        return true;
    }

    void SqliteBackendStore::Close()
    {
        if (m_db) sqlite3_wal_hook(m_db, nullptr, nullptr);
        // Its connection goes first: the last one to close checkpoints the whole log.
        m_checkpointer.reset();
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    bool SqliteBackendStore::Exec(const char* sql) { return ExecTranslated(Translate(sql, k_dialect)); }

    bool SqliteBackendStore::ExecTranslated(const std::string& sql)
    {
        if (!m_db) return false;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        Fail("a statement failed");
        return false;
    }

    int64_t SqliteBackendStore::Changes() const { return m_db ? sqlite3_changes64(m_db) : 0; }

    std::unique_ptr<BackendStore::Cursor> SqliteBackendStore::Prepare(const char* sql)
    {
        if (!m_db)
        {
            NoteFailure(false);
            return nullptr;
        }
        sqlite3_stmt* statement = nullptr;
        const std::string translated = Translate(sql, k_dialect);
        if (sqlite3_prepare_v2(m_db, translated.c_str(), static_cast<int>(translated.size()), &statement, nullptr) != SQLITE_OK)
        {
            Fail("could not prepare a statement");
            sqlite3_finalize(statement);
            return nullptr;
        }
        return std::make_unique<SqliteCursor>(*this, statement);
    }

    bool SqliteBackendStore::Begin()
    {
        ClearFailures();
        return ExecTranslated("BEGIN IMMEDIATE;");
    }

    bool SqliteBackendStore::Commit() { return ExecTranslated("COMMIT;"); }

    void SqliteBackendStore::Rollback()
    {
        // Also after a failed COMMIT, which may have ended the transaction already.
        if (m_db && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    }

    void SqliteBackendStore::Fail(std::string_view what)
    {
        const int code = m_db ? sqlite3_extended_errcode(m_db) & 0xff : SQLITE_CANTOPEN;
        // Another connection held the lock past the busy time-out.
        NoteFailure(code == SQLITE_BUSY || code == SQLITE_LOCKED);
        Log::Error("BackendStore: " + std::string(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database"));
    }
}
