#include "platform/backend/LocalBackend.h"

#include "platform/backend/BackendDatabase.h"
#include "platform/backend/ConversionGrants.h"
#include "platform/backend/LocalBackendFunctions.h"
#include "platform/backend/PublishedNames.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpServer.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <variant>

namespace Platform
{
    namespace
    {
        constexpr const char* k_titleTable = "title_data";
        constexpr const char* k_publisherTable = "publisher_data";
        constexpr const char* k_keyContentPort = "ContentPort";
        // The content folder's manifests name the addresses of the files they list.
        constexpr const char* k_manifestsFolder = "Manifests/";
        constexpr const char* k_uploadEndpointName = "FileUpload";
        constexpr const char* k_downloadEndpointName = "FileDownload";
        constexpr TimeSpan k_platformCodeLifetime = TimeSpan(0, 5, 0);
        constexpr size_t k_maxTitleIdLength = 64;
        constexpr size_t k_maxCredentialLength = 256;
        constexpr size_t k_maxDisplayNameBytes = 100;
        constexpr size_t k_maxFileNameLength = 100;
        constexpr size_t k_maxStatisticNameLength = 64;
        constexpr size_t k_maxStatisticsPerCall = 25;
        constexpr size_t k_maxPolicyStatements = 20;
        constexpr int k_maxLeaderboardResults = 100;

        // Every table of the back-end. Times are ticks of server UTC.
        constexpr const char* k_schema[] = {
            "CREATE TABLE IF NOT EXISTS title_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            "CREATE TABLE IF NOT EXISTS publisher_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            // The endpoint's own settings across starts (its content port).
            "CREATE TABLE IF NOT EXISTS endpoint (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            "CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY NOT NULL, created INTEGER NOT NULL, "
            "avatar_url TEXT NOT NULL DEFAULT '');",
            // One credential of each kind per player; a credential leads to one player.
            "CREATE TABLE IF NOT EXISTS credentials (kind TEXT NOT NULL, credential TEXT NOT NULL, player_id TEXT NOT NULL, "
            "PRIMARY KEY (kind, credential));",
            "CREATE UNIQUE INDEX IF NOT EXISTS credentials_of_player ON credentials (player_id, kind);",
            "CREATE TABLE IF NOT EXISTS title_players (entity_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, title_id TEXT NOT NULL, "
            "display_name TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL, last_login INTEGER NOT NULL, UNIQUE (player_id, title_id));",
            "CREATE TABLE IF NOT EXISTS platform_codes (code TEXT PRIMARY KEY NOT NULL, account TEXT NOT NULL, expires INTEGER NOT NULL);",
            // One file per entity; its token names its download address.
            "CREATE TABLE IF NOT EXISTS files (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, file_name TEXT NOT NULL, content BLOB NOT NULL, "
            "token TEXT NOT NULL UNIQUE, modified INTEGER NOT NULL, PRIMARY KEY (entity_type, entity_id));",
            // At most one pending operation per entity; content is NULL until the PUT arrives.
            "CREATE TABLE IF NOT EXISTS pending_uploads (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, file_name TEXT NOT NULL, "
            "token TEXT NOT NULL UNIQUE, content BLOB, started INTEGER NOT NULL, PRIMARY KEY (entity_type, entity_id));",
            "CREATE TABLE IF NOT EXISTS policies (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, statements TEXT NOT NULL, "
            "PRIMARY KEY (entity_type, entity_id));",
            "CREATE TABLE IF NOT EXISTS statistics (title_id TEXT NOT NULL, name TEXT NOT NULL, player_id TEXT NOT NULL, value INTEGER NOT NULL, "
            "updated INTEGER NOT NULL, PRIMARY KEY (title_id, name, player_id));",
            // Both sides of a friendship: "pending" for the one who asked, "request" for the other, "" once confirmed.
            "CREATE TABLE IF NOT EXISTS friends (player_id TEXT NOT NULL, friend_id TEXT NOT NULL, tags TEXT NOT NULL, created INTEGER NOT NULL, "
            "PRIMARY KEY (player_id, friend_id));",
            "CREATE TABLE IF NOT EXISTS messages (message_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, sender_id TEXT NOT NULL, "
            "body TEXT NOT NULL, created INTEGER NOT NULL);",
            "CREATE INDEX IF NOT EXISTS messages_of_player ON messages (player_id);",
            // Every store transaction whose receipt was accepted: each grants once, to one player.
            "CREATE TABLE IF NOT EXISTS receipts (transaction_id TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL, product_id TEXT NOT NULL, "
            "created INTEGER NOT NULL);",
            "CREATE TABLE IF NOT EXISTS global_bank (player_id TEXT NOT NULL, currency TEXT NOT NULL, amount INTEGER NOT NULL, "
            "PRIMARY KEY (player_id, currency));",
            // What a player's changes added to a cross-game balance on one day (days since 0001-01-01, server UTC).
            "CREATE TABLE IF NOT EXISTS global_gains (player_id TEXT NOT NULL, currency TEXT NOT NULL, day INTEGER NOT NULL, amount INTEGER NOT NULL, "
            "PRIMARY KEY (player_id, currency, day));",
            // The answers of calls made with a call id, answered again to a repeated call.
            // Conversions whose credits an upload of the player's per-game file has not yet carried (ConversionGrants).
            "CREATE TABLE IF NOT EXISTS conversion_grants (entity_id TEXT NOT NULL, call_id TEXT NOT NULL, credits INTEGER NOT NULL, "
            "created INTEGER NOT NULL, PRIMARY KEY (entity_id, call_id));",
            "CREATE TABLE IF NOT EXISTS function_calls (player_id TEXT NOT NULL, call_id TEXT NOT NULL, function_name TEXT NOT NULL, "
            "result TEXT NOT NULL, error TEXT, error_message TEXT, created INTEGER NOT NULL, PRIMARY KEY (player_id, call_id));",
            "CREATE TABLE IF NOT EXISTS push_tokens (player_id TEXT NOT NULL, token TEXT NOT NULL, registered INTEGER NOT NULL, "
            "PRIMARY KEY (player_id, token));",
            // Pushes wait per device token until the device holding it takes them.
            "CREATE TABLE IF NOT EXISTS push_deliveries (id INTEGER PRIMARY KEY AUTOINCREMENT, token TEXT NOT NULL, sender_id TEXT NOT NULL, "
            "title TEXT NOT NULL, text TEXT NOT NULL, data TEXT NOT NULL, sent INTEGER NOT NULL);",
            "CREATE INDEX IF NOT EXISTS push_deliveries_of_token ON push_deliveries (token);",
            // The last minute's sends, for the bound on pushes per sender.
            "CREATE TABLE IF NOT EXISTS push_sends (sender_id TEXT NOT NULL, sent INTEGER NOT NULL);",
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL, name TEXT NOT NULL, time INTEGER NOT NULL);",
        };

        template <class T>
        using Outcome = std::variant<T, BackendError>;

        BackendError Error(int code, std::string message) { return BackendError{code, std::move(message)}; }

        std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
        {
            if (what.empty()) return text;
            size_t at = 0;
            while ((at = text.find(what, at)) != std::string::npos)
            {
                text.replace(at, what.size(), with);
                at += with.size();
            }
            return text;
        }

        bool EqualsIgnoringCase(std::string_view a, std::string_view b)
        {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   });
        }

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

        // A key → text table from a seed file's JSON object; nullopt when it is none.
        std::optional<BackendData> ReadSeed(const std::string& text, const std::string& name)
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (document.HasParseError() || !document.IsObject())
            {
                Log::Error("LocalBackend: " + name + " is not a JSON object" +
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

        std::string PolicyResourcePrefix(const BackendEntityKey& entity) { return "pfrn:data--" + entity.type + "!" + entity.id + "/"; }

        std::string StatementsToJson(const std::vector<BackendPolicyStatement>& statements)
        {
            rapidjson::Document document;
            document.SetArray();
            auto& allocator = document.GetAllocator();
            for (const BackendPolicyStatement& statement : statements)
            {
                rapidjson::Value item(rapidjson::kObjectType);
                auto put = [&](const char* key, const std::string& value) {
                    item.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator),
                                   allocator);
                };
                put("Action", statement.action);
                put("Effect", statement.effect);
                put("Resource", statement.resource);
                put("Principal", statement.principal);
                put("Comment", statement.comment);
                document.PushBack(item, allocator);
            }
            return JsonText(document);
        }

        std::vector<BackendPolicyStatement> StatementsFromJson(const std::string& text)
        {
            std::vector<BackendPolicyStatement> statements;
            rapidjson::Document document;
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

        bool ResourceMatches(const std::string& pattern, const std::string& resource)
        {
            if (!pattern.empty() && pattern.back() == '*') return resource.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
            return pattern == resource;
        }

        bool ValidFileName(const std::string& name)
        {
            return !name.empty() && name.size() <= k_maxFileNameLength && name != "." && name != ".." && !HasControlCharacters(name) &&
                   name.find_first_of("/\\") == std::string::npos;
        }
    }

    struct LocalBackend::Impl
    {
        struct Session
        {
            std::string playerId;
            std::string titleId;
            std::string titleEntityId;
        };

        Options options;
        mutable std::mutex mutex;
        BackendDatabase db;
        HttpServer endpoint;
        std::atomic<bool> offline{false};
        double latency = 0;
        std::map<std::string, double> callLatency;
        TimeSpan serverTimeOffset;
        std::map<std::string, std::deque<BackendError>> injected;
        std::map<std::string, int> lostReplies;
        std::map<std::string, int> calls;
        std::optional<Session> session;

        std::string DatabaseFile() const
        {
            if (!options.databaseFile.empty()) return options.databaseFile;
            std::string folder = options.folder.empty() ? Application::DataFolder() + "/LocalBackend" : options.folder;
            return (std::filesystem::path(folder) / k_databaseFileName).string();
        }

        DateTime ServerNow() const { return Time::UtcNow() + serverTimeOffset; }

        void WriteTable(const char* table, const BackendData& data)
        {
            BackendDatabase::Transaction transaction(db);
            BackendDatabase::Statement(db, table == k_titleTable ? "DELETE FROM title_data;" : "DELETE FROM publisher_data;").Run();
            for (const auto& [key, value] : data) SetValue(table, key, value);
            transaction.Commit();
        }

        void SetValue(const char* table, const std::string& key, const std::string& value)
        {
            const char* sql = table == k_titleTable ? "INSERT OR REPLACE INTO title_data (key, value) VALUES (?1, ?2);"
                                                    : "INSERT OR REPLACE INTO publisher_data (key, value) VALUES (?1, ?2);";
            BackendDatabase::Statement(db, sql).Text(1, key).Text(2, value).Run();
        }

        BackendData ReadTable(const char* table, const std::vector<std::string>& keys)
        {
            BackendData data;
            bool title = table == k_titleTable;
            if (keys.empty())
            {
                BackendDatabase::Statement all(db, title ? "SELECT key, value FROM title_data;" : "SELECT key, value FROM publisher_data;");
                while (all.Next()) data[all.TextAt(0)] = all.TextAt(1);
                return data;
            }
            BackendDatabase::Statement one(db, title ? "SELECT value FROM title_data WHERE key = ?1;" : "SELECT value FROM publisher_data WHERE key = ?1;");
            for (const std::string& key : keys)
            {
                if (one.Text(1, key).Next()) data[key] = one.TextAt(0);
                one.Reset();
            }
            return data;
        }

        void LoadSeed(const char* table, const std::string& resource)
        {
            if (resource.empty()) return;
            std::optional<std::string> text = Resources::LoadText(resource);
            if (!text)
            {
                Log::Warning("LocalBackend: no packaged " + resource + "; the data already stored is kept");
                return;
            }
            if (std::optional<BackendData> data = ReadSeed(*text, resource)) WriteTable(table, *data);
        }

        std::string ContentUrl() const
        {
            std::string base = endpoint.BaseUrl();
            return base.empty() ? base : base + k_contentPath;
        }

        // The values as handed out, with the endpoint's address filled in.
        BackendData Filled(BackendData data) const
        {
            std::string url = ContentUrl();
            for (auto& [key, value] : data) value = ReplaceAll(std::move(value), k_contentUrlPlaceholder, url);
            return data;
        }

        // --- switches ---

        // Counts the call and answers the error it must fail with, if any.
        // `detail` names the call more closely (a server function's call name)
        // and goes before `name`.
        std::optional<BackendError> Check(const std::string& name, const std::string& detail)
        {
            ++calls[name];
            if (!detail.empty()) ++calls[detail];
            for (const std::string* key : {&detail, &name})
            {
                if (key->empty()) continue;
                auto it = injected.find(*key);
                if (it != injected.end() && !it->second.empty())
                {
                    BackendError error = it->second.front();
                    it->second.pop_front();
                    return error;
                }
            }
            if (offline.load()) return BackendError{BackendErrorCode::k_connectionError, "Could not reach the back-end: offline"};
            if (!db.IsOpen()) return BackendError{BackendErrorCode::k_serviceUnavailable, "The local back-end is not open"};
            return std::nullopt;
        }

        bool TakeLostReply(const std::string& name, const std::string& detail)
        {
            for (const std::string* key : {&detail, &name})
            {
                auto it = lostReplies.find(*key);
                if (!key->empty() && it != lostReplies.end() && it->second > 0)
                {
                    --it->second;
                    return true;
                }
            }
            return false;
        }

        double ReadyAt(const std::string& name, const std::string& detail) const
        {
            double seconds = latency;
            if (auto it = callLatency.find(detail); !detail.empty() && it != callLatency.end()) seconds = it->second;
            else if (auto named = callLatency.find(name); named != callLatency.end()) seconds = named->second;
            return Time::RealtimeSinceStartup() + seconds;
        }

        // An injected endpoint failure as an HTTP status.
        std::optional<int> TakeEndpointError(const char* name)
        {
            auto it = injected.find(name);
            if (it == injected.end() || it->second.empty()) return std::nullopt;
            int code = it->second.front().code;
            it->second.pop_front();
            return code >= 400 && code <= 599 ? code : 500;
        }

        // Runs one call: the switches, then the computation (under the lock),
        // then the reply, handed out after the latency.
        // `onLost` undoes what the client itself would not hold without the
        // answer (the session of a login).
        template <class T, class Compute>
        std::shared_ptr<BackendReply<T>> Answer(const std::string& name, const std::string& detail, Compute&& compute,
                                                const std::function<void()>& onLost = {})
        {
            auto reply = std::make_shared<BackendReply<T>>(name);
            std::lock_guard lock(mutex);
            double readyAt = ReadyAt(name, detail);
            if (std::optional<BackendError> error = Check(name, detail))
            {
                reply->Fail(std::move(*error), readyAt);
                return reply;
            }
            Outcome<T> outcome = BackendError{BackendErrorCode::k_unknown, "The local back-end failed"};
            try
            {
                outcome = compute();
            }
            catch (const std::exception& exception)
            {
                Log::Error(std::string("LocalBackend: ") + name + " failed: " + exception.what());
            }
            if (TakeLostReply(name, detail))
            {
                if (onLost) onLost();
                reply->Fail(BackendError{BackendErrorCode::k_connectionError, "The connection was lost before the answer came"}, readyAt);
            }
            else if (BackendError* error = std::get_if<BackendError>(&outcome)) reply->Fail(std::move(*error), readyAt);
            else reply->Succeed(std::move(std::get<T>(outcome)), readyAt);
            return reply;
        }

        std::optional<BackendError> NeedSession() const
        {
            if (session) return std::nullopt;
            return BackendError{BackendErrorCode::k_notAuthenticated, "Not logged in"};
        }

        // --- accounts ---

        std::string CredentialOwner(BackendCredential kind, const std::string& credential)
        {
            BackendDatabase::Statement query(db, "SELECT player_id FROM credentials WHERE kind = ?1 AND credential = ?2;");
            return query.Text(1, BackendCredentialName(kind)).Text(2, credential).Next() ? query.TextAt(0) : std::string();
        }

        std::string CredentialOf(const std::string& playerId, BackendCredential kind)
        {
            BackendDatabase::Statement query(db, "SELECT credential FROM credentials WHERE player_id = ?1 AND kind = ?2;");
            return query.Text(1, playerId).Text(2, BackendCredentialName(kind)).Next() ? query.TextAt(0) : std::string();
        }

        // The platform account a server authorisation code stands for, once.
        std::optional<std::string> RedeemPlatformCode(const std::string& code)
        {
            DateTime now = ServerNow();
            BackendDatabase::Statement query(db, "SELECT account FROM platform_codes WHERE code = ?1 AND expires > ?2;");
            std::optional<std::string> account;
            if (query.Text(1, code).Int(2, now.Ticks()).Next()) account = query.TextAt(0);
            BackendDatabase::Statement(db, "DELETE FROM platform_codes WHERE code = ?1 OR expires <= ?2;").Text(1, code).Int(2, now.Ticks()).Run();
            return account;
        }

        // The credential a login or link names: the id itself, or the account a platform code stands for.
        Outcome<std::string> CredentialFrom(BackendCredential kind, const std::string& id)
        {
            if (id.empty() || id.size() > k_maxCredentialLength || HasControlCharacters(id))
                return Error(BackendErrorCode::k_invalidParams, "The credential must be a text of 1 to 256 characters");
            if (kind != BackendCredential::PlatformAccount) return id;
            if (std::optional<std::string> account = RedeemPlatformCode(id)) return *account;
            return Error(BackendErrorCode::k_invalidPlatformCode, "The server authorisation code is unknown, used or expired");
        }

        Outcome<BackendLoginResult> DoLogin(const BackendLoginRequest& request)
        {
            if (request.titleId.empty() || request.titleId.size() > k_maxTitleIdLength || HasControlCharacters(request.titleId))
                return Error(BackendErrorCode::k_invalidParams, "A login needs the game's title id");
            if (!options.titleId.empty() && request.titleId != options.titleId)
                return Error(BackendErrorCode::k_invalidTitleId, "The back-end serves no title " + request.titleId);
            Outcome<std::string> credential = CredentialFrom(request.credential, request.id);
            if (BackendError* error = std::get_if<BackendError>(&credential)) return *error;
            const std::string& id = std::get<std::string>(credential);

            DateTime now = ServerNow();
            BackendDatabase::Transaction transaction(db);
            if (!transaction.IsActive()) return Error(BackendErrorCode::k_serviceUnavailable, "The database is busy");
            std::string playerId = CredentialOwner(request.credential, id);
            if (playerId.empty())
            {
                if (!request.createAccount)
                    return Error(BackendErrorCode::k_accountNotFound, std::string("No account is linked to this ") + BackendCredentialName(request.credential));
                playerId = LocalBackendFunctions::NewId(8);
                bool stored = BackendDatabase::Statement(db, "INSERT INTO players (player_id, created) VALUES (?1, ?2);").Text(1, playerId).Int(2, now.Ticks()).Run() &&
                              BackendDatabase::Statement(db, "INSERT INTO credentials (kind, credential, player_id) VALUES (?1, ?2, ?3);")
                                  .Text(1, BackendCredentialName(request.credential))
                                  .Text(2, id)
                                  .Text(3, playerId)
                                  .Run();
                if (!stored) return Error(BackendErrorCode::k_serviceUnavailable, "The account could not be created");
            }

            BackendLoginResult result;
            result.playerId = playerId;
            result.entity.type = BackendEntityType::k_titlePlayerAccount;
            BackendDatabase::Statement titlePlayer(db, "SELECT entity_id, last_login FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
            if (titlePlayer.Text(1, playerId).Text(2, request.titleId).Next())
            {
                result.entity.id = titlePlayer.TextAt(0);
                result.lastLoginTime = DateTime(titlePlayer.IntAt(1));
                BackendDatabase::Statement(db, "UPDATE title_players SET last_login = ?1 WHERE entity_id = ?2;").Int(1, now.Ticks()).Text(2, result.entity.id).Run();
            }
            else
            {
                result.entity.id = LocalBackendFunctions::NewId(8);
                result.newlyCreated = true;
                result.lastLoginTime = DateTime::MinValue();
                if (!BackendDatabase::Statement(db, "INSERT INTO title_players (entity_id, player_id, title_id, created, last_login) VALUES (?1, ?2, ?3, ?4, ?4);")
                         .Text(1, result.entity.id)
                         .Text(2, playerId)
                         .Text(3, request.titleId)
                         .Int(4, now.Ticks())
                         .Run())
                    return Error(BackendErrorCode::k_serviceUnavailable, "The game account could not be created");
            }
            if (!transaction.Commit()) return Error(BackendErrorCode::k_serviceUnavailable, "The login could not be stored");

            session = Session{playerId, request.titleId, result.entity.id};
            if (request.withProfile) result.profile = Profile(playerId, request.titleId);
            if (request.withAccountInfo) result.accountInfo = AccountInfo(playerId, request.titleId);
            return result;
        }

        BackendPlayerProfile Profile(const std::string& playerId, const std::string& titleId)
        {
            BackendPlayerProfile profile;
            profile.playerId = playerId;
            BackendDatabase::Statement player(db, "SELECT created, avatar_url FROM players WHERE player_id = ?1;");
            if (player.Text(1, playerId).Next())
            {
                profile.created = DateTime(player.IntAt(0));
                profile.avatarUrl = player.TextAt(1);
            }
            profile.displayName = DisplayName(playerId, titleId);
            return profile;
        }

        std::string DisplayName(const std::string& playerId, const std::string& titleId)
        {
            BackendDatabase::Statement name(db, "SELECT display_name FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
            return name.Text(1, playerId).Text(2, titleId).Next() ? name.TextAt(0) : std::string();
        }

        BackendAccountInfo AccountInfo(const std::string& playerId, const std::string& titleId)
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

        Outcome<BackendEmpty> DoLink(BackendCredential kind, const std::string& givenId, bool force)
        {
            if (auto error = NeedSession()) return *error;
            Outcome<std::string> credential = CredentialFrom(kind, givenId);
            if (BackendError* error = std::get_if<BackendError>(&credential)) return *error;
            const std::string& id = std::get<std::string>(credential);
            const std::string& me = session->playerId;
            BackendDatabase::Transaction transaction(db);
            if (!transaction.IsActive()) return Error(BackendErrorCode::k_serviceUnavailable, "The database is busy");
            std::string owner = CredentialOwner(kind, id);
            if (owner == me) return BackendEmpty{};
            std::string mine = CredentialOf(me, kind);
            if (!mine.empty())
                return Error(BackendErrorCode::k_accountAlreadyLinked, std::string("The account already has a linked ") + BackendCredentialName(kind));
            bool stored;
            if (!owner.empty())
            {
                if (!force)
                {
                    BackendError claimed = Error(BackendErrorCode::k_linkedAccountAlreadyClaimed,
                                                 std::string("This ") + BackendCredentialName(kind) + " is linked to another account");
                    claimed.playerId = owner;
                    return claimed;
                }
                stored = BackendDatabase::Statement(db, "UPDATE credentials SET player_id = ?1 WHERE kind = ?2 AND credential = ?3;")
                             .Text(1, me)
                             .Text(2, BackendCredentialName(kind))
                             .Text(3, id)
                             .Run();
            }
            else
            {
                stored = BackendDatabase::Statement(db, "INSERT INTO credentials (kind, credential, player_id) VALUES (?1, ?2, ?3);")
                             .Text(1, BackendCredentialName(kind))
                             .Text(2, id)
                             .Text(3, me)
                             .Run();
            }
            if (!stored || !transaction.Commit()) return Error(BackendErrorCode::k_serviceUnavailable, "The link could not be stored");
            return BackendEmpty{};
        }

        Outcome<BackendEmpty> DoUnlink(BackendCredential kind)
        {
            if (auto error = NeedSession()) return *error;
            BackendDatabase::Statement(db, "DELETE FROM credentials WHERE player_id = ?1 AND kind = ?2;")
                .Text(1, session->playerId)
                .Text(2, BackendCredentialName(kind))
                .Run();
            if (db.Changes() == 0) return Error(BackendErrorCode::k_accountNotLinked, std::string("The account has no linked ") + BackendCredentialName(kind));
            return BackendEmpty{};
        }

        // --- entities, files and policies ---

        // Whether the entity is the logged-in player's own; an error for an
        // unknown type or entity.
        Outcome<bool> Resolve(const BackendEntityKey& entity)
        {
            if (auto error = NeedSession()) return *error;
            if (entity.id.empty() || entity.id.size() > k_maxCredentialLength) return Error(BackendErrorCode::k_invalidParams, "The entity needs an id");
            if (entity.type == BackendEntityType::k_masterPlayerAccount)
            {
                BackendDatabase::Statement query(db, "SELECT 1 FROM players WHERE player_id = ?1;");
                if (!query.Text(1, entity.id).Next()) return Error(BackendErrorCode::k_accountNotFound, "No player " + entity.id);
                return entity.id == session->playerId;
            }
            if (entity.type == BackendEntityType::k_titlePlayerAccount)
            {
                BackendDatabase::Statement query(db, "SELECT 1 FROM title_players WHERE entity_id = ?1;");
                if (!query.Text(1, entity.id).Next()) return Error(BackendErrorCode::k_accountNotFound, "No game account " + entity.id);
                return entity.id == session->titleEntityId;
            }
            return Error(BackendErrorCode::k_invalidParams, "Unknown entity type " + entity.type);
        }

        // An error unless the entity is the logged-in player's own.
        std::optional<BackendError> NeedOwn(const BackendEntityKey& entity)
        {
            Outcome<bool> own = Resolve(entity);
            if (BackendError* error = std::get_if<BackendError>(&own)) return *error;
            if (!std::get<bool>(own)) return BackendError{BackendErrorCode::k_notAuthorized, "The entity belongs to another player"};
            return std::nullopt;
        }

        std::vector<BackendPolicyStatement> Policy(const BackendEntityKey& entity)
        {
            BackendDatabase::Statement query(db, "SELECT statements FROM policies WHERE entity_type = ?1 AND entity_id = ?2;");
            if (!query.Text(1, entity.type).Text(2, entity.id).Next()) return {};
            return StatementsFromJson(query.TextAt(0));
        }

        bool MayRead(const BackendEntityKey& entity, const std::string& fileName, const std::string& reader)
        {
            std::string resource = PolicyResourcePrefix(entity) + "Profile/Files/" + fileName;
            bool allowed = false;
            for (const BackendPolicyStatement& statement : Policy(entity))
            {
                bool action = statement.action == "*" || EqualsIgnoringCase(statement.action, "Read");
                bool principal = statement.principal == "*" || statement.principal == reader;
                if (!action || !principal || !ResourceMatches(statement.resource, resource)) continue;
                if (EqualsIgnoringCase(statement.effect, "Deny")) return false;
                allowed = true;
            }
            return allowed;
        }

        std::string FileUrl(const char* path, const std::string& token) const
        {
            std::string base = endpoint.BaseUrl();
            return base.empty() ? base : base + path + token;
        }

        Outcome<BackendFileList> DoGetFiles(const BackendEntityKey& entity)
        {
            Outcome<bool> own = Resolve(entity);
            if (BackendError* error = std::get_if<BackendError>(&own)) return *error;
            BackendFileList list;
            list.entity = entity;
            bool anyFile = false;
            BackendDatabase::Statement query(db, "SELECT file_name, length(content), modified, token FROM files WHERE entity_type = ?1 AND entity_id = ?2;");
            query.Text(1, entity.type).Text(2, entity.id);
            while (query.Next())
            {
                anyFile = true;
                std::string name = query.TextAt(0);
                if (!std::get<bool>(own) && !MayRead(entity, name, session->playerId)) continue;
                list.files.push_back({name, FileUrl(k_downloadPath, query.TextAt(3)), query.IntAt(1), DateTime(query.IntAt(2))});
            }
            if (anyFile && list.files.empty()) return Error(BackendErrorCode::k_notAuthorized, "The profile policy of the entity allows no read");
            if (!list.files.empty() && !endpoint.IsRunning()) return Error(BackendErrorCode::k_serviceUnavailable, "The file endpoint is not running");
            return list;
        }

        Outcome<BackendUploadTicket> DoInitiate(const BackendEntityKey& entity, const std::string& fileName)
        {
            if (auto error = NeedOwn(entity)) return *error;
            if (!ValidFileName(fileName)) return Error(BackendErrorCode::k_invalidParams, "Not a file name: " + fileName);
            if (!endpoint.IsRunning()) return Error(BackendErrorCode::k_serviceUnavailable, "The file endpoint is not running");
            BackendDatabase::Transaction transaction(db);
            if (!transaction.IsActive()) return Error(BackendErrorCode::k_serviceUnavailable, "The database is busy");
            BackendDatabase::Statement pending(db, "SELECT file_name FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2;");
            if (pending.Text(1, entity.type).Text(2, entity.id).Next())
                return Error(BackendErrorCode::k_filePending, "An operation on the file " + pending.TextAt(0) + " of the entity is pending");
            std::string token = LocalBackendFunctions::NewId(16);
            if (!BackendDatabase::Statement(db, "INSERT INTO pending_uploads (entity_type, entity_id, file_name, token, started) VALUES (?1, ?2, ?3, ?4, ?5);")
                     .Text(1, entity.type)
                     .Text(2, entity.id)
                     .Text(3, fileName)
                     .Text(4, token)
                     .Int(5, ServerNow().Ticks())
                     .Run() ||
                !transaction.Commit())
                return Error(BackendErrorCode::k_serviceUnavailable, "The upload could not be started");
            return BackendUploadTicket{fileName, FileUrl(k_uploadPath, token)};
        }

        Outcome<BackendFileList> DoFinalize(const BackendEntityKey& entity, const std::string& fileName)
        {
            if (auto error = NeedOwn(entity)) return *error;
            BackendDatabase::Transaction transaction(db);
            if (!transaction.IsActive()) return Error(BackendErrorCode::k_serviceUnavailable, "The database is busy");
            BackendDatabase::Statement pending(db, "SELECT content FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2 AND file_name = ?3;");
            if (!pending.Text(1, entity.type).Text(2, entity.id).Text(3, fileName).Next())
                return Error(BackendErrorCode::k_noFileOperationPending, "No upload of " + fileName + " is pending");
            if (pending.IsNullAt(0)) return Error(BackendErrorCode::k_noFileOperationPending, "The content of " + fileName + " has not been sent");
            // A copy made before the device granted a conversion keeps its credits.
            std::string content = ConversionGrants::Settle(db, entity.type, entity.id, fileName, pending.TextAt(0));
            // Every player may read the cross-game file: its profile name is published.
            if (entity.type == BackendEntityType::k_masterPlayerAccount && fileName == PublishedNames::k_profileFileName)
                if (std::optional<std::string> refused = PublishedNames::CheckProfileFile(content))
                    return Error(BackendErrorCode::k_invalidParams, *refused);
            bool stored = BackendDatabase::Statement(db, "DELETE FROM files WHERE entity_type = ?1 AND entity_id = ?2;").Text(1, entity.type).Text(2, entity.id).Run() &&
                          BackendDatabase::Statement(db, "INSERT INTO files (entity_type, entity_id, file_name, content, token, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6);")
                              .Text(1, entity.type)
                              .Text(2, entity.id)
                              .Text(3, fileName)
                              .Blob(4, content)
                              .Text(5, LocalBackendFunctions::NewId(16))
                              .Int(6, ServerNow().Ticks())
                              .Run() &&
                          BackendDatabase::Statement(db, "DELETE FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2;")
                              .Text(1, entity.type)
                              .Text(2, entity.id)
                              .Run();
            if (!stored || !transaction.Commit()) return Error(BackendErrorCode::k_serviceUnavailable, "The file could not be stored");
            return DoGetFiles(entity);
        }

        Outcome<BackendEmpty> DoAbort(const BackendEntityKey& entity, const std::string& fileName)
        {
            if (auto error = NeedOwn(entity)) return *error;
            BackendDatabase::Statement(db, "DELETE FROM pending_uploads WHERE entity_type = ?1 AND entity_id = ?2 AND file_name = ?3;")
                .Text(1, entity.type)
                .Text(2, entity.id)
                .Text(3, fileName)
                .Run();
            if (db.Changes() == 0) return Error(BackendErrorCode::k_noFileOperationPending, "No upload of " + fileName + " is pending");
            return BackendEmpty{};
        }

        Outcome<BackendEmpty> DoSetPolicy(const BackendEntityKey& entity, const std::vector<BackendPolicyStatement>& statements)
        {
            if (auto error = NeedOwn(entity)) return *error;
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
                if (statement.resource.compare(0, prefix.size(), prefix) != 0)
                    return Error(BackendErrorCode::k_invalidParams, "A statement may only name resources of the entity itself");
            }
            if (!BackendDatabase::Statement(db, "INSERT OR REPLACE INTO policies (entity_type, entity_id, statements) VALUES (?1, ?2, ?3);")
                     .Text(1, entity.type)
                     .Text(2, entity.id)
                     .Text(3, StatementsToJson(statements))
                     .Run())
                return Error(BackendErrorCode::k_serviceUnavailable, "The policy could not be stored");
            return BackendEmpty{};
        }

        // --- statistics and friends ---

        Outcome<BackendEmpty> DoUpdateStatistics(const std::vector<BackendStatistic>& statistics)
        {
            if (auto error = NeedSession()) return *error;
            if (statistics.empty() || statistics.size() > k_maxStatisticsPerCall)
                return Error(BackendErrorCode::k_invalidParams, "An update carries 1 to 25 statistics");
            for (const BackendStatistic& statistic : statistics)
                if (statistic.name.empty() || statistic.name.size() > k_maxStatisticNameLength || HasControlCharacters(statistic.name))
                    return Error(BackendErrorCode::k_invalidParams, "A statistic needs a name of 1 to 64 characters");
            BackendDatabase::Transaction transaction(db);
            // A statistic keeps the player's best: a device that posts a lower
            // value than another already did changes nothing, and the time of
            // reaching the value (the tie-break) stays the first one's.
            BackendDatabase::Statement update(db, "INSERT INTO statistics (title_id, name, player_id, value, updated) VALUES (?1, ?2, ?3, ?4, ?5) "
                                                  "ON CONFLICT (title_id, name, player_id) DO UPDATE SET value = excluded.value, updated = excluded.updated "
                                                  "WHERE excluded.value > statistics.value;");
            for (const BackendStatistic& statistic : statistics)
            {
                update.Text(1, session->titleId).Text(2, statistic.name).Text(3, session->playerId).Int(4, statistic.value).Int(5, ServerNow().Ticks());
                if (!update.Run()) return Error(BackendErrorCode::k_serviceUnavailable, "The statistics could not be stored");
                update.Reset();
            }
            if (!transaction.Commit()) return Error(BackendErrorCode::k_serviceUnavailable, "The statistics could not be stored");
            return BackendEmpty{};
        }

        Outcome<std::vector<BackendLeaderboardEntry>> DoGetLeaderboard(const BackendLeaderboardRequest& request)
        {
            if (auto error = NeedSession()) return *error;
            if (request.statisticName.empty() || request.statisticName.size() > k_maxStatisticNameLength)
                return Error(BackendErrorCode::k_invalidParams, "A leaderboard needs a statistic name");
            if (request.maxResults < 1 || request.maxResults > k_maxLeaderboardResults || request.startPosition < 0)
                return Error(BackendErrorCode::k_invalidParams, "A leaderboard asks for 1 to 100 entries from a position of 0 or more");
            // Ties go to whoever reached the value first.
            const char* everybody = "SELECT s.player_id, s.value, COALESCE(t.display_name, '') FROM statistics s "
                                    "LEFT JOIN title_players t ON t.player_id = s.player_id AND t.title_id = s.title_id "
                                    "WHERE s.title_id = ?1 AND s.name = ?2 ORDER BY s.value DESC, s.updated ASC, s.player_id ASC;";
            const char* friends = "SELECT s.player_id, s.value, COALESCE(t.display_name, '') FROM statistics s "
                                  "LEFT JOIN title_players t ON t.player_id = s.player_id AND t.title_id = s.title_id "
                                  "WHERE s.title_id = ?1 AND s.name = ?2 AND (s.player_id = ?3 OR s.player_id IN "
                                  "(SELECT friend_id FROM friends WHERE player_id = ?3 AND tags = '')) "
                                  "ORDER BY s.value DESC, s.updated ASC, s.player_id ASC;";
            BackendDatabase::Statement query(db, request.friendsOnly ? friends : everybody);
            query.Text(1, session->titleId).Text(2, request.statisticName).Text(3, session->playerId);
            std::vector<BackendLeaderboardEntry> ranked;
            while (query.Next())
                ranked.push_back({query.TextAt(0), query.TextAt(2), static_cast<int>(ranked.size()), static_cast<int32_t>(query.IntAt(1))});
            size_t start = static_cast<size_t>(request.startPosition);
            if (request.aroundPlayer)
            {
                // A player without a value stands after the last place.
                auto me = std::find_if(ranked.begin(), ranked.end(), [&](const BackendLeaderboardEntry& entry) { return entry.playerId == session->playerId; });
                size_t at = static_cast<size_t>(me - ranked.begin());
                size_t half = static_cast<size_t>(request.maxResults) / 2;
                start = at > half ? at - half : 0;
                size_t count = static_cast<size_t>(request.maxResults);
                if (start + count > ranked.size()) start = ranked.size() > count ? ranked.size() - count : 0;
            }
            std::vector<BackendLeaderboardEntry> page;
            for (size_t i = start; i < ranked.size() && page.size() < static_cast<size_t>(request.maxResults); ++i) page.push_back(ranked[i]);
            return page;
        }

        Outcome<std::vector<BackendFriend>> DoGetFriends()
        {
            if (auto error = NeedSession()) return *error;
            BackendDatabase::Statement query(db, "SELECT f.friend_id, f.tags, COALESCE(t.display_name, '') FROM friends f "
                                                 "LEFT JOIN title_players t ON t.player_id = f.friend_id AND t.title_id = ?2 "
                                                 "WHERE f.player_id = ?1 ORDER BY f.created, f.rowid;");
            query.Text(1, session->playerId).Text(2, session->titleId);
            std::vector<BackendFriend> friends;
            while (query.Next())
            {
                BackendFriend entry{query.TextAt(0), query.TextAt(2), {}};
                if (std::string tags = query.TextAt(1); !tags.empty()) entry.tags.push_back(tags);
                friends.push_back(std::move(entry));
            }
            return friends;
        }

        // --- the endpoint's file routes (on the server's threads) ---

        HttpServer::Response ReceiveUpload(const HttpServer::Request& request)
        {
            std::lock_guard lock(mutex);
            ++calls[k_uploadEndpointName];
            if (offline.load()) return HttpServer::Response::Text("offline", 503);
            if (std::optional<int> status = TakeEndpointError(k_uploadEndpointName)) return HttpServer::Response::Status(*status);
            if (!db.IsOpen()) return HttpServer::Response::Status(503);
            if (request.body.size() > options.maxFileBytes) return HttpServer::Response::Text("file too large", 413);
            // A database held by another device of the same back-end answers
            // busy; the sender sees a server error and may send again.
            if (!BackendDatabase::Statement(db, "UPDATE pending_uploads SET content = ?1 WHERE token = ?2;").Blob(1, request.body).Text(2, request.relative).Run())
                return HttpServer::Response::Text("the database is busy", 503);
            if (db.Changes() == 0) return HttpServer::Response::Text("no such upload", 404);
            return HttpServer::Response::Status(200);
        }

        HttpServer::Response ServeDownload(const HttpServer::Request& request)
        {
            std::lock_guard lock(mutex);
            ++calls[k_downloadEndpointName];
            if (offline.load()) return HttpServer::Response::Text("offline", 503);
            if (std::optional<int> status = TakeEndpointError(k_downloadEndpointName)) return HttpServer::Response::Status(*status);
            if (!db.IsOpen()) return HttpServer::Response::Status(503);
            BackendDatabase::Statement query(db, "SELECT content FROM files WHERE token = ?1;");
            if (!query.Text(1, request.relative).Next()) return HttpServer::Response::Text("no such file", 404);
            HttpServer::Response response;
            response.body = query.TextAt(0);
            return response;
        }

        // Starts the endpoint on the port it had at the last start, when that
        // is free: the addresses in manifests cached by an earlier run stay
        // valid, so their files are served from the cache instead of fetched again.
        bool StartEndpoint()
        {
            if (endpoint.IsRunning()) return true;
            int remembered = 0;
            if (db.IsOpen())
            {
                BackendDatabase::Statement query(db, "SELECT value FROM endpoint WHERE key = ?1;");
                if (query.Text(1, k_keyContentPort).Next()) remembered = std::atoi(query.TextAt(0).c_str());
            }
            bool started = (remembered > 0 && remembered < 65536 && endpoint.Start(remembered)) || endpoint.Start();
            if (started && db.IsOpen() && endpoint.Port() != remembered)
                BackendDatabase::Statement(db, "INSERT OR REPLACE INTO endpoint (key, value) VALUES (?1, ?2);")
                    .Text(1, k_keyContentPort)
                    .Text(2, std::to_string(endpoint.Port()))
                    .Run();
            return started;
        }
    };

    const std::vector<std::string>& LocalBackend::GlobalCurrencies()
    {
        static const std::vector<std::string> currencies = {"AP"};
        return currencies;
    }

    std::string LocalBackend::FunctionCallName(const std::string& functionName) { return std::string(BackendCallName::k_executeFunction) + "/" + functionName; }

    LocalBackend::LocalBackend() : LocalBackend(Options()) {}

    LocalBackend::LocalBackend(Options options) : m_impl(std::make_unique<Impl>())
    {
        m_impl->options = std::move(options);
        if (m_impl->options.contentFolder.empty()) m_impl->options.contentFolder = DefaultContentFolder();
        const std::string folder = m_impl->options.contentFolder;
        Impl* impl = m_impl.get();
        m_impl->endpoint.Get(std::string(k_contentPath) + "/", [impl, folder](const HttpServer::Request& request) {
            if (impl->offline.load()) return HttpServer::Response::Text("offline", 503);
            HttpServer::Response response = HttpServer::ServeFile(folder, request.relative);
            if (response.status == 200 && request.relative.rfind(k_manifestsFolder, 0) == 0)
                response.body = ReplaceAll(std::move(response.body), k_contentUrlPlaceholder, impl->ContentUrl());
            return response;
        });
        m_impl->endpoint.Put(k_uploadPath, [impl](const HttpServer::Request& request) { return impl->ReceiveUpload(request); });
        m_impl->endpoint.Get(k_downloadPath, [impl](const HttpServer::Request& request) { return impl->ServeDownload(request); });
    }

    LocalBackend::~LocalBackend() { Close(); }

    std::string LocalBackend::DefaultContentFolder()
    {
        const char* env = std::getenv("MURRO_CONTENT");
        return env && *env ? env : MURRO_CONTENT_DIR;
    }

    std::string LocalBackend::DatabaseFile() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->DatabaseFile();
    }

    bool LocalBackend::Open()
    {
        Close();
        std::lock_guard lock(m_impl->mutex);
        std::string file = m_impl->DatabaseFile();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        if (!m_impl->db.Open(file)) return false;
        bool ready = true;
        for (const char* sql : k_schema) ready = ready && m_impl->db.Exec(sql);
        if (!ready)
        {
            Log::Error("LocalBackend: " + file + " is not a usable database");
            m_impl->db.Close();
            return false;
        }
        m_impl->LoadSeed(k_titleTable, m_impl->options.titleDataResource);
        m_impl->LoadSeed(k_publisherTable, m_impl->options.publisherDataResource);
        m_impl->calls.clear();
        m_impl->session.reset();
        if (m_impl->options.startEndpoint && !m_impl->StartEndpoint())
            Log::Error("LocalBackend: the content endpoint could not start; downloads will fail");
        return true;
    }

    void LocalBackend::Close()
    {
        // The endpoint's handlers take the lock: stop them first.
        m_impl->endpoint.Stop();
        std::lock_guard lock(m_impl->mutex);
        m_impl->db.Close();
    }

    bool LocalBackend::IsOpen() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->db.IsOpen();
    }

    std::shared_ptr<BackendReply<DateTime>> LocalBackend::GetServerTime()
    {
        return m_impl->Answer<DateTime>(BackendCallName::k_getServerTime, "", [&]() -> Outcome<DateTime> { return m_impl->ServerNow(); });
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetTitleData(const std::vector<std::string>& keys)
    {
        return m_impl->Answer<BackendData>(BackendCallName::k_getTitleData, "", [&]() -> Outcome<BackendData> {
            return m_impl->Filled(m_impl->ReadTable(k_titleTable, keys));
        });
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetPublisherData(const std::vector<std::string>& keys)
    {
        return m_impl->Answer<BackendData>(BackendCallName::k_getPublisherData, "", [&]() -> Outcome<BackendData> {
            return m_impl->Filled(m_impl->ReadTable(k_publisherTable, keys));
        });
    }

    std::shared_ptr<BackendReply<BackendLoginResult>> LocalBackend::Login(const BackendLoginRequest& request)
    {
        // A login whose answer is lost leaves the client with the session it had.
        std::optional<Impl::Session> before;
        {
            std::lock_guard lock(m_impl->mutex);
            before = m_impl->session;
        }
        return m_impl->Answer<BackendLoginResult>(
            std::string(BackendCallName::k_loginWith) + BackendCredentialName(request.credential), "", [&] { return m_impl->DoLogin(request); },
            [&] { m_impl->session = before; });
    }

    bool LocalBackend::IsLoggedIn() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->session.has_value();
    }

    void LocalBackend::Logout()
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->session.reset();
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::Link(BackendCredential credential, const std::string& id, bool force)
    {
        return m_impl->Answer<BackendEmpty>(std::string(BackendCallName::k_link) + BackendCredentialName(credential), "",
                                            [&] { return m_impl->DoLink(credential, id, force); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::Unlink(BackendCredential credential)
    {
        return m_impl->Answer<BackendEmpty>(std::string(BackendCallName::k_unlink) + BackendCredentialName(credential), "",
                                            [&] { return m_impl->DoUnlink(credential); });
    }

    std::shared_ptr<BackendReply<std::string>> LocalBackend::UpdateTitleDisplayName(const std::string& name)
    {
        return m_impl->Answer<std::string>(BackendCallName::k_updateTitleDisplayName, "", [&]() -> Outcome<std::string> {
            if (auto error = m_impl->NeedSession()) return *error;
            if (name.empty() || name.size() > k_maxDisplayNameBytes || HasControlCharacters(name))
                return Error(BackendErrorCode::k_invalidParams, "A display name has 1 to 100 bytes and no control characters");
            // Other players see it: the chosen name (before the player id the game appends) is kept short and readable.
            const std::string& id = m_impl->session->playerId;
            std::string_view chosen(name);
            if (chosen.size() > id.size() && chosen.ends_with(id)) chosen.remove_suffix(id.size());
            if (!PublishedNames::IsPublishable(chosen))
                return Error(BackendErrorCode::k_invalidParams, "A display name has 1 to " + std::to_string(PublishedNames::k_maxCharacters) +
                                                                    " characters of valid UTF-8 and no control characters");
            if (!BackendDatabase::Statement(m_impl->db, "UPDATE title_players SET display_name = ?1 WHERE entity_id = ?2;")
                     .Text(1, name)
                     .Text(2, m_impl->session->titleEntityId)
                     .Run())
                return Error(BackendErrorCode::k_serviceUnavailable, "The display name could not be stored");
            return name;
        });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::UpdateAvatarUrl(const std::string& url)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_updateAvatarUrl, "", [&]() -> Outcome<BackendEmpty> {
            if (auto error = m_impl->NeedSession()) return *error;
            // The address carries the operators' admin flags: a client may only clear it.
            if (!url.empty()) return Error(BackendErrorCode::k_notAuthorized, "Clients may only clear the avatar address");
            BackendDatabase::Statement(m_impl->db, "UPDATE players SET avatar_url = '' WHERE player_id = ?1;").Text(1, m_impl->session->playerId).Run();
            return BackendEmpty{};
        });
    }

    std::shared_ptr<BackendReply<BackendFileList>> LocalBackend::GetFiles(const BackendEntityKey& entity)
    {
        return m_impl->Answer<BackendFileList>(BackendCallName::k_getFiles, "", [&] { return m_impl->DoGetFiles(entity); });
    }

    std::shared_ptr<BackendReply<BackendUploadTicket>> LocalBackend::InitiateFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Answer<BackendUploadTicket>(BackendCallName::k_initiateFileUpload, "", [&] { return m_impl->DoInitiate(entity, fileName); });
    }

    std::shared_ptr<BackendReply<BackendFileList>> LocalBackend::FinalizeFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Answer<BackendFileList>(BackendCallName::k_finalizeFileUpload, "", [&] { return m_impl->DoFinalize(entity, fileName); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::AbortFileUploads(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_abortFileUploads, "", [&] { return m_impl->DoAbort(entity, fileName); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::SetProfilePolicy(const BackendEntityKey& entity,
                                                                              const std::vector<BackendPolicyStatement>& statements)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_setProfilePolicy, "", [&] { return m_impl->DoSetPolicy(entity, statements); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendPolicyStatement>>> LocalBackend::GetProfilePolicy(const BackendEntityKey& entity)
    {
        return m_impl->Answer<std::vector<BackendPolicyStatement>>(BackendCallName::k_getProfilePolicy, "",
                                                                   [&]() -> Outcome<std::vector<BackendPolicyStatement>> {
                                                                       if (auto error = m_impl->NeedOwn(entity)) return *error;
                                                                       return m_impl->Policy(entity);
                                                                   });
    }

    std::shared_ptr<BackendReply<BackendFunctionResult>> LocalBackend::ExecuteFunction(const std::string& name, const std::string& argumentJson,
                                                                                     bool recordEvent)
    {
        return m_impl->Answer<BackendFunctionResult>(BackendCallName::k_executeFunction, FunctionCallName(name), [&]() -> Outcome<BackendFunctionResult> {
            if (auto error = m_impl->NeedSession()) return *error;
            LocalBackendFunctions::Caller caller{m_impl->session->playerId, m_impl->session->titleId, m_impl->options.maxDailyCurrencyGain};
            LocalBackendFunctions::Answer answer =
                LocalBackendFunctions::Execute(m_impl->db, caller, name, argumentJson, m_impl->ServerNow(), recordEvent);
            if (BackendError* error = std::get_if<BackendError>(&answer)) return *error;
            return std::get<BackendFunctionResult>(std::move(answer));
        });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_updatePlayerStatistics, "", [&] { return m_impl->DoUpdateStatistics(statistics); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendLeaderboardEntry>>> LocalBackend::GetLeaderboard(const BackendLeaderboardRequest& request)
    {
        return m_impl->Answer<std::vector<BackendLeaderboardEntry>>(BackendCallName::k_getLeaderboard, "", [&] { return m_impl->DoGetLeaderboard(request); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendFriend>>> LocalBackend::GetFriendsList()
    {
        return m_impl->Answer<std::vector<BackendFriend>>(BackendCallName::k_getFriendsList, "", [&] { return m_impl->DoGetFriends(); });
    }

    std::string LocalBackend::IssueServerAuthCode(const std::string& platformAccountId)
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->db.IsOpen() || platformAccountId.empty() || platformAccountId.size() > k_maxCredentialLength) return {};
        std::string code = LocalBackendFunctions::NewId(16);
        bool stored = BackendDatabase::Statement(m_impl->db, "INSERT INTO platform_codes (code, account, expires) VALUES (?1, ?2, ?3);")
                          .Text(1, code)
                          .Text(2, platformAccountId)
                          .Int(3, (m_impl->ServerNow() + k_platformCodeLifetime).Ticks())
                          .Run();
        return stored ? code : std::string();
    }

    std::string LocalBackend::ContentUrl() const { return m_impl->ContentUrl(); }
    bool LocalBackend::StartEndpoint()
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->StartEndpoint();
    }
    void LocalBackend::StopEndpoint() { m_impl->endpoint.Stop(); }
    HttpServer& LocalBackend::Endpoint() { return m_impl->endpoint; }

    void LocalBackend::SetTitleData(const std::string& key, const std::string& value)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->SetValue(k_titleTable, key, value);
    }

    void LocalBackend::SetPublisherData(const std::string& key, const std::string& value)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->SetValue(k_publisherTable, key, value);
    }

    bool LocalBackend::SetAvatarUrl(const std::string& playerId, const std::string& url)
    {
        std::lock_guard lock(m_impl->mutex);
        BackendDatabase::Statement(m_impl->db, "UPDATE players SET avatar_url = ?1 WHERE player_id = ?2;").Text(1, url).Text(2, playerId).Run();
        return m_impl->db.Changes() > 0;
    }

    std::string LocalBackend::AvatarUrl(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        BackendDatabase::Statement query(m_impl->db, "SELECT avatar_url FROM players WHERE player_id = ?1;");
        return query.Text(1, playerId).Next() ? query.TextAt(0) : std::string();
    }

    std::string LocalBackend::TitleDisplayName(const std::string& playerId, const std::string& titleId) const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->DisplayName(playerId, titleId);
    }

    std::string LocalBackend::PlayerIdOf(BackendCredential credential, const std::string& id) const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->CredentialOwner(credential, id);
    }

    bool LocalBackend::SetGlobalBalance(const std::string& playerId, const std::string& currency, int64_t amount)
    {
        std::lock_guard lock(m_impl->mutex);
        BackendDatabase::Statement known(m_impl->db, "SELECT 1 FROM players WHERE player_id = ?1;");
        if (!known.Text(1, playerId).Next()) return false;
        return BackendDatabase::Statement(m_impl->db, "INSERT INTO global_bank (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                                                      "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount;")
            .Text(1, playerId)
            .Text(2, currency)
            .Int(3, amount)
            .Run();
    }

    int64_t LocalBackend::GlobalBalance(const std::string& playerId, const std::string& currency) const
    {
        std::lock_guard lock(m_impl->mutex);
        BackendDatabase::Statement query(m_impl->db, "SELECT amount FROM global_bank WHERE player_id = ?1 AND currency = ?2;");
        return query.Text(1, playerId).Text(2, currency).Next() ? query.IntAt(0) : 0;
    }

    std::string LocalBackend::SendPlayerMessage(const std::string& playerId, const std::string& messageJson)
    {
        std::lock_guard lock(m_impl->mutex);
        return LocalBackendFunctions::InsertMessage(m_impl->db, playerId, "", messageJson, m_impl->ServerNow());
    }

    std::optional<LocalBackend::StoredFile> LocalBackend::FileOf(const BackendEntityKey& entity) const
    {
        std::lock_guard lock(m_impl->mutex);
        BackendDatabase::Statement query(m_impl->db, "SELECT file_name, content FROM files WHERE entity_type = ?1 AND entity_id = ?2;");
        if (!query.Text(1, entity.type).Text(2, entity.id).Next()) return std::nullopt;
        return StoredFile{query.TextAt(0), query.TextAt(1)};
    }

    std::vector<PushMessage> LocalBackend::TakePushes(const std::string& token)
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<PushMessage> pushes;
        // A device without a connection receives nothing.
        if (m_impl->offline.load()) return pushes;
        BackendDatabase::Statement query(m_impl->db, "SELECT title, text, data FROM push_deliveries WHERE token = ?1 ORDER BY id;");
        query.Text(1, token);
        while (query.Next())
        {
            PushMessage push{{}, query.TextAt(0), query.TextAt(1)};
            rapidjson::Document data;
            std::string text = query.TextAt(2);
            data.Parse(text.data(), text.size());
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
        if (!pushes.empty()) BackendDatabase::Statement(m_impl->db, "DELETE FROM push_deliveries WHERE token = ?1;").Text(1, token).Run();
        return pushes;
    }

    std::vector<std::string> LocalBackend::PushTokens(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<std::string> tokens;
        BackendDatabase::Statement query(m_impl->db, "SELECT token FROM push_tokens WHERE player_id = ?1 ORDER BY registered, rowid;");
        query.Text(1, playerId);
        while (query.Next()) tokens.push_back(query.TextAt(0));
        return tokens;
    }

    std::vector<std::string> LocalBackend::RecordedEvents(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<std::string> events;
        BackendDatabase::Statement query(m_impl->db, "SELECT name FROM events WHERE player_id = ?1 ORDER BY id;");
        query.Text(1, playerId);
        while (query.Next()) events.push_back(query.TextAt(0));
        return events;
    }

    std::vector<LocalBackend::RecordedCall> LocalBackend::RecordedCalls(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<RecordedCall> calls;
        BackendDatabase::Statement query(m_impl->db, "SELECT call_id, function_name, error FROM function_calls WHERE player_id = ?1 ORDER BY created;");
        query.Text(1, playerId);
        while (query.Next()) calls.push_back({query.TextAt(0), query.TextAt(1), query.IsNullAt(2)});
        return calls;
    }

    void LocalBackend::SetLatency(double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->latency = seconds > 0 ? seconds : 0;
    }

    void LocalBackend::SetLatency(const std::string& callName, double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->callLatency[callName] = seconds > 0 ? seconds : 0;
    }

    void LocalBackend::SetOffline(bool offline) { m_impl->offline.store(offline); }
    bool LocalBackend::IsOffline() const { return m_impl->offline.load(); }

    void LocalBackend::InjectError(const std::string& callName, BackendError error, int count)
    {
        std::lock_guard lock(m_impl->mutex);
        for (int i = 0; i < count; ++i) m_impl->injected[callName].push_back(error);
    }

    void LocalBackend::LoseReplies(const std::string& callName, int count)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->lostReplies[callName] += count;
    }

    void LocalBackend::ClearInjectedErrors()
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->injected.clear();
        m_impl->lostReplies.clear();
    }

    void LocalBackend::SetServerTimeOffset(TimeSpan offset)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->serverTimeOffset = offset;
    }

    int LocalBackend::CallCount(const std::string& callName) const
    {
        std::lock_guard lock(m_impl->mutex);
        auto it = m_impl->calls.find(callName);
        return it == m_impl->calls.end() ? 0 : it->second;
    }
}
