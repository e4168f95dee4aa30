#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{
    // Where the back-end keeps its data: one connection to a SQL database,
    // reached through statements whose values are always bound as parameters
    // (nothing from a caller is spliced into SQL). The back-end's statements
    // are written in the SQL that every store's database understands, with
    // "?1", "?2"... for the parameters; a store translates what its database
    // spells otherwise. Failures are logged and answered as false or empty
    // values. Not locked: its owner serialises the calls.
    //
    // Implementations: SqliteBackendStore (the embedded back-end's file, and
    // the server's default) and PostgresBackendStore.
    class BackendStore
    {
    public:
        // One prepared statement of a store.
        class Cursor
        {
        public:
            virtual ~Cursor() = default;
            // Parameters count from 1.
            virtual void BindText(int index, std::string_view text) = 0;
            virtual void BindInt(int index, int64_t value) = 0;
            virtual void BindBlob(int index, std::string_view bytes) = 0;
            virtual void BindNull(int index) = 0;
            // Steps once: true when a row came.
            virtual bool Next() = 0;
            // Steps to the end: false (logged) when the statement failed.
            virtual bool Run() = 0;
            // Clears the bindings and starts again.
            virtual void Reset() = 0;
            // Columns count from 0; a blob reads as its bytes.
            virtual std::string TextAt(int column) const = 0;
            virtual int64_t IntAt(int column) const = 0;
            virtual bool IsNullAt(int column) const = 0;
        };

        virtual ~BackendStore() = default;

        // Opens the store an address names: "sqlite:PATH" (the file, made
        // when missing; every commit synced to the disk) or a PostgreSQL
        // connection address ("postgresql://..." or "postgres://..."). Null
        // after saying why in `error` (never with the address itself, which
        // may hold a password).
        static std::unique_ptr<BackendStore> Connect(const std::string& url, std::string& error);
        // Whether the address names a store Connect knows, without connecting.
        static bool IsStoreUrl(const std::string& url);

        // What a database spells its own way in the back-end's SQL: the
        // schema's "{blob}" (a byte string), "{serial}" (a primary key of
        // growing numbers), "{rowOrder}" (the column that orders a table's
        // rows as they were inserted) and "{rowOrderColumn}" (its definition,
        // where a table needs one), and whether parameters are "$1" in place of "?1".
        struct Dialect
        {
            const char* blob;
            const char* serial;
            const char* rowOrder;
            const char* rowOrderColumn;
            bool dollarParameters;
        };
        static std::string Translate(const char* sql, const Dialect& dialect);


        virtual bool IsOpen() const = 0;
        virtual void Close() = 0;
        // Runs statements without parameters (schema, settings).
        virtual bool Exec(const char* sql) = 0;
        // Rows changed by the last statement.
        virtual int64_t Changes() const = 0;
        // A statement of the SQL; null (logged) when it cannot be prepared.
        virtual std::unique_ptr<Cursor> Prepare(const char* sql) = 0;

        // A transaction that reads and then writes keeps any other
        // connection from writing what it read in between.
        virtual bool Begin() = 0;
        virtual bool Commit() = 0;
        virtual void Rollback() = 0;

        // Since the last Begin: whether a statement (or the commit) failed,
        // and whether a failure was a conflict with another connection's
        // transaction, which the whole transaction run again may not meet.
        bool HasFailed() const { return m_failed; }
        bool HasConflicted() const { return m_conflicted; }

        // A statement: bind, then step or run. One that could not be prepared
        // binds nothing, steps no row and fails to run.
        class Statement
        {
        public:
            Statement(BackendStore& store, const char* sql) : m_cursor(store.Prepare(sql)) {}
            Statement(const Statement&) = delete;
            Statement& operator=(const Statement&) = delete;

            explicit operator bool() const { return m_cursor != nullptr; }
            Statement& Text(int index, std::string_view text)
            {
                if (m_cursor) m_cursor->BindText(index, text);
                return *this;
            }
            Statement& Int(int index, int64_t value)
            {
                if (m_cursor) m_cursor->BindInt(index, value);
                return *this;
            }
            Statement& Blob(int index, std::string_view bytes)
            {
                if (m_cursor) m_cursor->BindBlob(index, bytes);
                return *this;
            }
            Statement& Null(int index)
            {
                if (m_cursor) m_cursor->BindNull(index);
                return *this;
            }
            bool Next() { return m_cursor && m_cursor->Next(); }
            bool Run() { return m_cursor && m_cursor->Run(); }
            void Reset()
            {
                if (m_cursor) m_cursor->Reset();
            }
            std::string TextAt(int column) const { return m_cursor ? m_cursor->TextAt(column) : std::string(); }
            int64_t IntAt(int column) const { return m_cursor ? m_cursor->IntAt(column) : 0; }
            bool IsNullAt(int column) const { return !m_cursor || m_cursor->IsNullAt(column); }

        private:
            std::unique_ptr<Cursor> m_cursor;
        };

        // Begin until Commit; rolled back when left without one.
        class Transaction
        {
        public:
            explicit Transaction(BackendStore& store) : m_store(store), m_active(store.Begin()) {}
            ~Transaction()
            {
                if (m_active) m_store.Rollback();
            }
            Transaction(const Transaction&) = delete;
            Transaction& operator=(const Transaction&) = delete;

            bool IsActive() const { return m_active; }
            bool Commit()
            {
                if (!m_active) return false;
                m_active = false;
                if (m_store.Commit()) return true;
                m_store.Rollback();
                return false;
            }

        private:
            BackendStore& m_store;
            bool m_active;
        };

    protected:
        void NoteFailure(bool conflict)
        {
            m_failed = true;
            m_conflicted = m_conflicted || conflict;
        }
        void ClearFailures() { m_failed = m_conflicted = false; }

    private:
        bool m_failed = false;
        bool m_conflicted = false;
    };
}
