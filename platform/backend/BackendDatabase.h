#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform
{
    // The local back-end's SQLite connection, with statements whose values
    // are always bound as parameters (nothing from a caller is spliced into
    // SQL). Failures are logged and answered as false or empty values. Not
    // locked: its owner serialises the calls.
    class BackendDatabase
    {
    public:
        BackendDatabase() = default;
        ~BackendDatabase();
        BackendDatabase(const BackendDatabase&) = delete;
        BackendDatabase& operator=(const BackendDatabase&) = delete;

        // Opens (creating) the file in write-ahead mode, so that several
        // connections (two clients sharing one back-end) read and write it.
        bool Open(const std::string& path);
        void Close();
        bool IsOpen() const { return m_db != nullptr; }
        // Runs statements without parameters (schema, pragmas).
        bool Exec(const char* sql);
        // Rows changed by the last statement.
        int64_t Changes() const;

        class Statement
        {
        public:
            Statement(BackendDatabase& database, const char* sql);
            ~Statement();
            Statement(const Statement&) = delete;
            Statement& operator=(const Statement&) = delete;

            explicit operator bool() const { return m_statement != nullptr; }
            // Parameters count from 1.
            Statement& Text(int index, std::string_view text);
            Statement& Int(int index, int64_t value);
            Statement& Blob(int index, std::string_view bytes);
            Statement& Null(int index);
            // Steps once: true when a row came (read it with the column getters).
            bool Next();
            // Steps to the end: false (logged) when the statement failed.
            bool Run();
            // Clears the bindings and starts again (a statement run per item).
            void Reset();

            std::string TextAt(int column) const;
            int64_t IntAt(int column) const;
            bool IsNullAt(int column) const;

        private:
            BackendDatabase& m_database;
            sqlite3_stmt* m_statement = nullptr;
        };

        // BEGIN IMMEDIATE until Commit; rolled back when left without one. A
        // call that reads and then writes runs in one, so that another
        // connection cannot write between its read and its write.
        class Transaction
        {
        public:
            explicit Transaction(BackendDatabase& database);
            ~Transaction();
            Transaction(const Transaction&) = delete;
            Transaction& operator=(const Transaction&) = delete;

            bool IsActive() const { return m_active; }
            bool Commit();

        private:
            BackendDatabase& m_database;
            bool m_active = false;
        };

    private:
        void LogError(std::string_view what) const;
        sqlite3* m_db = nullptr;
    };
}
