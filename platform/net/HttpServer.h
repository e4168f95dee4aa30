#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
    // A small HTTP server, by default on the loopback address 127.0.0.1 on a
    // port chosen when it starts. It serves the program's own local endpoints
    // (the local back-end's content and files), the test servers and the
    // back-end server (murro-server).
    //
    // Routes are matched by method and path prefix, the longest prefix first.
    // Handlers run on the server's own threads: they must not touch game
    // state, only what they share with the rest of the program under a lock.
    // An exception in a handler answers 500 and is logged.
    //
    // A request body larger than its route allows is refused (413) from its
    // declared length, before it is read; a body without a declared length
    // (chunked) is refused (411) by a route with a limit of its own.
    class HttpServer
    {
    public:
        struct Request
        {
            std::string method;
            std::string path;     // percent-decoded, starting with "/"
            std::string relative; // the part of the path after the route's prefix
            std::multimap<std::string, std::string> headers;
            std::multimap<std::string, std::string> query;
            std::string body;
        };

        struct Response
        {
            int status = 200;
            std::string contentType = "application/octet-stream";
            std::string body;
            std::vector<std::pair<std::string, std::string>> headers;

            static Response Text(std::string text, int status = 200);
            static Response Status(int status);
        };

        using Handler = std::function<Response(const Request&)>;

        // The largest body a route takes unless it says otherwise.
        static constexpr size_t k_defaultMaxBodyBytes = 64u * 1024u * 1024u;

        HttpServer();
        ~HttpServer(); // stops the server
        HttpServer(const HttpServer&) = delete;
        HttpServer& operator=(const HttpServer&) = delete;

        // Routes may be added before or after Start.
        void Get(const std::string& prefix, Handler handler);
        void Put(const std::string& prefix, Handler handler, size_t maxBodyBytes = k_defaultMaxBodyBytes);
        void Post(const std::string& prefix, Handler handler, size_t maxBodyBytes = k_defaultMaxBodyBytes);
        // Serves the files of a folder under a path prefix ("/content/" maps
        // "/content/A/B.json" to <folder>/A/B.json), with their exact length.
        // A path that climbs out of the folder, names a folder or a missing
        // file, or leads outside through a link answers 404.
        void ServeFolder(const std::string& prefix, const std::string& folder);

        // The answer ServeFolder gives for a path relative to the folder: the
        // file, or 404 under the same conditions. For routes that serve files
        // after checks of their own.
        static Response ServeFile(const std::string& folder, const std::string& relative);

        // Binds 127.0.0.1 on a free port and starts serving; false (logged)
        // when it cannot. A server may be started again after Stop, then on a
        // new port unless `port` asks for one (0: any free port); an asked
        // port that another program holds answers false unlogged, the caller
        // knowing whether that matters.
        bool Start(int port = 0);
        // The same on another address ("0.0.0.0" for every interface).
        bool Start(const std::string& address, int port);
        // How many requests are handled at once (before Start; 0: the library's default).
        void SetThreadCount(int threads);
        // Stops accepting and waits for running handlers to end.
        void Stop();
        bool IsRunning() const;
        int Port() const;
        // "http://<address>:<port>", without a closing slash (127.0.0.1 for a
        // server on every interface); empty when stopped.
        std::string BaseUrl() const;

        // While set, every request waits this long before it is handled
        // (tests of time-outs and of slow networks).
        void SetResponseDelay(double seconds);
        // Requests received since start (or the last reset), in all and per path.
        size_t RequestCount() const;
        size_t RequestCount(const std::string& path) const;
        void ResetRequestCounts();

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
}
