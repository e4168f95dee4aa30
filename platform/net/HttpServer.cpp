#include "platform/net/HttpServer.h"

#include "platform/core/Log.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Platform
{
    namespace
    {
        struct Route
        {
            std::string method;
            std::string prefix;
            HttpServer::Handler handler;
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
                response.status = request.method == "GET" || request.method == "HEAD" || request.method == "PUT" ? 404 : 405;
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

    void HttpServer::Put(const std::string& prefix, Handler handler)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->routes.push_back({"PUT", prefix, std::move(handler)});
    }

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

    bool HttpServer::Start(int port)
    {
        if (IsRunning()) return true;
        auto server = std::make_unique<httplib::Server>();
        Impl* impl = m_impl.get();
        // GET and HEAD are dispatched before httplib's own pattern routing;
        // PUT needs its body, which httplib reads only for routed requests.
        server->set_pre_routing_handler([impl](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "GET" && request.method != "HEAD") return httplib::Server::HandlerResponse::Unhandled;
            return impl->Dispatch(request, response);
        });
        server->Put(".*", [impl](const httplib::Request& request, httplib::Response& response) { impl->Dispatch(request, response); });
        // An idle keep-alive connection holds up Stop for its time-out, and
        // local clients reconnect cheaply: keep one only while requests follow closely.
        server->set_keep_alive_timeout(0);
        // Responses go out in several writes; without this a reused
        // connection waits for the client's delayed acknowledgement.
        server->set_tcp_nodelay(true);
        server->set_keep_alive_max_count(1000);
        server->set_payload_max_length(64u * 1024u * 1024u);
#ifndef _WIN32
        // httplib's default SO_REUSEPORT would let a second server bind a port
        // another one is listening on and share its connections; SO_REUSEADDR
        // still allows the port of a server stopped a moment ago.
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
        });
#endif
        int bound = 0;
        if (port == 0) bound = server->bind_to_any_port("127.0.0.1");
        else bound = server->bind_to_port("127.0.0.1", port) ? port : -1;
        if (bound <= 0)
        {
            if (port == 0) Log::Error("HttpServer: could not bind 127.0.0.1 on any port");
            return false;
        }
        httplib::Server* raw = server.get();
        {
            std::lock_guard lock(m_impl->mutex);
            m_impl->server = std::move(server);
            m_impl->port = bound;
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
        int port = Port();
        return port ? "http://127.0.0.1:" + std::to_string(port) : std::string();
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
