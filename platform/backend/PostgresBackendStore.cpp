/*
 * Runs the store's SQL over one libpq connection, with cursor parameters and results in binary
 * form. A transaction starts with Begin, which clears the noted failures and reopens a lost
 * connection; Exec and the cursors from Prepare then do the work until Commit or Rollback. A
 * cursor uses its store's connection, its cache of prepared names and its change count, so the
 * store must outlive the cursor's use. Fail sorts the errors libpq reports into conflicts, lost
 * connections and the rest.
 */
#include "platform/backend/PostgresBackendStore.h"

#include "platform/core/Log.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace Platform
{
    namespace
    {
        // The type identifiers of PostgreSQL's catalogue that values travel as.
        constexpr Oid k_boolType = 16;
        constexpr Oid k_byteaType = 17;
        constexpr Oid k_int8Type = 20;
        constexpr Oid k_int2Type = 21;
        constexpr Oid k_int4Type = 23;
        constexpr Oid k_textType = 25;
        constexpr int k_binary = 1;

        constexpr BackendStore::Dialect k_dialect{"BYTEA", "BIGSERIAL PRIMARY KEY", "row_order", "row_order BIGSERIAL NOT NULL, ", true};

        // A serialisation failure or a deadlock: the transaction met another one.
        bool IsConflict(const char* state)
        {
            // A null state, as when no result arrived at all, is no conflict.
            return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
        }

        // Reads an integer or boolean of up to eight bytes in network order. The int2 bytes FF FE
        // first give 65534; their top bit is set, so the bits above the lowest 16 are filled and
        // the answer is -2. Eight bytes need no filling, and a shift by 64 would be undefined.
        int64_t BigEndian(const char* bytes, int length)
        {
            uint64_t value = 0;
            for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
            // Sign-extend the narrower integers.
            if (length < 8 && length > 0 && (static_cast<unsigned char>(bytes[0]) & 0x80)) value |= ~uint64_t(0) << (8 * length);
            return static_cast<int64_t>(value);
        }

        void IgnoreNotice(void*, const char*) {}
    }

    // One statement with its bound values and, once run, its whole result in memory. The first
    // Next or Run executes it; values bound after that take effect only when Reset has dropped the
    // result.
    class PostgresBackendStore::PostgresCursor : public BackendStore::Cursor
    {
    public:
        PostgresCursor(PostgresBackendStore& store, std::string sql) : m_store(store), m_sql(std::move(sql)) {}
        ~PostgresCursor() override { Clear(); }

        void BindText(int index, std::string_view text) override { Bind(index, std::string(text), k_textType); }
        void BindInt(int index, int64_t value) override
        {
            // An int8 travels as exactly eight bytes, most significant first, so the loop fills
            // from the end: 258 puts 2 in byte 7 and 1 in byte 6. The unsigned shift brings in
            // zeros for negative values too.
            std::string bytes(8, '\0');
            for (int i = 7; i >= 0; --i, value = static_cast<int64_t>(static_cast<uint64_t>(value) >> 8)) bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xff);
            Bind(index, std::move(bytes), k_int8Type);
        }
        void BindBlob(int index, std::string_view bytes) override { Bind(index, std::string(bytes), k_byteaType); }
        // Type 0 leaves the server to infer the parameter's type from the SQL.
        void BindNull(int index) override { Bind(index, std::nullopt, 0); }

        bool Next() override
        {
            if (!m_result && !Execute()) return false;
            // At the end the row stays on the last one and the result is kept, so further calls
            // return false without running the statement again.
            if (m_row + 1 >= PQntuples(m_result)) return false;
            ++m_row;
            return true;
        }

        bool Run() override
        {
            // A statement that has already run is not repeated, so its writes happen once until
            // Reset.
            if (!m_result) return Execute();
            return true;
        }

        void Reset() override
        {
            Clear();
            m_values.clear();
            m_types.clear();
        }

        std::string TextAt(int column) const override
        {
            if (!HasValue(column)) return {};
            // The length comes from libpq because a bytea value may hold zero bytes. An integer
            // column read this way gives its raw binary bytes, not digits.
            return std::string(PQgetvalue(m_result, m_row, column), static_cast<size_t>(PQgetlength(m_result, m_row, column)));
        }

        int64_t IntAt(int column) const override
        {
            if (!HasValue(column)) return 0;
            const char* bytes = PQgetvalue(m_result, m_row, column);
            const int length = PQgetlength(m_result, m_row, column);
            switch (PQftype(m_result, column))
            {
            case k_int8Type:
            case k_int4Type:
            case k_int2Type:
            case k_boolType: return BigEndian(bytes, length);
            // A text column's binary form is its characters, so they are parsed as a decimal
            // number; text that starts with none gives 0.
            default: return std::strtoll(std::string(bytes, static_cast<size_t>(length)).c_str(), nullptr, 10);
            }
        }

        bool IsNullAt(int column) const override { return !HasValue(column); }

    private:
        void Bind(int index, std::optional<std::string> value, Oid type)
        {
            // Parameter indexes count from 1, as $1 does, and lower ones are ignored.
            if (index < 1) return;
            const size_t at = static_cast<size_t>(index - 1);
            if (m_values.size() <= at)
            {
                // Binding index 3 first leaves 1 and 2 as nulls of unspecified type until they are
                // bound.
                m_values.resize(at + 1);
                m_types.resize(at + 1, 0);
            }
            m_values[at] = std::move(value);
            m_types[at] = type;
        }

        bool HasValue(int column) const
        {
            return m_result && m_row >= 0 && m_row < PQntuples(m_result) && column < PQnfields(m_result) && !PQgetisnull(m_result, m_row, column);
        }

        bool Execute()
        {
            Clear();
            if (!m_store.m_connection)
            {
                m_store.NoteFailure(false);
                return false;
            }
            // A transaction that failed is rolled back whatever else it runs.
            if (PQtransactionStatus(m_store.m_connection) == PQTRANS_INERROR) return false;
            // The bound types are part of the lookup, so the same SQL bound with a null and with
            // an integer uses two prepared statements.
            const std::string name = m_store.PreparedName(m_sql, m_types);
            if (name.empty()) return false;
            std::vector<const char*> values(m_values.size());
            std::vector<int> lengths(m_values.size()), formats(m_values.size(), k_binary);
            for (size_t i = 0; i < m_values.size(); ++i)
            {
                // A null pointer means SQL NULL, while an empty string keeps a valid pointer with
                // length 0. The pointers lead into m_values, which must not change until the call
                // returns.
                values[i] = m_values[i] ? m_values[i]->data() : nullptr;
                lengths[i] = m_values[i] ? static_cast<int>(m_values[i]->size()) : 0;
            }
            m_result = PQexecPrepared(m_store.m_connection, name.c_str(), static_cast<int>(values.size()), values.data(), lengths.data(), formats.data(),
                                      k_binary);
            const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            {
                // Fail reads the error out of the result, so it has to come before Clear.
                m_store.Fail(m_result, "a statement failed");
                Clear();
                return false;
            }
            // The count is empty text for statements that report none, which becomes 0; for a
            // SELECT it is the number of rows.
            m_store.m_changes = std::atoll(PQcmdTuples(m_result));
            m_row = -1;
            return true;
        }

        void Clear()
        {
            if (m_result) PQclear(m_result);
            m_result = nullptr;
            m_row = -1;
        }

        PostgresBackendStore& m_store;
        const std::string m_sql;
        std::vector<std::optional<std::string>> m_values;
        std::vector<Oid> m_types;
        PGresult* m_result = nullptr;
        int m_row = -1;
    };

    PostgresBackendStore::~PostgresBackendStore() { Close(); }

    bool PostgresBackendStore::Open(const std::string& url)
    {
        // Opening again drops the earlier connection and its prepared names first.
        Close();
        m_connection = PQconnectdb(url.c_str());
        if (!m_connection || PQstatus(m_connection) != CONNECTION_OK)
        {
            // The message names the host and the reason, never the password.
            std::string message = m_connection ? PQerrorMessage(m_connection) : "out of memory";
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
            Log::Error("BackendStore: could not connect to PostgreSQL: " + message);
            // libpq hands back a connection object even when connecting failed, and it must be
            // freed too.
            Close();
            return false;
        }
        // "Already exists, skipping" and the like are no news.
        PQsetNoticeProcessor(m_connection, &IgnoreNotice, nullptr);
        return ExecTranslated("SET client_min_messages = warning;");
    }

    void PostgresBackendStore::Close()
    {
        if (m_connection) PQfinish(m_connection);
        m_connection = nullptr;
        // Prepared statements live in the server session, so their names are worthless once it
        // ends.
        m_prepared.clear();
    }

    bool PostgresBackendStore::Reconnect()
    {
        if (!m_connection) return false;
        if (PQstatus(m_connection) == CONNECTION_OK) return true;
        Log::Warning("BackendStore: the connection to PostgreSQL was lost; connecting again");
        // If the reset fails the handle is kept, so a later Begin can try again. On success the
        // new session knows none of the old statements, hence the emptied cache.
        PQreset(m_connection);
        m_prepared.clear();
        if (PQstatus(m_connection) != CONNECTION_OK) return false;
        PQsetNoticeProcessor(m_connection, &IgnoreNotice, nullptr);
        return true;
    }

    // Takes a void pointer so that the header needs no libpq types. A lost connection counts as a
    // conflict but is still logged.
    void PostgresBackendStore::Fail(const void* resultPointer, std::string_view what)
    {
        const PGresult* result = static_cast<const PGresult*>(resultPointer);
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const bool lost = m_connection && PQstatus(m_connection) != CONNECTION_OK;
        // A lost connection is made again at the next Begin; the call then runs anew.
        NoteFailure(IsConflict(state) || lost);
        if (IsConflict(state)) return; // an ordinary meeting of two transactions, run again
        std::string message = result ? PQresultErrorMessage(result) : (m_connection ? PQerrorMessage(m_connection) : "no connection");
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        Log::Error("BackendStore: " + std::string(what) + ": " + message);
    }

    bool PostgresBackendStore::ExecTranslated(const std::string& sql)
    {
        if (!m_connection)
        {
            NoteFailure(false);
            return false;
        }
        // The statement that broke the transaction has already noted its failure, so none is added
        // here.
        if (PQtransactionStatus(m_connection) == PQTRANS_INERROR) return false;
        PGresult* result = PQexec(m_connection, sql.c_str());
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // When the text holds several statements, libpq returns the last result, and the count is
        // that one's.
        if (ok) m_changes = std::atoll(PQcmdTuples(result));
        else Fail(result, "a statement failed");
        PQclear(result);
        return ok;
    }

    bool PostgresBackendStore::Exec(const char* sql) { return ExecTranslated(Translate(sql, k_dialect)); }

    std::string PostgresBackendStore::PreparedName(const std::string& sql, const std::vector<unsigned int>& types)
    {
        // The key is the SQL, a zero byte and the types, such as "25,20," for a text and an int8;
        // the zero byte keeps the two parts from running together.
        std::string key = sql;
        key += '\0';
        for (unsigned int type : types) key += std::to_string(type) + ",";
        if (auto found = m_prepared.find(key); found != m_prepared.end()) return found->second;
        // Names stay unique within a session because entries are only added until the whole cache
        // is cleared with it.
        std::string name = "s" + std::to_string(m_prepared.size() + 1);
        std::vector<Oid> oids(types.begin(), types.end());
        PGresult* result = PQprepare(m_connection, name.c_str(), sql.c_str(), static_cast<int>(oids.size()), oids.data());
        const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) Fail(result, "could not prepare a statement");
        PQclear(result);
        if (!ok) return {};
        m_prepared.emplace(std::move(key), name);
        return name;
    }

    std::unique_ptr<BackendStore::Cursor> PostgresBackendStore::Prepare(const char* sql)
    {
        if (!m_connection)
        {
            NoteFailure(false);
            return nullptr;
        }
        // Nothing is sent yet, so an error in the SQL shows at the cursor's first Next or Run.
        return std::make_unique<PostgresCursor>(*this, Translate(sql, k_dialect));
    }

    bool PostgresBackendStore::Begin()
    {
        ClearFailures();
        // Reconnecting happens only here: in mid-transaction, later statements would run without
        // the earlier writes, which went with the old session.
        if (!Reconnect())
        {
            NoteFailure(false);
            return false;
        }
        return ExecTranslated("BEGIN ISOLATION LEVEL SERIALIZABLE;");
    }

    // PostgreSQL answers COMMIT in a failed transaction by rolling back without an error.
    // ExecTranslated returns false before sending it, so that is not taken for success; the
    // transaction then stays open until Rollback.
    bool PostgresBackendStore::Commit() { return ExecTranslated("COMMIT;"); }

    void PostgresBackendStore::Rollback()
    {
        // A COMMIT that failed on a conflict has already ended the transaction, which leaves
        // nothing to undo.
        if (!m_connection || PQtransactionStatus(m_connection) == PQTRANS_IDLE) return;
        PGresult* result = PQexec(m_connection, "ROLLBACK;");
        PQclear(result);
    }
}
