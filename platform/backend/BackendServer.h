#pragma once

#include "platform/backend/BackendRules.h"
#include "platform/core/DateTime.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform
{
    // The back-end as a server that many devices share (murro-server): the
    // calls of `Backend` over HTTP in the form of BackendWire, each run by
    // the back-end's own rules (BackendRules) as the player whose session the
    // call's bearer token names, in one transaction of the store. Beside the
    // calls it serves the content folder (its manifests' "{ContentURL}"
    // filled in with the public address) and the entity files by their
    // one-use upload and download tokens, as the embedded back-end does.
    //
    // It keeps nothing between requests but what is in the store: sessions
    // are rows of it (a digest of each random token, and its expiry), so any
    // number of servers on one PostgreSQL database are one back-end, and a
    // server killed and started again has lost nothing it answered.
    //
    // Threads: requests run on the HTTP server's threads, each on a store
    // connection of its own from a pool (one SQLite connection, taken in
    // turn; several PostgreSQL ones).
    class BackendServer
    {
    public:
        struct Options
        {
            // "sqlite:PATH" or "postgresql://..." (BackendStore::Connect).
            std::string storeUrl;
            // The folder served under "/Content/".
            std::string contentFolder;
            // The address clients reach the server at ("https://game.example.org"
            // behind a proxy), which the addresses it hands out start with;
            // empty: its own "http://ADDRESS:PORT".
            std::string publicUrl;
            // The game served; empty: any title id.
            std::string titleId;
            // Packaged seed files of the title and publisher data, loaded at
            // every start (as the embedded back-end does); empty skips one.
            std::string titleDataResource;
            std::string publisherDataResource;
            size_t maxFileBytes = BackendRules::k_defaultMaxFileBytes;
            int64_t maxDailyCurrencyGain = BackendRules::k_defaultMaxDailyCurrencyGain;
            // How long a login's session lasts.
            TimeSpan sessionLifetime = TimeSpan(7, 0, 0, 0);
            // Requests handled at once (and PostgreSQL connections held); 0: twice the cores, at least 8.
            int threads = 0;
            // The server's clock (any thread); empty: the machine's UTC.
            std::function<DateTime()> clock;
        };

        explicit BackendServer(Options options);
        ~BackendServer();
        BackendServer(const BackendServer&) = delete;
        BackendServer& operator=(const BackendServer&) = delete;

        // Connects to the store, makes its tables, loads the seed data and
        // listens on the address and port (0: any free one). False after
        // saying why in `error`.
        bool Start(const std::string& address, int port, std::string& error);
        // Stops listening, waits for the requests being handled and closes the store.
        void Stop();
        bool IsRunning() const;
        int Port() const;
        // Where it listens ("http://127.0.0.1:PORT"); empty when stopped.
        std::string Url() const;
        // The address the handed-out addresses start with.
        std::string PublicUrl() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
}
