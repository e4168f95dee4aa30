/*
 * Registers scripted, held or folder answers on an HTTP server, with state that the handlers
 * co-own through shared pointers. Held handlers block on one gate per object. Release opens that
 * gate for all held paths together, and stopping goes through it too.
 */
#include "support/LoopbackServer.h"

#include <atomic>

namespace Testing
{
    LoopbackServer::LoopbackServer() = default;

    LoopbackServer::~LoopbackServer() { Stop(); }

    bool LoopbackServer::Start() { return m_server.Start(); }

    void LoopbackServer::Stop()
    {
        // Handlers still waiting at the gate must be let go first, or the server would be stopped
        // with requests that cannot finish.
        Release();
        m_server.Stop();
    }

    std::string LoopbackServer::Url(const std::string& path) const { return m_server.BaseUrl() + path; }

    void LoopbackServer::Serve(const std::string& path, std::vector<Response> responses)
    {
        auto script = std::make_shared<std::vector<Response>>(std::move(responses));
        // Atomic, so requests handled on different threads still draw distinct indices; with two
        // responses, indices 0, 1, 2 get the first, second, second.
        auto next = std::make_shared<std::atomic<size_t>>(0);
        m_server.Get(path, [script, next](const Platform::HttpServer::Request&) {
            size_t index = (*next)++;
            if (script->empty()) return Response::Status(404);
            return (*script)[index < script->size() ? index : script->size() - 1];
        });
    }

    void LoopbackServer::ServeText(const std::string& path, const std::string& text, int status)
    {
        Serve(path, {Response::Text(text, status)});
    }

    void LoopbackServer::Hold(const std::string& path, const std::string& text)
    {
        std::shared_ptr<Gate> gate = m_gate;
        m_server.Get(path, [gate, text](const Platform::HttpServer::Request&) {
            std::unique_lock lock(gate->mutex);
            gate->released.wait(lock, [&] { return gate->open; });
            return Response::Text(text);
        });
    }

    void LoopbackServer::Release()
    {
        {
            std::lock_guard lock(m_gate->mutex);
            // Nothing closes the gate again: paths held after this answer at once.
            m_gate->open = true;
        }
        m_gate->released.notify_all();
    }

    void LoopbackServer::ServeFolder(const std::string& prefix, const std::string& folder) { m_server.ServeFolder(prefix, folder); }
}
