/*
 * Keeps keys with integer or text values in one SQLite table. Open builds a connection, prepares
 * the file and publishes the connection only when every step has succeeded; until then the other
 * calls find none and answer their default or false. Each call takes the object's mutex, prepares
 * its own statement, binds the key and steps it once. Writes commit on their own, and Save later
 * pushes the log to the disk.
 */
#include "platform/device/KeyValueStore.h"

#include "platform/core/KillSwitch.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace Platform
{
    namespace
    {
        // A statement prepared for one call and finalised with it.
        class Statement
        {
        public:
            // A failed prepare leaves the pointer null, which the bool conversion reports; callers
            // test it before they bind or step.
            Statement(sqlite3* db, const char* sql)
            {
                if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) m_statement = nullptr;
            }
            // Finalising a null statement does nothing, so a failed prepare needs no special case.
            ~Statement() { sqlite3_finalize(m_statement); }
            Statement(const Statement&) = delete;
            Statement& operator=(const Statement&) = delete;

            explicit operator bool() const { return m_statement != nullptr; }
            sqlite3_stmt* get() const { return m_statement; }
            void Bind(int index, const std::string& text)
            {
                // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the string need
                // not outlive the binding.
                sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            void Bind(int index, int value) { sqlite3_bind_int64(m_statement, index, value); }

        private:
            sqlite3_stmt* m_statement = nullptr;
        };

        // These two codes blame the content of the file. Other failures, such as a lock or a
        // missing permission, must not count here, or Open would move a good store aside.
        bool IsCorruption(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
    }

    struct KeyValueStore::Impl
    {
        sqlite3* db = nullptr;

        ~Impl() { CloseDb(); }

        // SQLite usually hands back a handle even when opening fails, and that one needs closing
        // too. Clearing the pointer lets OpenDb run again on the same Impl and makes a second
        // close harmless.
        void CloseDb()
        {
            if (db) sqlite3_close_v2(db);
            db = nullptr;
        }

        // Opens and prepares the file; the error code of the first failing step.
        int OpenDb(const std::string& path)
        {
            int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
            if (code != SQLITE_OK) return code;
            // A lock held by another connection is waited out for up to 2000 ms before a step
            // fails as busy.
            sqlite3_busy_timeout(db, 2000);
            // Each write is its own committed transaction in the write-ahead
            // log: a crash of the program keeps it. The log is synced to the
            // disk by Save, not at every write (which would cost milliseconds
            // of the main thread each).
            for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;",
                                    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT;",
                                    "SELECT count(*) FROM entries;"})
            {
                // The order matters: the table must exist before the count reads it, and that read
                // can reveal damage while Open is still able to replace the file. An ANY column of
                // a STRICT table stores values unconverted, so the text "42" stays a text; the
                // typeof tests of GetInt and GetString rely on this.
                code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
                if (code != SQLITE_OK) return code;
            }
            return SQLITE_OK;
        }
    };

    KeyValueStore::KeyValueStore() = default;
    KeyValueStore::~KeyValueStore() { Close(); }

    bool KeyValueStore::Open(const std::string& filePath)
    {
        std::lock_guard lock(m_mutex);
        // The previous file is closed before anything can fail, so after a failed Open the store
        // is closed, while FilePath already names the new file.
        m_impl.reset();
        m_filePath = filePath;
        // A folder that cannot be created is not reported at this point; the open that follows
        // fails and is logged.
        std::error_code ec;
        std::filesystem::path path(filePath);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

        auto impl = std::make_unique<Impl>();
        int code = impl->OpenDb(filePath);
        if (IsCorruption(code))
        {
            // The connection must let go of the file before it is renamed and a new one is created
            // under the same name.
            impl->CloseDb();
            std::string aside = filePath + ".corrupt";
            Log::Warning("KeyValueStore: " + filePath + " is not a readable store; moved aside to " + aside);
            // The rename replaces an earlier ".corrupt" file, so just the latest one is kept.
            std::filesystem::rename(filePath, aside, ec);
            // The log and its shared-memory index belong to the file moved aside; left here, they
            // could be taken for those of the new one.
            std::filesystem::remove(filePath + "-wal", ec);
            std::filesystem::remove(filePath + "-shm", ec);
            code = impl->OpenDb(filePath);
        }
        if (code != SQLITE_OK)
        {
            Log::Error("KeyValueStore: could not open " + filePath + ": " + sqlite3_errstr(code));
            return false;
        }
        m_impl = std::move(impl);
        return true;
    }

    void KeyValueStore::Close()
    {
        std::lock_guard lock(m_mutex);
        m_impl.reset();
    }

    bool KeyValueStore::IsOpen() const
    {
        std::lock_guard lock(m_mutex);
        return m_impl != nullptr;
    }

    // True for a key of either kind, so a key can exist while GetInt still answers its default
    // because it holds a text.
    bool KeyValueStore::HasKey(const std::string& key) const
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return false;
        // Declared after the lock, the statement is finalised before the mutex is released.
        Statement statement(m_impl->db, "SELECT 1 FROM entries WHERE key = ?1;");
        if (!statement) return false;
        statement.Bind(1, key);
        return sqlite3_step(statement.get()) == SQLITE_ROW;
    }

    int KeyValueStore::GetInt(const std::string& key, int defaultValue) const
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return defaultValue;
        Statement statement(m_impl->db, "SELECT value FROM entries WHERE key = ?1 AND typeof(value) = 'integer';");
        if (!statement) return defaultValue;
        statement.Bind(1, key);
        if (sqlite3_step(statement.get()) != SQLITE_ROW) return defaultValue;
        return static_cast<int>(sqlite3_column_int64(statement.get(), 0));
    }

    std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return defaultValue;
        Statement statement(m_impl->db, "SELECT value FROM entries WHERE key = ?1 AND typeof(value) = 'text';");
        if (!statement) return defaultValue;
        statement.Bind(1, key);
        if (sqlite3_step(statement.get()) != SQLITE_ROW) return defaultValue;
        // The text is fetched before its length, since fetching may convert the value and the
        // length must be that of the converted form. Both are used before the statement is
        // finalised, which ends the life of the pointer.
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        int size = sqlite3_column_bytes(statement.get(), 0);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
    }

    bool KeyValueStore::SetInt(const std::string& key, int value)
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return false;
        KillSwitch::FileOperation("store", key);
        // The key is the primary key, so REPLACE leaves one row for it whatever its kind: after
        // SetInt on a key that held a text, GetString answers its default.
        Statement statement(m_impl->db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2);");
        if (!statement) return false;
        statement.Bind(1, key);
        statement.Bind(2, value);
        if (sqlite3_step(statement.get()) == SQLITE_DONE) return true;
        Log::Error("KeyValueStore: could not write " + key + ": " + sqlite3_errmsg(m_impl->db));
        return false;
    }

    bool KeyValueStore::SetString(const std::string& key, const std::string& value)
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return false;
        KillSwitch::FileOperation("store", key);
        Statement statement(m_impl->db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2);");
        if (!statement) return false;
        statement.Bind(1, key);
        statement.Bind(2, value);
        if (sqlite3_step(statement.get()) == SQLITE_DONE) return true;
        Log::Error("KeyValueStore: could not write " + key + ": " + sqlite3_errmsg(m_impl->db));
        return false;
    }

    // Deleting a missing key also answers true, because the statement finishes normally with no
    // row removed.
    bool KeyValueStore::DeleteKey(const std::string& key)
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return false;
        KillSwitch::FileOperation("store", key);
        Statement statement(m_impl->db, "DELETE FROM entries WHERE key = ?1;");
        if (!statement) return false;
        statement.Bind(1, key);
        return sqlite3_step(statement.get()) == SQLITE_DONE;
    }

    bool KeyValueStore::DeleteAll()
    {
        std::lock_guard lock(m_mutex);
        if (!m_impl) return false;
        KillSwitch::FileOperation("store", "every key");
        return sqlite3_exec(m_impl->db, "DELETE FROM entries;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void KeyValueStore::Save()
    {
        std::lock_guard lock(m_mutex);
        // Syncs the log and folds it into the main file, which is synced too.
        if (m_impl) sqlite3_wal_checkpoint_v2(m_impl->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    }
}
