#pragma once

#include "platform/backend/Backend.h"
#include "platform/core/DateTime.h"

#include <map>
#include <memory>
#include <string>

namespace Platform
{
    class HttpServer;

    // The embedded back-end: its data lives in a SQLite database in its own
    // folder, and a loopback HTTP endpoint serves the downloadable content
    // folder, so the game's downloads travel over real HTTP.
    //
    // Title data and publisher data come from two packaged files, read again
    // at every Open so that editing them takes effect at the next start:
    // "LocalBackend/TitleData" and "LocalBackend/PublisherData" among the
    // packaged resources, each a JSON object from key to value. A text value is
    // kept as it is; any other JSON value is kept as its compact JSON text. In
    // every value handed out, "{ContentURL}" stands for the address of the
    // content folder on the endpoint ("http://127.0.0.1:<port>/Content"), since
    // the port is chosen at run time: a manifest list points at
    // "{ContentURL}/Manifests/...". The endpoint fills it in the same way in
    // the manifests it serves from the content folder's "Manifests/", and it
    // asks for the port of its last start first (kept in its database), so
    // that the addresses a cached manifest names stay the same from run to run.
    //
    // Replies are computed when asked and handed out no earlier than the next
    // frame, after the latency switch's seconds of unscaled time.
    class LocalBackend : public Backend
    {
    public:
        static constexpr const char* k_contentUrlPlaceholder = "{ContentURL}";
        static constexpr const char* k_titleDataResource = "LocalBackend/TitleData";
        static constexpr const char* k_publisherDataResource = "LocalBackend/PublisherData";
        static constexpr const char* k_databaseFileName = "backend.sqlite";

        struct Options
        {
            // Folder of the database; empty: "<data folder>/LocalBackend".
            std::string folder;
            // The folder the endpoint serves; empty: the repository's content folder.
            std::string contentFolder;
            // Packaged resource paths of the seed files; empty skips one.
            std::string titleDataResource = k_titleDataResource;
            std::string publisherDataResource = k_publisherDataResource;
            // Whether Open starts the HTTP endpoint.
            bool startEndpoint = true;
        };

        LocalBackend();
        explicit LocalBackend(Options options);
        ~LocalBackend() override;

        // Opens the database, loads the seed data and starts the endpoint;
        // false (logged) when the database cannot be opened. A failed endpoint
        // is logged and leaves the calls working.
        bool Open();
        void Close();
        bool IsOpen() const;

        // --- Backend ---
        std::shared_ptr<BackendReply<DateTime>> GetServerTime() override;
        std::shared_ptr<BackendReply<BackendData>> GetTitleData(const std::vector<std::string>& keys) override;
        std::shared_ptr<BackendReply<BackendData>> GetPublisherData(const std::vector<std::string>& keys) override;

        // --- endpoint ---
        static constexpr const char* k_contentPath = "/Content";

        // "http://127.0.0.1:<port>/Content" of the running endpoint, without a
        // closing slash; empty when it is stopped.
        std::string ContentUrl() const;
        bool StartEndpoint();
        void StopEndpoint();
        // The endpoint's server, for the routes later calls add (entity files
        // under paths of their own beside "/Content/").
        HttpServer& Endpoint();
        // The default content folder: $MURRO_CONTENT, else the repository's "content".
        static std::string DefaultContentFolder();

        // --- admin and test switches ---
        // Replaces one value of the title or publisher data (tests).
        void SetTitleData(const std::string& key, const std::string& value);
        void SetPublisherData(const std::string& key, const std::string& value);
        // Seconds of unscaled time before a reply is handed out (never before the next frame).
        void SetLatency(double seconds);
        // Offline: every call fails with k_connectionError and the endpoint
        // answers 503, as when the device has lost its connection.
        void SetOffline(bool offline);
        bool IsOffline() const;
        // The next `count` calls of that name ("GetServerTime", "GetTitleData",
        // "GetPublisherData", ...) fail with the error.
        void InjectError(const std::string& callName, BackendError error, int count = 1);
        void ClearInjectedErrors();
        // The server clock runs this far ahead of the device's UTC clock.
        void SetServerTimeOffset(TimeSpan offset);
        // Calls made since opening, per call name (tests).
        int CallCount(const std::string& callName) const;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
}
