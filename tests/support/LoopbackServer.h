#pragma once

#include "platform/net/HttpServer.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Testing
{
    // A loopback HTTP server for tests of the remote services: scripted
    // answers per path, answers held back until the test releases them, and
    // folders served as a content server would.
    class LoopbackServer
    {
    public:
        using Response = Platform::HttpServer::Response;

        LoopbackServer();
        // Releases held answers and stops.
        ~LoopbackServer();

        bool Start();
        void Stop();
        bool IsRunning() const { return m_server.IsRunning(); }
        // "http://127.0.0.1:<port>/<path>"; the path starts with "/".
        std::string Url(const std::string& path) const;

        // Answers the path's requests with the responses in order, the last one repeating.
        void Serve(const std::string& path, std::vector<Response> responses);
        void ServeText(const std::string& path, const std::string& text, int status = 200);
        // Answers only once Release() is called (or the server stops).
        void Hold(const std::string& path, const std::string& text);
        void Release();
        void ServeFolder(const std::string& prefix, const std::string& folder);

        size_t Count(const std::string& path) const { return m_server.RequestCount(path); }
        size_t Count() const { return m_server.RequestCount(); }
        Platform::HttpServer& Server() { return m_server; }

    private:
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable released;
            bool open = false;
        };

        std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
        Platform::HttpServer m_server;
    };
}
