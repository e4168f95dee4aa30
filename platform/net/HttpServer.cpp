#include "platform/net/HttpServer.h"

#include "platform/core/Log.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Platform
{
    namespace
    {
        constexpr int k_listenBacklog = 1024;

        struct Route
        {
            std::string method;
            std::string prefix;
            HttpServer::Handler handler;
            size_t maxBodyBytes = HttpServer::k_defaultMaxBodyBytes;
        };

        const char* ContentTypeOf(const std::filesystem::path& file)
        {
            std::string extension = file.extension().string();
            if (extension == ".json") return "application/json";
            if (extension == ".txt") return "text/plain; charset=utf-8";
            if (extension == ".png") return "image/png";
            if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
            return "application/octet-stream";
        }

        // The file of a request path under the root, or nullopt when the path
        // is not a plain relative path or leads anywhere but a file inside.
        std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& root, const std::string& relative)
        {
            if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos ||
                relative.find('\0') != std::string::npos)
                return std::nullopt;
            std::filesystem::path path(relative);
            for (const auto& part : path)
                if (part == ".." || part == ".") return std::nullopt;
            std::error_code ec;
            std::filesystem::path canonicalRoot = std::filesystem::canonical(root, ec);
            if (ec) return std::nullopt;
            std::filesystem::path file = std::filesystem::canonical(canonicalRoot / path, ec);
            if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
            // Links inside the folder may not lead out of it.
            auto mismatch = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), file.begin(), file.end());
            if (mismatch.first != canonicalRoot.end()) return std::nullopt;
            return file;
        }
    }

    HttpServer::Response HttpServer::Response::Text(std::string text, int status)
    {
        Response response;
        response.status = status;
        response.contentType = "text/plain; charset=utf-8";
        response.body = std::move(text);
        return response;
    }

    HttpServer::Response HttpServer::Response::Status(int status)
    {
        Response response;
        response.status = status;
        response.contentType = "text/plain; charset=utf-8";
        return response;
    }

    struct HttpServer::Impl
    {
        mutable std::mutex mutex;
        std::vector<Route> routes;
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        int port = 0;
        std::string address;
        int threads = 0;
        std::atomic<double> delay{0.0};
        size_t total = 0;
        std::map<std::string, size_t> perPath;

        // The route for a request: same method (HEAD served as GET), longest prefix.
        std::optional<Route> Find(const std::string& method, const std::string& path) const
        {
            std::lock_guard lock(mutex);
            const Route* best = nullptr;
            for (const Route& route : routes)
            {
                bool methodMatches = route.method == method || (method == "HEAD" && route.method == "GET");
                if (!methodMatches || path.compare(0, route.prefix.size(), route.prefix) != 0) continue;
                if (!best || route.prefix.size() > best->prefix.size()) best = &route;
            }
            if (!best) return std::nullopt;
            return *best;
        }

        // Refuses a body its route does not take, from its headers alone;
        // Handled when it did. The connection closes after the refusal: the
        // body it left unread is not a request.
        httplib::Server::HandlerResponse RefuseBody(const httplib::Request& request, httplib::Response& response)
        {
            std::optional<Route> route = Find(request.method, request.path);
            if (!route) return httplib::Server::HandlerResponse::Unhandled;
            const bool chunked = request.has_header("Transfer-Encoding") && request.get_header_value("Transfer-Encoding") != "identity";
            const size_t declared = request.has_header("Content-Length") ? std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) : 0;
            int status = 0;
            if (chunked && route->maxBodyBytes < k_defaultMaxBodyBytes) status = 411;
            else if (declared > route->maxBodyBytes) status = 413;
            if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
            response.status = status;
            response.set_header("Connection", "close");
            response.set_content(status == 413 ? "request body too large" : "a body needs its Content-Length", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }

        httplib::Server::HandlerResponse Dispatch(const httplib::Request& request, httplib::Response& response)
        {
            {
                std::lock_guard lock(mutex);
                ++total;
                ++perPath[request.path];
            }
            double seconds = delay.load();
            if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

            std::optional<Route> route = Find(request.method, request.path);
            if (!route)
            {
                response.status = request.method == "GET" || request.method == "HEAD" || request.method == "PUT" || request.method == "POST" ? 404 : 405;
                return httplib::Server::HandlerResponse::Handled;
            }
            Request in;
            in.method = request.method;
            in.path = request.path;
            in.relative = request.path.substr(route->prefix.size());
            for (const auto& [name, value] : request.headers) in.headers.emplace(name, value);
            for (const auto& [name, value] : request.params) in.query.emplace(name, value);
            in.body = request.body;
            Response out;
            try
            {
                out = route->handler(in);
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string("HttpServer: handler of ") + request.path + " failed: " + e.what());
                out = Response::Status(500);
            }
            catch (...)
            {
                Log::Error("HttpServer: handler of " + request.path + " failed");
                out = Response::Status(500);
            }
            response.status = out.status;
            for (const auto& [name, value] : out.headers) response.set_header(name.c_str(), value);
            response.set_content(std::move(out.body), out.contentType.c_str());
            return httplib::Server::HandlerResponse::Handled;
        }
    };

    HttpServer::HttpServer() : m_impl(std::make_unique<Impl>()) {}

    HttpServer::~HttpServer() { Stop(); }

    void HttpServer::Get(const std::string& prefix, Handler handler)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->routes.push_back({"GET", prefix, std::move(handler)});
    }

    void HttpServer::Put(const std::string& prefix, Handler handler, size_t maxBodyBytes)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->routes.push_back({"PUT", prefix, std::move(handler), std::min(maxBodyBytes, k_defaultMaxBodyBytes)});
    }

    void HttpServer::Post(const std::string& prefix, Handler handler, size_t maxBodyBytes)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->routes.push_back({"POST", prefix, std::move(handler), std::min(maxBodyBytes, k_defaultMaxBodyBytes)});
    }

    void HttpServer::SetThreadCount(int threads) { m_impl->threads = threads > 0 ? threads : 0; }

    HttpServer::Response HttpServer::ServeFile(const std::string& folder, const std::string& relative)
    {
        std::optional<std::filesystem::path> file = FileUnder(std::filesystem::path(folder), relative);
        if (!file) return Response::Status(404);
        std::ifstream in(*file, std::ios::binary);
        if (!in) return Response::Status(404);
        std::ostringstream content;
        content << in.rdbuf();
        Response response;
        response.contentType = ContentTypeOf(*file);
        response.body = content.str();
        return response;
    }

    void HttpServer::ServeFolder(const std::string& prefix, const std::string& folder)
    {
        Get(prefix, [folder](const Request& request) { return ServeFile(folder, request.relative); });
    }

    bool HttpServer::Start(int port) { return Start("127.0.0.1", port); }

    bool HttpServer::Start(const std::string& address, int port)
    {
        if (IsRunning()) return true;
        auto server = std::make_unique<httplib::Server>();
        Impl* impl = m_impl.get();
        if (m_impl->threads > 0)
        {
            const size_t threads = static_cast<size_t>(m_impl->threads);
            server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        }
        // GET and HEAD are dispatched before httplib's own pattern routing;
        // PUT and POST need their bodies, which httplib reads only for routed
        // requests, after this handler has seen their headers.
        server->set_pre_routing_handler([impl](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "GET" && request.method != "HEAD") return impl->RefuseBody(request, response);
            return impl->Dispatch(request, response);
        });
        server->Put(".*", [impl](const httplib::Request& request, httplib::Response& response) { impl->Dispatch(request, response); });
        server->Post(".*", [impl](const httplib::Request& request, httplib::Response& response) { impl->Dispatch(request, response); });
        // One request per connection, answered with "Connection: close": an
        // idle kept connection would hold a thread (and Stop) for its time-out,
        // and clients connect again cheaply. The time-out is how long a new
        // connection may take to send its request: with none, a request that
        // comes a moment after its connection is closed unanswered.
        server->set_keep_alive_max_count(1);
        server->set_keep_alive_timeout(5);
        // Responses go out in several writes; without this the last one
        // waits for the client's delayed acknowledgement.
        server->set_tcp_nodelay(true);
        server->set_payload_max_length(64u * 1024u * 1024u);
#ifndef _WIN32
        // httplib's default SO_REUSEPORT would let a second server bind a port
        // another one is listening on and share its connections; SO_REUSEADDR
        // still allows the port of a server stopped a moment ago.
        auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
        server->set_socket_options([listening](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
            *listening = sock;
        });
#endif
        int bound = 0;
        if (port == 0) bound = server->bind_to_any_port(address);
        else bound = server->bind_to_port(address, port) ? port : -1;
#ifndef _WIN32
        // The library listens with a queue of 5 connections: many clients
        // connecting at once would see their connections dropped and retried
        // a second later. Listening again on the same socket widens the queue.
        if (bound > 0 && *listening != INVALID_SOCKET) ::listen(*listening, k_listenBacklog);
#endif
        if (bound <= 0)
        {
            // A port asked for that another program holds is the caller's to report.
            if (port == 0) Log::Error("HttpServer: could not bind " + address + " on any port");
            return false;
        }
        httplib::Server* raw = server.get();
        {
            std::lock_guard lock(m_impl->mutex);
            m_impl->server = std::move(server);
            m_impl->port = bound;
            m_impl->address = address;
        }
        m_impl->thread = std::thread([raw] { raw->listen_after_bind(); });
        // A stop before the loop runs would be missed and leave it running for ever.
        while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return true;
    }

    void HttpServer::Stop()
    {
        std::unique_ptr<httplib::Server> server;
        {
            std::lock_guard lock(m_impl->mutex);
            if (!m_impl->server) return;
            server = std::move(m_impl->server);
            m_impl->port = 0;
        }
        server->stop();
        if (m_impl->thread.joinable()) m_impl->thread.join();
    }

    bool HttpServer::IsRunning() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->server != nullptr;
    }

    int HttpServer::Port() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->port;
    }

    std::string HttpServer::BaseUrl() const
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->port) return {};
        std::string host = m_impl->address;
        if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
        else if (host == "::") host = "[::1]";
        else if (host.find(':') != std::string::npos) host = "[" + host + "]";
        return "http://" + host + ":" + std::to_string(m_impl->port);
    }

    void HttpServer::SetResponseDelay(double seconds) { m_impl->delay.store(seconds > 0 ? seconds : 0); }

    size_t HttpServer::RequestCount() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->total;
    }

    size_t HttpServer::RequestCount(const std::string& path) const
    {
        std::lock_guard lock(m_impl->mutex);
        auto it = m_impl->perPath.find(path);
        return it == m_impl->perPath.end() ? 0 : it->second;
    }

    void HttpServer::ResetRequestCounts()
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->total = 0;
        m_impl->perPath.clear();
    }
}
