/*
 * Answers the back-end's calls on accounts, entity files and their policies, statistics, friends,
 * pushes and sessions by running SQL on a BackendStore. A typical method checks the session and
 * the input first, then reads and writes, and returns either a value or a BackendError.
 * RunInTransaction supplies the transaction around a call and repeats the call after a conflict,
 * so a call's body may run several times and must build its result afresh. An upload passes
 * through InitiateFileUpload, ReceiveUpload and FinalizeFileUpload, which share one
 * pending_uploads row. The tables come from CreateSchema, which has to run before the rest.
 */
#include "platform/backend/BackendRules.h"
#include "platform/backend/ConversionGrants.h"

#include "platform/backend/LocalBackendFunctions.h"
#include "platform/backend/PublishedNames.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <random>
#include <thread>

namespace Platform
{
    namespace
    {
        constexpr TimeSpan k_platformCodeLifetime = TimeSpan(0, 5, 0);
        constexpr size_t k_maxTitleIdLength = 64;
        constexpr size_t k_maxCredentialLength = 256;
        // Counted in bytes of UTF-8 and applied to the whole name; the chosen part of a name has
        // its own limit in characters, from PublishedNames.
        constexpr size_t k_maxDisplayNameBytes = 100;
        constexpr size_t k_maxFileNameLength = 100;
        constexpr size_t k_maxStatisticNameLength = 64;
        constexpr size_t k_maxStatisticsPerCall = 25;
        constexpr size_t k_maxPolicyStatements = 20;
        // The largest page a leaderboard call may ask for. The whole board is still read to rank
        // it; this bounds what is returned.
        constexpr int k_maxLeaderboardResults = 100;
        // A device that logs in again and again keeps only its newest sessions.
        constexpr int k_maxSessionsPerPlayer = 10;
        // A transaction that met another connection's runs again this often in
        // all, after a wait drawn from a range that doubles each time.
        constexpr int k_transactionAttempts = 12;
        // The longest wait after the first conflict, in microseconds. It doubles with each further
        // one: 500, 1000, 2000 and so on to 32000, and from the eighth conflict the bound below
        // holds it at 50000. With 12 attempts there are at most 11 waits, together no more than
        // about 264 ms of requested sleep.
        constexpr int k_firstRetryMicros = 500;
        constexpr int k_longestRetryMicros = 50'000;

        // Every table of the back-end. Times are ticks of server UTC. The
        // tables whose rows are listed in the order they came carry that
        // order ("{rowOrder}").
        constexpr const char* k_schema[] = {
            "CREATE TABLE IF NOT EXISTS title_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            "CREATE TABLE IF NOT EXISTS publisher_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            // The embedded endpoint's own settings across starts (its content port).
            "CREATE TABLE IF NOT EXISTS endpoint (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            "CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY NOT NULL, created BIGINT NOT NULL, "
            "avatar_url TEXT NOT NULL DEFAULT '');",
            // One credential of each kind per player; a credential leads to one player.
            "CREATE TABLE IF NOT EXISTS credentials (kind TEXT NOT NULL, credential TEXT NOT NULL, player_id TEXT NOT NULL, "
            "PRIMARY KEY (kind, credential));",
            "CREATE UNIQUE INDEX IF NOT EXISTS credentials_of_player ON credentials (player_id, kind);",
            "CREATE TABLE IF NOT EXISTS title_players (entity_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, title_id TEXT NOT NULL, "
            "display_name TEXT NOT NULL DEFAULT '', created BIGINT NOT NULL, last_login BIGINT NOT NULL, UNIQUE (player_id, title_id));",
            "CREATE TABLE IF NOT EXISTS platform_codes (code TEXT PRIMARY KEY NOT NULL, account TEXT NOT NULL, expires BIGINT NOT NULL);",
            // The server's sessions, by a digest of their bearer token.
            "CREATE TABLE IF NOT EXISTS sessions (token_digest TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, title_id TEXT NOT NULL, "
            "entity_id TEXT NOT NULL, created BIGINT NOT NULL, expires BIGINT NOT NULL);",
            "CREATE INDEX IF NOT EXISTS sessions_of_player ON sessions (player_id);",
            // One file per entity; its token names its download address.
            "CREATE TABLE IF NOT EXISTS files (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, file_name TEXT NOT NULL, content {blob} NOT NULL, "
            "token TEXT NOT NULL UNIQUE, modified BIGINT NOT NULL, PRIMARY KEY (entity_type, entity_id));",
            // At most one pending operation per entity; content is NULL until the PUT arrives.
            "CREATE TABLE IF NOT EXISTS pending_uploads (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, file_name TEXT NOT NULL, "
            "token TEXT NOT NULL UNIQUE, content {blob}, started BIGINT NOT NULL, PRIMARY KEY (entity_type, entity_id));",
            "CREATE TABLE IF NOT EXISTS policies (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, statements TEXT NOT NULL, "
            "PRIMARY KEY (entity_type, entity_id));",
            "CREATE TABLE IF NOT EXISTS statistics (title_id TEXT NOT NULL, name TEXT NOT NULL, player_id TEXT NOT NULL, value BIGINT NOT NULL, "
            "updated BIGINT NOT NULL, PRIMARY KEY (title_id, name, player_id));",
            // Both sides of a friendship: "pending" for the one who asked, "request" for the other, "" once confirmed.
            "CREATE TABLE IF NOT EXISTS friends ({rowOrderColumn}player_id TEXT NOT NULL, friend_id TEXT NOT NULL, tags TEXT NOT NULL, "
            "created BIGINT NOT NULL, PRIMARY KEY (player_id, friend_id));",
            "CREATE TABLE IF NOT EXISTS messages ({rowOrderColumn}message_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, "
            "sender_id TEXT NOT NULL, body TEXT NOT NULL, created BIGINT NOT NULL);",
            "CREATE INDEX IF NOT EXISTS messages_of_player ON messages (player_id);",
            // Every store transaction whose receipt was accepted: each grants once, to one player.
            "CREATE TABLE IF NOT EXISTS receipts (transaction_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, product_id TEXT NOT NULL, "
            "created BIGINT NOT NULL);",
            "CREATE TABLE IF NOT EXISTS global_bank (player_id TEXT NOT NULL, currency TEXT NOT NULL, amount BIGINT NOT NULL, "
            "PRIMARY KEY (player_id, currency));",
            // What a player's changes added to a cross-game balance on one day (days since 0001-01-01, server UTC).
            "CREATE TABLE IF NOT EXISTS global_gains (player_id TEXT NOT NULL, currency TEXT NOT NULL, day BIGINT NOT NULL, amount BIGINT NOT NULL, "
            "PRIMARY KEY (player_id, currency, day));",
            // The answers of calls made with a call id, answered again to a repeated call.
            // Conversions whose credits an upload of the player's per-game file has not yet carried (ConversionGrants).
            "CREATE TABLE IF NOT EXISTS conversion_grants (entity_id TEXT NOT NULL, call_id TEXT NOT NULL, credits BIGINT NOT NULL, "
            "created BIGINT NOT NULL, PRIMARY KEY (entity_id, call_id));",
            "CREATE TABLE IF NOT EXISTS function_calls ({rowOrderColumn}player_id TEXT NOT NULL, call_id TEXT NOT NULL, "
            "function_name TEXT NOT NULL, result TEXT NOT NULL, error TEXT, error_message TEXT, created BIGINT NOT NULL, "
            "PRIMARY KEY (player_id, call_id));",
            "CREATE TABLE IF NOT EXISTS push_tokens ({rowOrderColumn}player_id TEXT NOT NULL, token TEXT NOT NULL, registered BIGINT NOT NULL, "
            "PRIMARY KEY (player_id, token));",
            "CREATE INDEX IF NOT EXISTS push_tokens_by_token ON push_tokens (token);",
            // Pushes wait per device token until the device holding it takes them.
            "CREATE TABLE IF NOT EXISTS push_deliveries (id {serial}, token TEXT NOT NULL, sender_id TEXT NOT NULL, "
            "title TEXT NOT NULL, text TEXT NOT NULL, data TEXT NOT NULL, sent BIGINT NOT NULL);",
            "CREATE INDEX IF NOT EXISTS push_deliveries_of_token ON push_deliveries (token);",
            // The last minute's sends, for the bound on pushes per sender.
            "CREATE TABLE IF NOT EXISTS push_sends (sender_id TEXT NOT NULL, sent BIGINT NOT NULL);",
            "CREATE INDEX IF NOT EXISTS push_sends_of_sender ON push_sends (sender_id);",
            "CREATE TABLE IF NOT EXISTS events (id {serial}, player_id TEXT NOT NULL, name TEXT NOT NULL, time BIGINT NOT NULL);",
        };

        BackendError Error(int code, std::string message) { return BackendError{code, std::move(message)}; }

        // Turns a null session into the error a method returns at once, so that the code after the
        // check may dereference the session.
        std::optional<BackendError> NoSession(const BackendSession* session)
        {
            if (session) return std::nullopt;
            return BackendError{BackendErrorCode::k_notAuthenticated, "Not logged in"};
        }

        // Replaces each occurrence from left to right. An empty search text would match at every
        // position without end, so it returns the text unchanged.
        std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
        {
            if (what.empty()) return text;
            size_t at = 0;
            while ((at = text.find(what, at)) != std::string::npos)
            {
                text.replace(at, what.size(), with);
                // Continues behind the inserted text. If the replacement itself contained the
                // searched text, starting again at the same place would loop forever.
                at += with.size();
            }
            return text;
        }

        // Compares byte by byte, which suits the policy keywords it is used for, such as "read"
        // against "Read". The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        bool EqualsIgnoringCase(std::string_view a, std::string_view b)
        {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   });
        }

        // Bytes from 0x80 upwards pass, so UTF-8 text is accepted. Without the cast they would be
        // negative where char is signed, and would count as below 0x20.
        bool HasControlCharacters(std::string_view text)
        {
            return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        }

        std::string JsonText(const rapidjson::Value& value)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            value.Accept(writer);
            return std::string(buffer.GetString(), buffer.GetSize());
        }

        // Finds a string member by name. A value that is no object, a missing member and a member
        // of another type all give an empty string; with duplicate names the first string one
        // counts.
        std::string Member(const rapidjson::Value& object, const char* key)
        {
            if (!object.IsObject()) return {};
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key && member.value.IsString())
                    return std::string(member.value.GetString(), member.value.GetStringLength());
            }
            return {};
        }

        // An entity of type T with id 42 gets "pfrn:data--T!42/". The closing slash matters:
        // without it the prefix of entity 4 would also fit the resources of entity 42.
        // SetProfilePolicy and MayRead both build on this form, so stored policies stop matching
        // if it changes.
        std::string PolicyResourcePrefix(const BackendEntityKey& entity) { return "pfrn:data--" + entity.type + "!" + entity.id + "/"; }

        // The condition is not written, which loses nothing: SetProfilePolicy, the caller, refuses
        // statements that have one. StatementsFromJson must read the same five member names.
        std::string StatementsToJson(const std::vector<BackendPolicyStatement>& statements)
        {
            rapidjson::Document document;
            document.SetArray();
            auto& allocator = document.GetAllocator();
            for (const BackendPolicyStatement& statement : statements)
            {
                rapidjson::Value item(rapidjson::kObjectType);
                auto put = [&](const char* key, const std::string& value) {
                    // The name is kept by reference, so it must outlive the document, as the
                    // literals below do. The value is copied into the document's allocator.
                    item.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator),
                                   allocator);
                };
                put("Action", statement.action);
                put("Effect", statement.effect);
                put("Resource", statement.resource);
                put("Principal", statement.principal);
                put("Comment", statement.comment);
                // PushBack moves the item into the array and leaves it null, so nothing may be
                // added to it afterwards.
                document.PushBack(item, allocator);
            }
            return JsonText(document);
        }

        // Text that is not a JSON array gives an empty list, which MayRead takes as permission for
        // nobody. An item without one of the members gets an empty string in its place.
        std::vector<BackendPolicyStatement> StatementsFromJson(const std::string& text)
        {
            std::vector<BackendPolicyStatement> statements;
            rapidjson::Document document;
            // The iterative parser keeps its state on the heap, so deeply nested text cannot
            // exhaust the call stack.
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (document.HasParseError() || !document.IsArray()) return statements;
            for (rapidjson::SizeType i = 0; i < document.Size(); ++i)
            {
                const rapidjson::Value& item = document[i];
                statements.push_back({Member(item, "Action"), Member(item, "Effect"), Member(item, "Resource"), Member(item, "Principal"),
                                      Member(item, "Comment"), ""});
            }
            return statements;
        }

        // A star counts only as the last character and stands for any ending, even an empty one:
        // "a/b*" matches "a/b" and "a/b/c" but not "a/c". Elsewhere in the pattern it is an
        // ordinary character, and a pattern without a closing star must be equal to the resource.
        bool ResourceMatches(const std::string& pattern, const std::string& resource)
        {
            if (!pattern.empty() && pattern.back() == '*') return resource.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
            return pattern == resource;
        }

        // Accepts a single path component: separators of either kind and the two directory names
        // are refused. The length is in bytes.
        bool ValidFileName(const std::string& name)
        {
            return !name.empty() && name.size() <= k_maxFileNameLength && name != "." && name != ".." && !HasControlCharacters(name) &&
                   name.find_first_of("/\\") == std::string::npos;
        }

        // The stored form of a bearer token: a token is a secret, its digest is not.
        std::string TokenDigest(const std::string& token)
        {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
            static const char k_hex[] = "0123456789abcdef";
            std::string text;
            for (unsigned int i = 0; i < length; ++i)
            {
                // The high half of the byte comes first, so 0x3c becomes "3c" and the 32 bytes of
                // a SHA-256 digest become 64 characters. Sessions are looked up by this exact
                // text; another form would end the sessions already stored.
                text += k_hex[digest[i] >> 4];
                text += k_hex[digest[i] & 15];
            }
            return text;
        }
    }

    BackendRules::BackendRules(BackendStore& store, Options options) : m_store(store), m_options(std::move(options)) {}

    // Can run at each start, because the statements create only what does not exist yet. For the
    // same reason a column changed in k_schema does not reach a table that is already there. A
    // failing statement returns before the commit.
    bool BackendRules::CreateSchema(BackendStore& store)
    {
        BackendStore::Transaction transaction(store);
        for (const char* sql : k_schema)
            if (!store.Exec(sql)) return false;
        return transaction.Commit();
    }

    // Runs the call in a transaction until it commits, fails for a reason other than a conflict,
    // or has used up its attempts. Nothing is returned: m_storeFailed tells whether the work was
    // stored. Since the call may run up to 12 times, it should change nothing outside the store
    // that cannot be done again.
    void BackendRules::RunInTransaction(const std::function<void()>& call)
    {
        // One generator per thread needs no lock, and its random seed makes threads that collided
        // choose different waits.
        static thread_local std::minstd_rand jitter(std::random_device{}());
        for (int attempt = 1;; ++attempt)
        {
            // Set before each attempt and cleared after a successful commit alone, so each way out
            // through a failure leaves it true.
            m_storeFailed = true;
            bool began = m_store.Begin();
            if (began)
            {
                bool threw = false;
                try
                {
                    call();
                }
                catch (const std::exception& exception)
                {
                    // Caught here so that the rollback below still runs. An exception is not a
                    // reason to try again by itself; that is left to the conflict test.
                    Log::Error(std::string("BackendRules: a call failed: ") + exception.what());
                    threw = true;
                }
                // The store is asked too, because many calls ignore the answer of a single Run. An
                // error outcome produced by the call is not visible here: unless it threw or the
                // store failed, what it wrote before the error is committed.
                if (!threw && !m_store.HasFailed() && m_store.Commit())
                {
                    m_storeFailed = false;
                    return;
                }
                m_store.Rollback();
            }
            // A failure without a conflict would most likely repeat itself, so it ends the loop at
            // the first attempt. The conflict state is read after Rollback and therefore has to
            // survive it.
            if (!m_store.HasConflicted() || attempt >= k_transactionAttempts)
            {
                if (m_store.HasConflicted()) Log::Warning("BackendRules: a call met other calls " + std::to_string(attempt) + " times and gave up");
                return;
            }
            // Transactions that met would meet again at once: each waits a while of its own.
            const int range = std::min(k_longestRetryMicros, k_firstRetryMicros << std::min(attempt - 1, 10));
            // The wait lies between a quarter of the range and the whole of it: after the second
            // conflict the range is 1000, so 250 to 1000 microseconds. The lower bound prevents an
            // immediate retry. The transaction is already rolled back, so nothing is held open
            // while sleeping.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(range / 4, range)(jitter)));
        }
    }

    // --- the game's data ---

    BackendData BackendRules::ReadTable(bool publisher, const std::vector<std::string>& keys)
    {
        // An empty key list means the whole table. With keys given, one that has no row is simply
        // absent from the result, so a caller can tell it from a stored empty value.
        BackendData data;
        if (keys.empty())
        {
            BackendStore::Statement all(m_store, publisher ? "SELECT key, value FROM publisher_data;" : "SELECT key, value FROM title_data;");
            while (all.Next()) data[all.TextAt(0)] = all.TextAt(1);
        }
        else
        {
            BackendStore::Statement one(m_store, publisher ? "SELECT value FROM publisher_data WHERE key = ?1;" : "SELECT value FROM title_data WHERE key = ?1;");
            for (const std::string& key : keys)
            {
                if (one.Text(1, key).Next()) data[key] = one.TextAt(0);
                // The same statement serves the next key, so its result and binding are cleared
                // first.
                one.Reset();
            }
        }
        // Placeholders are filled on reading and not on storing, so the stored text stays right
        // when the endpoint's address changes between starts.
        for (auto& [key, value] : data) value = Filled(std::move(value));
        return data;
    }

    BackendData BackendRules::TitleData(const std::vector<std::string>& keys) { return ReadTable(false, keys); }
    BackendData BackendRules::PublisherData(const std::vector<std::string>& keys) { return ReadTable(true, keys); }

    // Inserts the key or overwrites its value in a single statement, so no lookup is needed first.
    // The table is picked by the flag from fixed texts, since a table name cannot be a bound
    // parameter.
    void BackendRules::WriteValue(bool publisher, const std::string& key, const std::string& value)
    {
        BackendStore::Statement(m_store, publisher ? "INSERT INTO publisher_data (key, value) VALUES (?1, ?2) "
                                                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value;"
                                                   : "INSERT INTO title_data (key, value) VALUES (?1, ?2) "
                                                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value;")
            .Text(1, key)
            .Text(2, value)
            .Run();
    }

    // Keys that the new data lacks disappear, because the table is emptied first. It belongs
    // inside a transaction, as in LoadSeeds; otherwise another connection could read the table
    // empty or half filled.
    void BackendRules::ReplaceTitleData(const BackendData& data)
    {
        BackendStore::Statement(m_store, "DELETE FROM title_data;").Run();
        for (const auto& [key, value] : data) WriteValue(false, key, value);
    }

    void BackendRules::ReplacePublisherData(const BackendData& data)
    {
        BackendStore::Statement(m_store, "DELETE FROM publisher_data;").Run();
        for (const auto& [key, value] : data) WriteValue(true, key, value);
    }

    // Unlike the replacing methods above, these two leave the other keys as they are.
    void BackendRules::SetTitleData(const std::string& key, const std::string& value) { WriteValue(false, key, value); }
    void BackendRules::SetPublisherData(const std::string& key, const std::string& value) { WriteValue(true, key, value); }

    // Turns a JSON object into key and text pairs. Strings are stored without quotes and other
    // values as their JSON text: {"a":"x","b":{"c":1}} gives a = x and b = {"c":1}. With a
    // duplicate key the last value stays. Anything that is not an object is logged and gives no
    // data, which differs from an empty object: that one would clear the table.
    std::optional<BackendData> BackendRules::ReadSeed(const std::string& text, const std::string& name)
    {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (document.HasParseError() || !document.IsObject())
        {
            Log::Error("BackendRules: " + name + " is not a JSON object" +
                       (document.HasParseError() ? std::string(": ") + rapidjson::GetParseError_En(document.GetParseError()) : ""));
            return std::nullopt;
        }
        BackendData data;
        // Indexing keeps clear of the library's iterator comparisons, which C++20 finds ambiguous.
        for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i)
        {
            const auto& member = *(document.MemberBegin() + i);
            std::string key(member.name.GetString(), member.name.GetStringLength());
            if (member.value.IsString()) data[key] = std::string(member.value.GetString(), member.value.GetStringLength());
            else data[key] = JsonText(member.value);
        }
        return data;
    }

    // Treats the two tables separately: an empty resource name, a missing resource or one that
    // does not parse skips that table and goes on with the other. A seed that loads replaces the
    // table's whole content, including values set since the last start.
    void BackendRules::LoadSeeds(const std::string& titleResource, const std::string& publisherResource)
    {
        for (const auto& [resource, publisher] : {std::pair{&titleResource, false}, std::pair{&publisherResource, true}})
        {
            if (resource->empty()) continue;
            std::optional<std::string> text = Resources::LoadText(*resource);
            if (!text)
            {
                Log::Warning("BackendRules: no packaged " + *resource + "; the data already stored is kept");
                continue;
            }
            // Parsed before the transaction begins, so that a malformed seed never gets as far as
            // the DELETE.
            std::optional<BackendData> data = ReadSeed(*text, *resource);
            if (!data) continue;
            // A copy: clang lets no lambda capture a structured binding.
            const bool intoPublisher = publisher;
            InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
                intoPublisher ? ReplacePublisherData(*data) : ReplaceTitleData(*data);
                return BackendEmpty{};
            });
        }
    }

    std::string BackendRules::ContentUrl() const
    {
        // The address is asked for at each call, as it may not be known when the rules are
        // constructed. No function or an empty answer gives an empty result instead of a bare
        // path.
        std::string base = m_options.baseUrl ? m_options.baseUrl() : std::string();
        return base.empty() ? base : base + k_contentPath;
    }

    std::string BackendRules::Filled(std::string text) const
    {
        // Most of the work is skipped for text without the placeholder. When there is one but no
        // address, it is replaced by nothing and the rest of the text stays.
        if (text.find(k_contentUrlPlaceholder) == std::string::npos) return text;
        return ReplaceAll(std::move(text), k_contentUrlPlaceholder, ContentUrl());
    }

    // --- accounts ---

    std::string BackendRules::CredentialOwner(BackendCredential kind, const std::string& credential)
    {
        // An empty string means that nobody holds the credential. The primary key on kind and
        // credential lets at most one row match.
        BackendStore::Statement query(m_store, "SELECT player_id FROM credentials WHERE kind = ?1 AND credential = ?2;");
        return query.Text(1, BackendCredentialName(kind)).Text(2, credential).Next() ? query.TextAt(0) : std::string();
    }

    // The opposite direction of CredentialOwner. The unique index on player and kind makes the row
    // found the only one; empty means none is linked.
    std::string BackendRules::CredentialOf(const std::string& playerId, BackendCredential kind)
    {
        BackendStore::Statement query(m_store, "SELECT credential FROM credentials WHERE player_id = ?1 AND kind = ?2;");
        return query.Text(1, playerId).Text(2, BackendCredentialName(kind)).Next() ? query.TextAt(0) : std::string();
    }

    // Exchanges a code for the account it was issued to. The comparison is strict, so a code whose
    // expiry equals the current tick is no longer accepted.
    std::optional<std::string> BackendRules::RedeemPlatformCode(const std::string& code, DateTime now)
    {
        BackendStore::Statement query(m_store, "SELECT account FROM platform_codes WHERE code = ?1 AND expires > ?2;");
        std::optional<std::string> account;
        if (query.Text(1, code).Int(2, now.Ticks()).Next()) account = query.TextAt(0);
        // Deletes the code whether or not it was accepted, so it works once, and clears other
        // expired codes on the way. The account must be read before this, and both steps need the
        // same transaction to keep two callers from redeeming one code.
        BackendStore::Statement(m_store, "DELETE FROM platform_codes WHERE code = ?1 OR expires <= ?2;").Text(1, code).Int(2, now.Ticks()).Run();
        return account;
    }

    // For a platform account the given id is a one-time code, and the result is the account behind
    // it; for the other kinds the id is itself the credential. A valid code is used up by this
    // call, so it should be called once per request and its result kept.
    BackendOutcome<std::string> BackendRules::CredentialFrom(BackendCredential kind, const std::string& id, DateTime now)
    {
        if (id.empty() || id.size() > k_maxCredentialLength || HasControlCharacters(id))
            return Error(BackendErrorCode::k_invalidParams, "The credential must be a text of 1 to 256 characters");
        if (kind != BackendCredential::PlatformAccount) return id;
        if (std::optional<std::string> account = RedeemPlatformCode(id, now)) return *account;
        return Error(BackendErrorCode::k_invalidPlatformCode, "The server authorisation code is unknown, used or expired");
    }

    // An empty string means that no code was issued, either because the account id is empty or too
    // long or because the row could not be stored. RedeemPlatformCode takes the code back.
    std::string BackendRules::IssueServerAuthCode(const std::string& platformAccountId, DateTime now)
    {
        if (platformAccountId.empty() || platformAccountId.size() > k_maxCredentialLength) return {};
        std::string code = LocalBackendFunctions::NewId(16);
        bool stored = BackendStore::Statement(m_store, "INSERT INTO platform_codes (code, account, expires) VALUES (?1, ?2, ?3);")
                          .Text(1, code)
                          .Text(2, platformAccountId)
                          .Int(3, (now + k_platformCodeLifetime).Ticks())
                          .Run();
        return stored ? code : std::string();
    }

    // Works on two levels: the player, found through the credential and shared by the titles, and
    // the title player, one for each pair of player and title. A known player who enters a second
    // title for the first time therefore gets a new entity, and newlyCreated is true although the
    // player is old.
    BackendOutcome<BackendRules::LoginAnswer> BackendRules::Login(const BackendLoginRequest& request, DateTime now)
    {
        if (request.titleId.empty() || request.titleId.size() > k_maxTitleIdLength || HasControlCharacters(request.titleId))
            return Error(BackendErrorCode::k_invalidParams, "A login needs the game's title id");
        // An empty title id in the options means that logins for any title are taken.
        if (!m_options.titleId.empty() && request.titleId != m_options.titleId)
            return Error(BackendErrorCode::k_invalidTitleId, "The back-end serves no title " + request.titleId);
        // Comes after the checks of the title, so that a login refused for its title does not use
        // up a one-time code.
        BackendOutcome<std::string> credential = CredentialFrom(request.credential, request.id, now);
        if (BackendError* error = std::get_if<BackendError>(&credential)) return *error;
        const std::string& id = std::get<std::string>(credential);

        std::string playerId = CredentialOwner(request.credential, id);
        if (playerId.empty())
        {
            // The flag guards the creation of the player only. A player who is already known gets
            // a missing title player below without it.
            if (!request.createAccount)
                return Error(BackendErrorCode::k_accountNotFound, std::string("No account is linked to this ") + BackendCredentialName(request.credential));
            playerId = LocalBackendFunctions::NewId(8);
            // The credential is inserted only if the player was. Without its row here the next
            // login would not find the player and would create another.
            bool stored = BackendStore::Statement(m_store, "INSERT INTO players (player_id, created) VALUES (?1, ?2);").Text(1, playerId).Int(2, now.Ticks()).Run() &&
                          BackendStore::Statement(m_store, "INSERT INTO credentials (kind, credential, player_id) VALUES (?1, ?2, ?3);")
                              .Text(1, BackendCredentialName(request.credential))
                              .Text(2, id)
                              .Text(3, playerId)
                              .Run();
            if (!stored) return Error(BackendErrorCode::k_serviceUnavailable, "The account could not be created");
        }

        LoginAnswer answer;
        BackendLoginResult& result = answer.result;
        result.playerId = playerId;
        result.entity.type = BackendEntityType::k_titlePlayerAccount;
        BackendStore::Statement titlePlayer(m_store, "SELECT entity_id, last_login FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
        if (titlePlayer.Text(1, playerId).Text(2, request.titleId).Next())
        {
            result.entity.id = titlePlayer.TextAt(0);
            // The time reported is that of the previous login, so it has to be read before the
            // UPDATE replaces it.
            result.lastLoginTime = DateTime(titlePlayer.IntAt(1));
            BackendStore::Statement(m_store, "UPDATE title_players SET last_login = ?1 WHERE entity_id = ?2;").Int(1, now.Ticks()).Text(2, result.entity.id).Run();
        }
        else
        {
            result.entity.id = LocalBackendFunctions::NewId(8);
            result.newlyCreated = true;
            // Stands for "no earlier login"; the entity's own first login time goes into the new
            // row.
            result.lastLoginTime = DateTime::MinValue();
            // The fourth parameter is used twice: creation and last login start with the same
            // time.
            if (!BackendStore::Statement(m_store, "INSERT INTO title_players (entity_id, player_id, title_id, created, last_login) VALUES (?1, ?2, ?3, ?4, ?4);")
                     .Text(1, result.entity.id)
                     .Text(2, playerId)
                     .Text(3, request.titleId)
                     .Int(4, now.Ticks())
                     .Run())
                return Error(BackendErrorCode::k_serviceUnavailable, "The game account could not be created");
        }
        // Holds the ids of the logged-in player only. No row is written to the sessions table
        // here; OpenSession does that and makes the token.
        answer.session = BackendSession{playerId, request.titleId, result.entity.id};
        // Read after the inserts above, so that a player created by this very login is found with
        // its creation time.
        if (request.withProfile) result.profile = Profile(playerId, request.titleId);
        if (request.withAccountInfo) result.accountInfo = AccountInfo(playerId, request.titleId);
        return answer;
    }

    // Creation time and avatar belong to the player and are the same in each title, while the
    // display name belongs to the title player. For an unknown player the fields keep their
    // defaults and no error is reported.
    BackendPlayerProfile BackendRules::Profile(const std::string& playerId, const std::string& titleId)
    {
        BackendPlayerProfile profile;
        profile.playerId = playerId;
        BackendStore::Statement player(m_store, "SELECT created, avatar_url FROM players WHERE player_id = ?1;");
        if (player.Text(1, playerId).Next())
        {
            profile.created = DateTime(player.IntAt(0));
            profile.avatarUrl = player.TextAt(1);
        }
        profile.displayName = DisplayName(playerId, titleId);
        return profile;
    }

    // Empty both for a player who never entered this title and for one who has not chosen a name.
    std::string BackendRules::DisplayName(const std::string& playerId, const std::string& titleId)
    {
        BackendStore::Statement name(m_store, "SELECT display_name FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
        return name.Text(1, playerId).Text(2, titleId).Next() ? name.TextAt(0) : std::string();
    }

    // Gathers the linked credentials one kind at a time; a kind that is not linked stays empty.
    BackendAccountInfo BackendRules::AccountInfo(const std::string& playerId, const std::string& titleId)
    {
        BackendAccountInfo info;
        info.playerId = playerId;
        info.created = Profile(playerId, titleId).created;
        info.customId = CredentialOf(playerId, BackendCredential::CustomId);
        info.androidDeviceId = CredentialOf(playerId, BackendCredential::AndroidDeviceId);
        info.iosDeviceId = CredentialOf(playerId, BackendCredential::IOSDeviceId);
        info.platformAccountId = CredentialOf(playerId, BackendCredential::PlatformAccount);
        info.titleDisplayName = DisplayName(playerId, titleId);
        return info;
    }

    // Attaches a credential to the logged-in player. A free one is inserted; one that another
    // player holds is refused, or moved when force is set.
    BackendOutcome<BackendEmpty> BackendRules::Link(const BackendSession* session, BackendCredential kind, const std::string& givenId, bool force,
                                                    DateTime now)
    {
        if (auto error = NoSession(session)) return *error;
        BackendOutcome<std::string> credential = CredentialFrom(kind, givenId, now);
        if (BackendError* error = std::get_if<BackendError>(&credential)) return *error;
        const std::string& id = std::get<std::string>(credential);
        const std::string& me = session->playerId;
        std::string owner = CredentialOwner(kind, id);
        // Linking what is already linked succeeds and changes nothing, so a client may repeat the
        // call. For a platform account a repeat needs a new code, as the first was used up above.
        if (owner == me) return BackendEmpty{};
        std::string mine = CredentialOf(me, kind);
        // Tested before force is looked at: force takes a credential from another player but does
        // not replace the caller's own. That one has to be unlinked first, since the table admits
        // one credential of a kind per player.
        if (!mine.empty())
            return Error(BackendErrorCode::k_accountAlreadyLinked, std::string("The account already has a linked ") + BackendCredentialName(kind));
        bool stored;
        if (!owner.empty())
        {
            if (!force)
            {
                BackendError claimed = Error(BackendErrorCode::k_linkedAccountAlreadyClaimed,
                                             std::string("This ") + BackendCredentialName(kind) + " is linked to another account");
                // Names the present holder, so that the client can tell which account it would
                // take the credential from before asking again with force.
                claimed.playerId = owner;
                return claimed;
            }
            // Moves the row to the caller. The former holder keeps its player row and data, but if
            // this was its last credential, no login leads to it any more.
            stored = BackendStore::Statement(m_store, "UPDATE credentials SET player_id = ?1 WHERE kind = ?2 AND credential = ?3;")
                         .Text(1, me)
                         .Text(2, BackendCredentialName(kind))
                         .Text(3, id)
                         .Run();
        }
        else
        {
            stored = BackendStore::Statement(m_store, "INSERT INTO credentials (kind, credential, player_id) VALUES (?1, ?2, ?3);")
                         .Text(1, BackendCredentialName(kind))
                         .Text(2, id)
                         .Text(3, me)
                         .Run();
        }
        if (!stored) return Error(BackendErrorCode::k_serviceUnavailable, "The link could not be stored");
        return BackendEmpty{};
    }

    BackendOutcome<BackendEmpty> BackendRules::Unlink(const BackendSession* session, BackendCredential kind)
    {
        if (auto error = NoSession(session)) return *error;
        BackendStore::Statement(m_store, "DELETE FROM credentials WHERE player_id = ?1 AND kind = ?2;")
            .Text(1, session->playerId)
            .Text(2, BackendCredentialName(kind))
            .Run();
        // Must directly follow the DELETE, as another statement in between would change the count.
        // Zero rows means nothing of this kind was linked.
        if (m_store.Changes() == 0) return Error(BackendErrorCode::k_accountNotLinked, std::string("The account has no linked ") + BackendCredentialName(kind));
        return BackendEmpty{};
    }

    BackendOutcome<std::string> BackendRules::UpdateTitleDisplayName(const BackendSession* session, const std::string& name)
    {
        if (auto error = NoSession(session)) return *error;
        // This first limit covers the full text in bytes, including an appended player id; the one
        // below covers the chosen part.
        if (name.empty() || name.size() > k_maxDisplayNameBytes || HasControlCharacters(name))
            return Error(BackendErrorCode::k_invalidParams, "A display name has 1 to 100 bytes and no control characters");
        // Other players see it: the chosen name (before the player id the game appends) is kept short and readable.
        const std::string& id = session->playerId;
        std::string_view chosen(name);
        // With player id 1A2B the name "Ann1A2B" is judged as "Ann". A name that is nothing but
        // the id is not longer than it, so it is kept whole instead of being cut down to an empty
        // one.
        if (chosen.size() > id.size() && chosen.ends_with(id)) chosen.remove_suffix(id.size());
        if (!PublishedNames::IsPublishable(chosen))
            return Error(BackendErrorCode::k_invalidParams, "A display name has 1 to " + std::to_string(PublishedNames::k_maxCharacters) +
                                                                " characters of valid UTF-8 and no control characters");
        // Stores the full name with the id at its end; the shortened view served for the check
        // alone. It is set for this title only.
        if (!BackendStore::Statement(m_store, "UPDATE title_players SET display_name = ?1 WHERE entity_id = ?2;").Text(1, name).Text(2, session->titleEntityId).Run())
            return Error(BackendErrorCode::k_serviceUnavailable, "The display name could not be stored");
        return name;
    }

    BackendOutcome<BackendEmpty> BackendRules::UpdateAvatarUrl(const BackendSession* session, const std::string& url)
    {
        if (auto error = NoSession(session)) return *error;
        // The address carries the operators' admin flags: a client may only clear it.
        if (!url.empty()) return Error(BackendErrorCode::k_notAuthorized, "Clients may only clear the avatar address");
        BackendStore::Statement(m_store, "UPDATE players SET avatar_url = '' WHERE player_id = ?1;").Text(1, session->playerId).Run();
        return BackendEmpty{};
    }

    // --- entities, files and policies ---

    BackendOutcome<bool> BackendRules::Resolve(const BackendSession* session, const BackendEntityKey& entity)
    {
        // Has three outcomes: an error if there is no session or no such entity, true if the
        // entity is the caller's own, and false if it is another player's. False is a regular
        // answer, which GetFiles follows with a policy check and NeedOwn turns into an error.
        if (auto error = NoSession(session)) return *error;
        if (entity.id.empty() || entity.id.size() > k_maxCredentialLength) return Error(BackendErrorCode::k_invalidParams, "The entity needs an id");
        if (entity.type == BackendEntityType::k_masterPlayerAccount)
        {
            BackendStore::Statement query(m_store, "SELECT 1 FROM players WHERE player_id = ?1;");
            if (!query.Text(1, entity.id).Next()) return Error(BackendErrorCode::k_accountNotFound, "No player " + entity.id);
            return entity.id == session->playerId;
        }
        if (entity.type == BackendEntityType::k_titlePlayerAccount)
        {
            BackendStore::Statement query(m_store, "SELECT 1 FROM title_players WHERE entity_id = ?1;");
            if (!query.Text(1, entity.id).Next()) return Error(BackendErrorCode::k_accountNotFound, "No game account " + entity.id);
            // Compares with the session's own title entity, so a player logged in to one title
            // does not count as owner of his entity in another.
            return entity.id == session->titleEntityId;
        }
        return Error(BackendErrorCode::k_invalidParams, "Unknown entity type " + entity.type);
    }

    // The gate for calls that change an entity or show its policy: an empty result means go on,
    // and it also implies that the session is not null and the entity exists.
    std::optional<BackendError> BackendRules::NeedOwn(const BackendSession* session, const BackendEntityKey& entity)
    {
        BackendOutcome<bool> own = Resolve(session, entity);
        if (BackendError* error = std::get_if<BackendError>(&own)) return *error;
        if (!std::get<bool>(own)) return BackendError{BackendErrorCode::k_notAuthorized, "The entity belongs to another player"};
        return std::nullopt;
    }

    // An entity without a stored policy gives an empty list, the same as one whose policy was set
    // to no statements.
    std::vector<BackendPolicyStatement> BackendRules::Policy(const BackendEntityKey& entity)
    {
        BackendStore::Statement query(m_store, "SELECT statements FROM policies WHERE entity_type = ?1 AND entity_id = ?2;");
        if (!query.Text(1, entity.type).Text(2, entity.id).Next()) return {};
        return StatementsFromJson(query.TextAt(0));
    }

    // Starts from no permission. One matching Deny refuses at once wherever it stands in the list,
    // while a matching Allow is only remembered until the end. With an Allow for "*" and a Deny
    // for player B, B is refused and the others may read, in either order.
    bool BackendRules::MayRead(const BackendEntityKey& entity, const std::string& fileName, const std::string& reader)
    {
        std::string resource = PolicyResourcePrefix(entity) + "Profile/Files/" + fileName;
        bool allowed = false;
        for (const BackendPolicyStatement& statement : Policy(entity))
        {
            bool action = statement.action == "*" || EqualsIgnoringCase(statement.action, "Read");
            bool principal = statement.principal == "*" || statement.principal == reader;
            if (!action || !principal || !ResourceMatches(statement.resource, resource)) continue;
            if (EqualsIgnoringCase(statement.effect, "Deny")) return false;
            // An effect other than Deny counts as Allow here. This relies on SetProfilePolicy,
            // which admits just these two words into the table.
            allowed = true;
        }
        return allowed;
    }

    // Gives an empty string while the endpoint has no address. GetFiles and InitiateFileUpload
    // test for that to report that the endpoint is not running.
    std::string BackendRules::FileUrl(const char* path, const std::string& token) const
    {
        std::string base = m_options.baseUrl ? m_options.baseUrl() : std::string();
        return base.empty() ? base : base + path + token;
    }

    // Lists an entity's files with their download addresses. The owner sees them without a policy
    // check; another player sees those that MayRead allows.
    BackendOutcome<BackendFileList> BackendRules::GetFiles(const BackendSession* session, const BackendEntityKey& entity)
    {
        BackendOutcome<bool> own = Resolve(session, entity);
        if (BackendError* error = std::get_if<BackendError>(&own)) return *error;
        BackendFileList list;
        list.entity = entity;
        // Separates two kinds of empty list: an entity without files gives an empty success, while
        // files that are all withheld give a "not authorized" error.
        bool anyFile = false;
        // The size is computed in the database, so that listing does not load the content.
        BackendStore::Statement query(m_store, "SELECT file_name, length(content), modified, token FROM files WHERE entity_type = ?1 AND entity_id = ?2;");
        query.Text(1, entity.type).Text(2, entity.id);
        while (query.Next())
        {
            anyFile = true;
            std::string name = query.TextAt(0);
            if (!std::get<bool>(own) && !MayRead(entity, name, session->playerId)) continue;
            list.files.push_back({name, FileUrl(k_downloadPath, query.TextAt(3)), query.IntAt(1), DateTime(query.IntAt(2))});
        }
        if (anyFile && list.files.empty()) return Error(BackendErrorCode::k_notAuthorized, "The profile policy of the entity allows no read");
        // The address base is the same for the whole list, so looking at the first entry is
        // enough.
        if (!list.files.empty() && list.files.front().downloadUrl.empty())
            return Error(BackendErrorCode::k_serviceUnavailable, "The file endpoint is not running");
        return list;
    }

    // First step of an upload: reserves the entity's single pending row, still without content,
    // and hands out the address that takes the bytes. The stored file stays readable until
    // FinalizeFileUpload replaces it.
    BackendOutcome<BackendUploadTicket> BackendRules::InitiateFileUpload(const BackendSession* session, const BackendEntityKey& entity,
                                                                         const std::string& fileName, DateTime now)
    {
        if (auto error = NeedOwn(session, entity)) return *error;
        if (!ValidFileName(fileName)) return Error(BackendErrorCode::k_invalidParams, "Not a file name: " + fileName);
        // Tried with an empty token before anything is written. Otherwise a pending row would
        // remain that blocks the entity although the client got no address to send to.
        if (FileUrl(k_uploadPath, "").empty()) return Error(BackendErrorCode::k_serviceUnavailable, "The file endpoint is not running");
        BackendStore::Statement pending(m_store, "SELECT file_name FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2;");
        // The block is per entity and not per file name: while a.json is pending, an upload of
        // b.json is refused too, until the first is finalized or aborted.
        if (pending.Text(1, entity.type).Text(2, entity.id).Next())
            return Error(BackendErrorCode::k_filePending, "An operation on the file " + pending.TextAt(0) + " of the entity is pending");
        std::string token = LocalBackendFunctions::NewId(16);
        if (!BackendStore::Statement(m_store, "INSERT INTO pending_uploads (entity_type, entity_id, file_name, token, started) VALUES (?1, ?2, ?3, ?4, ?5);")
                 .Text(1, entity.type)
                 .Text(2, entity.id)
                 .Text(3, fileName)
                 .Text(4, token)
                 .Int(5, now.Ticks())
                 .Run())
            return Error(BackendErrorCode::k_serviceUnavailable, "The upload could not be started");
        return BackendUploadTicket{fileName, FileUrl(k_uploadPath, token)};
    }

    // Last step of an upload: checks the bytes received and makes them the entity's file. If it is
    // refused on the way, the pending row stays, so the client may send other content to the same
    // address or abort.
    BackendOutcome<BackendFileList> BackendRules::FinalizeFileUpload(const BackendSession* session, const BackendEntityKey& entity,
                                                                     const std::string& fileName, DateTime now)
    {
        if (auto error = NeedOwn(session, entity)) return *error;
        BackendStore::Statement pending(m_store, "SELECT content FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2 AND file_name = ?3;");
        if (!pending.Text(1, entity.type).Text(2, entity.id).Text(3, fileName).Next())
            return Error(BackendErrorCode::k_noFileOperationPending, "No upload of " + fileName + " is pending");
        // NULL means that no bytes have arrived yet. An empty upload was stored as a zero-length
        // blob and passes.
        if (pending.IsNullAt(0)) return Error(BackendErrorCode::k_noFileOperationPending, "The content of " + fileName + " has not been sent");
        // A copy made before the device granted a conversion keeps its credits.
        std::string content = ConversionGrants::Settle(m_store, entity.type, entity.id, fileName, pending.TextAt(0));
        // Every player may read the cross-game file: its profile name is published.
        if (entity.type == BackendEntityType::k_masterPlayerAccount && fileName == PublishedNames::k_profileFileName)
            if (std::optional<std::string> refused = PublishedNames::CheckProfileFile(content))
                return Error(BackendErrorCode::k_invalidParams, *refused);
        // The deletion covers the entity and not just this name, so the new file replaces the old
        // one even under another name. The new token gives the file a new address, and the old
        // address stops working. Each step runs only if the one before succeeded, and the pending
        // row goes last.
        bool stored =
            BackendStore::Statement(m_store, "DELETE FROM files WHERE entity_type = ?1 AND entity_id = ?2;").Text(1, entity.type).Text(2, entity.id).Run() &&
            BackendStore::Statement(m_store, "INSERT INTO files (entity_type, entity_id, file_name, content, token, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6);")
                .Text(1, entity.type)
                .Text(2, entity.id)
                .Text(3, fileName)
                .Blob(4, content)
                .Text(5, LocalBackendFunctions::NewId(16))
                .Int(6, now.Ticks())
                .Run() &&
            BackendStore::Statement(m_store, "DELETE FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2;").Text(1, entity.type).Text(2, entity.id).Run();
        if (!stored) return Error(BackendErrorCode::k_serviceUnavailable, "The file could not be stored");
        // Read back from the store, so the answer shows the new size, time and address. The caller
        // is the owner, so no policy is applied.
        return GetFiles(session, entity);
    }

    // Frees the entity for another upload. The name must be that of the pending file; a different
    // one removes nothing and is answered as "no upload pending". A file already stored is not
    // touched.
    BackendOutcome<BackendEmpty> BackendRules::AbortFileUploads(const BackendSession* session, const BackendEntityKey& entity, const std::string& fileName)
    {
        if (auto error = NeedOwn(session, entity)) return *error;
        BackendStore::Statement(m_store, "DELETE FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2 AND file_name = ?3;")
            .Text(1, entity.type)
            .Text(2, entity.id)
            .Text(3, fileName)
            .Run();
        if (m_store.Changes() == 0) return Error(BackendErrorCode::k_noFileOperationPending, "No upload of " + fileName + " is pending");
        return BackendEmpty{};
    }

    // Replaces the whole policy and does not add to it. The statements are all checked before the
    // write, so one bad statement leaves the old policy in force. An empty list is valid and
    // withdraws the permissions of other players.
    BackendOutcome<BackendEmpty> BackendRules::SetProfilePolicy(const BackendSession* session, const BackendEntityKey& entity,
                                                                const std::vector<BackendPolicyStatement>& statements)
    {
        if (auto error = NeedOwn(session, entity)) return *error;
        if (statements.size() > k_maxPolicyStatements) return Error(BackendErrorCode::k_invalidParams, "A policy holds at most 20 statements");
        const std::string prefix = PolicyResourcePrefix(entity);
        for (const BackendPolicyStatement& statement : statements)
        {
            if (!EqualsIgnoringCase(statement.effect, "Allow") && !EqualsIgnoringCase(statement.effect, "Deny"))
                return Error(BackendErrorCode::k_invalidParams, "A statement's effect is \"Allow\" or \"Deny\"");
            if (statement.action.empty() || statement.principal.empty())
                return Error(BackendErrorCode::k_invalidParams, "A statement needs an action and a principal");
            // A condition the back-end could not evaluate would widen the statement.
            if (!statement.condition.empty()) return Error(BackendErrorCode::k_invalidParams, "Policy conditions are not supported");
            // Each resource must begin with the entity's own prefix, so a bare "*" is refused,
            // while the prefix followed by "*" is accepted and covers the entire entity.
            if (statement.resource.compare(0, prefix.size(), prefix) != 0)
                return Error(BackendErrorCode::k_invalidParams, "A statement may only name resources of the entity itself");
        }
        if (!BackendStore::Statement(m_store, "INSERT INTO policies (entity_type, entity_id, statements) VALUES (?1, ?2, ?3) "
                                              "ON CONFLICT (entity_type, entity_id) DO UPDATE SET statements = excluded.statements;")
                 .Text(1, entity.type)
                 .Text(2, entity.id)
                 .Text(3, StatementsToJson(statements))
                 .Run())
            return Error(BackendErrorCode::k_serviceUnavailable, "The policy could not be stored");
        return BackendEmpty{};
    }

    // Reading the policy is reserved to the owner, unlike the files it governs.
    BackendOutcome<std::vector<BackendPolicyStatement>> BackendRules::GetProfilePolicy(const BackendSession* session, const BackendEntityKey& entity)
    {
        if (auto error = NeedOwn(session, entity)) return *error;
        return Policy(entity);
    }

    // Takes the bytes sent to an upload address and answers with an HTTP status: 413 for a body
    // above the limit, 503 if the store failed, 404 for a token without a pending row and 200
    // otherwise. No session is involved, as the token names the row. A second body for the same
    // token replaces the first until the upload is finalized.
    int BackendRules::ReceiveUpload(const std::string& token, const std::string& body)
    {
        if (body.size() > m_options.maxFileBytes) return 413;
        if (!BackendStore::Statement(m_store, "UPDATE pending_uploads SET content = ?1 WHERE token = ?2;").Blob(1, body).Text(2, token).Run()) return 503;
        // An UPDATE that matches no row still succeeds, so an unknown token shows only in the
        // count.
        return m_store.Changes() == 0 ? 404 : 200;
    }

    std::optional<std::string> BackendRules::Download(const std::string& token)
    {
        // Looks up the token alone; the policy was applied when GetFiles gave out the address.
        // Since finalizing an upload stores a new token, an address obtained before it finds no
        // row.
        BackendStore::Statement query(m_store, "SELECT content FROM files WHERE token = ?1;");
        if (!query.Text(1, token).Next()) return std::nullopt;
        return query.TextAt(0);
    }

    // --- server functions, statistics and friends ---

    BackendOutcome<BackendFunctionResult> BackendRules::ExecuteFunction(const BackendSession* session, const std::string& name,
                                                                        const std::string& argumentJson, bool recordEvent, DateTime now)
    {
        if (auto error = NoSession(session)) return *error;
        // The player and the title are taken from the session and not from the arguments, so a
        // function acts for the player who is logged in.
        LocalBackendFunctions::Caller caller{session->playerId, session->titleId, m_options.maxDailyCurrencyGain};
        LocalBackendFunctions::Answer answer = LocalBackendFunctions::Execute(m_store, caller, name, argumentJson, now, recordEvent);
        if (BackendError* error = std::get_if<BackendError>(&answer)) return *error;
        return std::get<BackendFunctionResult>(std::move(answer));
    }

    BackendOutcome<BackendEmpty> BackendRules::UpdatePlayerStatistics(const BackendSession* session, const std::vector<BackendStatistic>& statistics,
                                                                      DateTime now)
    {
        if (auto error = NoSession(session)) return *error;
        if (statistics.empty() || statistics.size() > k_maxStatisticsPerCall)
            return Error(BackendErrorCode::k_invalidParams, "An update carries 1 to 25 statistics");
        // The names are all checked before the first write, so a bad one rejects the update as a
        // whole.
        for (const BackendStatistic& statistic : statistics)
            if (statistic.name.empty() || statistic.name.size() > k_maxStatisticNameLength || HasControlCharacters(statistic.name))
                return Error(BackendErrorCode::k_invalidParams, "A statistic needs a name of 1 to 64 characters");
        // A statistic keeps the player's best: a device that posts a lower
        // value than another already did changes nothing, and the time of
        // reaching the value (the tie-break) stays the first one's.
        BackendStore::Statement update(m_store, "INSERT INTO statistics (title_id, name, player_id, value, updated) VALUES (?1, ?2, ?3, ?4, ?5) "
                                                "ON CONFLICT (title_id, name, player_id) DO UPDATE SET value = excluded.value, updated = excluded.updated "
                                                "WHERE excluded.value > statistics.value;");
        // With 50 stored, posting 40 or another 50 changes neither value nor time, while 60
        // replaces both. A post that changes nothing still counts as success.
        for (const BackendStatistic& statistic : statistics)
        {
            update.Text(1, session->titleId).Text(2, statistic.name).Text(3, session->playerId).Int(4, statistic.value).Int(5, now.Ticks());
            if (!update.Run()) return Error(BackendErrorCode::k_serviceUnavailable, "The statistics could not be stored");
            // Makes the statement ready for the next statistic; its parameters are bound anew each
            // time.
            update.Reset();
        }
        return BackendEmpty{};
    }

    BackendOutcome<std::vector<BackendLeaderboardEntry>> BackendRules::GetLeaderboard(const BackendSession* session, const BackendLeaderboardRequest& request)
    {
        if (auto error = NoSession(session)) return *error;
        if (request.statisticName.empty() || request.statisticName.size() > k_maxStatisticNameLength)
            return Error(BackendErrorCode::k_invalidParams, "A leaderboard needs a statistic name");
        if (request.maxResults < 1 || request.maxResults > k_maxLeaderboardResults || request.startPosition < 0)
            return Error(BackendErrorCode::k_invalidParams, "A leaderboard asks for 1 to 100 entries from a position of 0 or more");
        // Ties go to whoever reached the value first.
        const char* everybody = "SELECT s.player_id, s.value, COALESCE(t.display_name, '') FROM statistics s "
                                "LEFT JOIN title_players t ON t.player_id = s.player_id AND t.title_id = s.title_id "
                                "WHERE s.title_id = ?1 AND s.name = ?2 ORDER BY s.value DESC, s.updated ASC, s.player_id ASC;";
        // Ranks the caller together with friends whose tags are empty, that is confirmed ones;
        // pending friendships and requests do not count. The left join keeps a player who has a
        // value but no title player row, with an empty name.
        const char* friends = "SELECT s.player_id, s.value, COALESCE(t.display_name, '') FROM statistics s "
                              "LEFT JOIN title_players t ON t.player_id = s.player_id AND t.title_id = s.title_id "
                              "WHERE s.title_id = ?1 AND s.name = ?2 AND (s.player_id = ?3 OR s.player_id IN "
                              "(SELECT friend_id FROM friends WHERE player_id = ?3 AND tags = '')) "
                              "ORDER BY s.value DESC, s.updated ASC, s.player_id ASC;";
        BackendStore::Statement query(m_store, request.friendsOnly ? friends : everybody);
        query.Text(1, session->titleId).Text(2, request.statisticName);
        if (request.friendsOnly) query.Text(3, session->playerId);
        std::vector<BackendLeaderboardEntry> ranked;
        // Positions count from 0 and are simply the place in the sorted result, so in the friends'
        // board they are places among the friends. The board is read to its end because the
        // caller's place may be anywhere in it.
        while (query.Next())
            ranked.push_back({query.TextAt(0), query.TextAt(2), static_cast<int>(ranked.size()), static_cast<int32_t>(query.IntAt(1))});
        size_t start = static_cast<size_t>(request.startPosition);
        // The start position is ignored in this mode, though it still has to be valid.
        if (request.aroundPlayer)
        {
            // A player without a value stands after the last place.
            auto me = std::find_if(ranked.begin(), ranked.end(), [&](const BackendLeaderboardEntry& entry) { return entry.playerId == session->playerId; });
            size_t at = static_cast<size_t>(me - ranked.begin());
            size_t half = static_cast<size_t>(request.maxResults) / 2;
            // Puts the caller in the middle: at place 5 with 5 results, half is 2 and the page
            // begins at 3. Near the top, at place 1, it begins at 0, which also keeps the unsigned
            // subtraction from wrapping around.
            start = at > half ? at - half : 0;
            size_t count = static_cast<size_t>(request.maxResults);
            // Moves the page back so that it stays full at the end of the board. With 10 entries,
            // 5 results and the caller at place 8, the start is first 6, and 6 + 5 exceeds 10, so
            // it becomes 5 and places 5 to 9 are shown. A board shorter than the page begins at 0.
            if (start + count > ranked.size()) start = ranked.size() > count ? ranked.size() - count : 0;
        }
        std::vector<BackendLeaderboardEntry> page;
        // A start behind the last entry gives an empty page and no error.
        for (size_t i = start; i < ranked.size() && page.size() < static_cast<size_t>(request.maxResults); ++i) page.push_back(ranked[i]);
        return page;
    }

    BackendOutcome<std::vector<BackendFriend>> BackendRules::GetFriendsList(const BackendSession* session)
    {
        if (auto error = NoSession(session)) return *error;
        // Friends come in the order they were added, and the row order decides between those with
        // the same time. The names are those of the caller's current title and are empty for a
        // friend who has not entered it.
        BackendStore::Statement query(m_store, "SELECT f.friend_id, f.tags, COALESCE(t.display_name, '') FROM friends f "
                                               "LEFT JOIN title_players t ON t.player_id = f.friend_id AND t.title_id = ?2 "
                                               "WHERE f.player_id = ?1 ORDER BY f.created, f.{rowOrder};");
        query.Text(1, session->playerId).Text(2, session->titleId);
        std::vector<BackendFriend> friends;
        while (query.Next())
        {
            BackendFriend entry{query.TextAt(0), query.TextAt(2), {}};
            // An empty tag marks a confirmed friendship and is left out, so the list of tags is
            // empty exactly for confirmed friends.
            if (std::string tags = query.TextAt(1); !tags.empty()) entry.tags.push_back(tags);
            friends.push_back(std::move(entry));
        }
        return friends;
    }

    // --- pushes ---

    std::vector<PushMessage> BackendRules::TakePushes(const std::string& token, const BackendSession* owner)
    {
        std::vector<PushMessage> pushes;
        // With an owner given, the token must be registered to that player. If it is not, the
        // answer is empty and the waiting pushes stay where they are. Without an owner the check
        // is skipped.
        if (owner)
        {
            BackendStore::Statement registered(m_store, "SELECT 1 FROM push_tokens WHERE token = ?1 AND player_id = ?2;");
            if (!registered.Text(1, token).Text(2, owner->playerId).Next()) return pushes;
        }
        BackendStore::Statement query(m_store, "SELECT title, text, data FROM push_deliveries WHERE token = ?1 ORDER BY id;");
        query.Text(1, token);
        while (query.Next())
        {
            PushMessage push{{}, query.TextAt(0), query.TextAt(1)};
            rapidjson::Document data;
            std::string text = query.TextAt(2);
            data.Parse(text.data(), text.size());
            // Data that is not a JSON object, and members that are not strings, are dropped, but
            // the push itself is still delivered with its title and text.
            if (!data.HasParseError() && data.IsObject())
                for (rapidjson::SizeType i = 0; i < data.MemberCount(); ++i)
                {
                    const auto& member = *(data.MemberBegin() + i);
                    if (member.value.IsString())
                        push.data[std::string(member.name.GetString(), member.name.GetStringLength())] =
                            std::string(member.value.GetString(), member.value.GetStringLength());
                }
            pushes.push_back(std::move(push));
        }
        // Removes what waits for the token, not just the rows read, so it needs the same
        // transaction as the SELECT; a push stored between the two would be lost. A push is handed
        // out once.
        if (!pushes.empty()) BackendStore::Statement(m_store, "DELETE FROM push_deliveries WHERE token = ?1;").Text(1, token).Run();
        return pushes;
    }

    // --- sessions ---

    std::string BackendRules::OpenSession(const BackendSession& session, DateTime now, DateTime expires)
    {
        std::string token = LocalBackendFunctions::NewId(32);
        // Removes the player's expired sessions and keeps at most the 9 newest of the rest,
        // leaving room for the one added below. A player with 10 live sessions loses the oldest
        // and has 10 again afterwards. It has to run before the INSERT, or the new session would
        // count among those kept.
        BackendStore::Statement(m_store, "DELETE FROM sessions WHERE player_id = ?1 AND (expires <= ?2 OR token_digest NOT IN "
                                         "(SELECT token_digest FROM sessions WHERE player_id = ?1 ORDER BY created DESC LIMIT ?3));")
            .Text(1, session.playerId)
            .Int(2, now.Ticks())
            .Int(3, k_maxSessionsPerPlayer - 1)
            .Run();
        bool stored = BackendStore::Statement(m_store, "INSERT INTO sessions (token_digest, player_id, title_id, entity_id, created, expires) "
                                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6);")
                          .Text(1, TokenDigest(token))
                          .Text(2, session.playerId)
                          .Text(3, session.titleId)
                          .Text(4, session.titleEntityId)
                          .Int(5, now.Ticks())
                          .Int(6, expires.Ticks())
                          .Run();
        // The plain token leaves here once and cannot be read back, because the table holds its
        // digest. An empty string means that no session was opened.
        return stored ? token : std::string();
    }

    std::optional<BackendSession> BackendRules::SessionOf(const std::string& token, DateTime now)
    {
        // The upper bound avoids hashing input far longer than a token.
        if (token.empty() || token.size() > 128) return std::nullopt;
        // A session whose expiry equals the current tick is already over, in line with the
        // deletion in OpenSession. The expiry is not extended by use.
        BackendStore::Statement query(m_store, "SELECT player_id, title_id, entity_id FROM sessions WHERE token_digest = ?1 AND expires > ?2;");
        if (!query.Text(1, TokenDigest(token)).Int(2, now.Ticks()).Next()) return std::nullopt;
        return BackendSession{query.TextAt(0), query.TextAt(1), query.TextAt(2)};
    }
}
