#include "platform/backend/LocalBackend.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpServer.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>

namespace Platform
{
    namespace
    {
        constexpr const char* k_titleTable = "title_data";
        constexpr const char* k_publisherTable = "publisher_data";
        constexpr const char* k_endpointTable = "endpoint";
        constexpr const char* k_keyContentPort = "ContentPort";
        // The content folder's manifests name the addresses of the files they list.
        constexpr const char* k_manifestsFolder = "Manifests/";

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
                if (member.value.IsString())
                {
                    data[key] = std::string(member.value.GetString(), member.value.GetStringLength());
                    continue;
                }
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                member.value.Accept(writer);
                data[key] = std::string(buffer.GetString(), buffer.GetSize());
            }
            return data;
        }
    }

    struct LocalBackend::Impl
    {
        Options options;
        mutable std::mutex mutex;
        sqlite3* db = nullptr;
        HttpServer endpoint;
        std::atomic<bool> offline{false};
        double latency = 0;
        TimeSpan serverTimeOffset;
        std::map<std::string, std::deque<BackendError>> injected;
        std::map<std::string, int> calls;

        ~Impl() { CloseDb(); }

        void CloseDb()
        {
            if (db) sqlite3_close_v2(db);
            db = nullptr;
        }

        bool Exec(const std::string& sql)
        {
            char* message = nullptr;
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
            Log::Error("LocalBackend: " + std::string(message ? message : "SQL error"));
            sqlite3_free(message);
            return false;
        }

        void WriteTable(const char* table, const BackendData& data)
        {
            Exec("BEGIN IMMEDIATE;");
            Exec(std::string("DELETE FROM ") + table + ";");
            sqlite3_stmt* statement = nullptr;
            std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (key, value) VALUES (?1, ?2);";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            {
                for (const auto& [key, value] : data)
                {
                    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                    sqlite3_step(statement);
                    sqlite3_reset(statement);
                }
            }
            sqlite3_finalize(statement);
            Exec("COMMIT;");
        }

        void SetValue(const char* table, const std::string& key, const std::string& value)
        {
            if (!db) return;
            sqlite3_stmt* statement = nullptr;
            std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (key, value) VALUES (?1, ?2);";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            {
                sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                sqlite3_step(statement);
            }
            sqlite3_finalize(statement);
        }

        BackendData ReadTable(const char* table, const std::vector<std::string>& keys)
        {
            BackendData data;
            sqlite3_stmt* statement = nullptr;
            std::string sql = std::string("SELECT key, value FROM ") + table + (keys.empty() ? ";" : " WHERE key = ?1;");
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return data;
            auto collect = [&] {
                while (sqlite3_step(statement) == SQLITE_ROW)
                {
                    auto text = [&](int column) {
                        const unsigned char* value = sqlite3_column_text(statement, column);
                        return value ? std::string(reinterpret_cast<const char*>(value), static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                                     : std::string();
                    };
                    data[text(0)] = text(1);
                }
            };
            if (keys.empty()) collect();
            for (const std::string& key : keys)
            {
                sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                collect();
                sqlite3_reset(statement);
            }
            sqlite3_finalize(statement);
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

        // Counts the call and answers the error it must fail with, if any.
        std::optional<BackendError> Check(const std::string& name)
        {
            ++calls[name];
            auto it = injected.find(name);
            if (it != injected.end() && !it->second.empty())
            {
                BackendError error = it->second.front();
                it->second.pop_front();
                return error;
            }
            if (offline.load()) return BackendError{BackendErrorCode::k_connectionError, "Could not reach the back-end: offline"};
            if (!db) return BackendError{BackendErrorCode::k_serviceUnavailable, "The local back-end is not open"};
            return std::nullopt;
        }

        double ReadyAt() const { return Time::RealtimeSinceStartup() + latency; }

        // Starts the endpoint on the port it had at the last start, when that
        // is free: the addresses in manifests cached by an earlier run stay
        // valid, so their files are served from the cache instead of fetched again.
        bool StartEndpoint()
        {
            if (endpoint.IsRunning()) return true;
            int remembered = 0;
            if (db)
            {
                BackendData stored = ReadTable(k_endpointTable, {k_keyContentPort});
                auto found = stored.find(k_keyContentPort);
                if (found != stored.end()) remembered = std::atoi(found->second.c_str());
            }
            bool started = (remembered > 0 && remembered < 65536 && endpoint.Start(remembered)) || endpoint.Start();
            if (started && db && endpoint.Port() != remembered) SetValue(k_endpointTable, k_keyContentPort, std::to_string(endpoint.Port()));
            return started;
        }
    };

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
    }

    LocalBackend::~LocalBackend() { Close(); }

    std::string LocalBackend::DefaultContentFolder()
    {
        const char* env = std::getenv("MURRO_CONTENT");
        return env && *env ? env : MURRO_CONTENT_DIR;
    }

    bool LocalBackend::Open()
    {
        Close();
        std::lock_guard lock(m_impl->mutex);
        std::string folder = m_impl->options.folder.empty() ? Application::DataFolder() + "/LocalBackend" : m_impl->options.folder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string file = (std::filesystem::path(folder) / k_databaseFileName).string();
        if (sqlite3_open_v2(file.c_str(), &m_impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        {
            Log::Error("LocalBackend: could not open " + file + ": " + sqlite3_errmsg(m_impl->db));
            m_impl->CloseDb();
            return false;
        }
        sqlite3_busy_timeout(m_impl->db, 2000);
        bool ready = m_impl->Exec("PRAGMA journal_mode=WAL;") && m_impl->Exec("PRAGMA synchronous=NORMAL;") &&
                     m_impl->Exec(std::string("CREATE TABLE IF NOT EXISTS ") + k_titleTable + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") &&
                     m_impl->Exec(std::string("CREATE TABLE IF NOT EXISTS ") + k_publisherTable + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") &&
                     m_impl->Exec(std::string("CREATE TABLE IF NOT EXISTS ") + k_endpointTable + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);");
        if (!ready)
        {
            Log::Error("LocalBackend: " + file + " is not a usable database");
            m_impl->CloseDb();
            return false;
        }
        m_impl->LoadSeed(k_titleTable, m_impl->options.titleDataResource);
        m_impl->LoadSeed(k_publisherTable, m_impl->options.publisherDataResource);
        m_impl->calls.clear();
        if (m_impl->options.startEndpoint && !m_impl->StartEndpoint())
            Log::Error("LocalBackend: the content endpoint could not start; downloads will fail");
        return true;
    }

    void LocalBackend::Close()
    {
        m_impl->endpoint.Stop();
        std::lock_guard lock(m_impl->mutex);
        m_impl->CloseDb();
    }

    bool LocalBackend::IsOpen() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->db != nullptr;
    }

    std::shared_ptr<BackendReply<DateTime>> LocalBackend::GetServerTime()
    {
        auto reply = std::make_shared<BackendReply<DateTime>>("GetServerTime");
        std::lock_guard lock(m_impl->mutex);
        if (auto error = m_impl->Check(reply->Name())) reply->Fail(*error, m_impl->ReadyAt());
        else reply->Succeed(Time::UtcNow() + m_impl->serverTimeOffset, m_impl->ReadyAt());
        return reply;
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetTitleData(const std::vector<std::string>& keys)
    {
        auto reply = std::make_shared<BackendReply<BackendData>>("GetTitleData");
        std::lock_guard lock(m_impl->mutex);
        if (auto error = m_impl->Check(reply->Name())) reply->Fail(*error, m_impl->ReadyAt());
        else reply->Succeed(m_impl->Filled(m_impl->ReadTable(k_titleTable, keys)), m_impl->ReadyAt());
        return reply;
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetPublisherData(const std::vector<std::string>& keys)
    {
        auto reply = std::make_shared<BackendReply<BackendData>>("GetPublisherData");
        std::lock_guard lock(m_impl->mutex);
        if (auto error = m_impl->Check(reply->Name())) reply->Fail(*error, m_impl->ReadyAt());
        else reply->Succeed(m_impl->Filled(m_impl->ReadTable(k_publisherTable, keys)), m_impl->ReadyAt());
        return reply;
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

    void LocalBackend::SetLatency(double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->latency = seconds > 0 ? seconds : 0;
    }

    void LocalBackend::SetOffline(bool offline) { m_impl->offline.store(offline); }
    bool LocalBackend::IsOffline() const { return m_impl->offline.load(); }

    void LocalBackend::InjectError(const std::string& callName, BackendError error, int count)
    {
        std::lock_guard lock(m_impl->mutex);
        for (int i = 0; i < count; ++i) m_impl->injected[callName].push_back(error);
    }

    void LocalBackend::ClearInjectedErrors()
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->injected.clear();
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
