/*
 * Keeps the state of calls in flight and owns the one back-end the program uses. A call counts as
 * unsettled from construction until Fail or a reply's Succeed settles it, or until it is destroyed
 * unsettled. Settling does not show at once: IsDone holds it back to a later frame and to the
 * call's earliest time, and IsError and Error go through IsDone.
 */
#include "platform/backend/Backend.h"

#include "platform/backend/LocalBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Platform
{
    namespace
    {
        std::atomic<size_t> s_unsettled{0};
    }

    BackendCall::BackendCall(std::string name) : m_name(std::move(name)), m_frame(Time::FrameCount()) { s_unsettled.fetch_add(1); }

    BackendCall::~BackendCall()
    {
        // Settle has already taken a settled call off the count, so each call is subtracted once.
        if (!m_settled.load()) s_unsettled.fetch_sub(1);
    }

    size_t BackendCall::UnsettledCount() { return s_unsettled.load(); }

    bool BackendCall::IsDone() const
    {
        if (!m_settled.load(std::memory_order_acquire)) return false;
        std::lock_guard lock(m_mutex);
        // A call made in frame 10 with a notBefore of 2.5 is done from frame 11 at the earliest,
        // and not before 2.5 seconds.
        return Time::FrameCount() > m_frame && Time::RealtimeSinceStartup() >= m_notBefore;
    }

    bool BackendCall::IsError() const
    {
        if (!IsDone()) return false;
        // Locked after IsDone has returned, because IsDone takes the same non-recursive mutex.
        std::lock_guard lock(m_mutex);
        return m_error;
    }

    BackendError BackendCall::Error() const
    {
        if (!IsDone()) return {};
        std::lock_guard lock(m_mutex);
        return m_error ? m_errorValue : BackendError{};
    }

    void BackendCall::Fail(BackendError error, double notBefore)
    {
        {
            std::lock_guard lock(m_mutex);
            // Succeed claims through the same flag, so the first outcome wins. The inner block
            // ends before Settle, which locks the mutex again.
            if (m_claimed) return;
            m_claimed = true;
            m_error = true;
            m_errorValue = std::move(error);
        }
        Settle(notBefore);
    }

    void BackendCall::Settle(double notBefore)
    {
        std::lock_guard lock(m_mutex);
        if (m_settled.load()) return;
        m_notBefore = notBefore;
        m_settled.store(true, std::memory_order_release);
        s_unsettled.fetch_sub(1);
    }

    const char* BackendCredentialName(BackendCredential credential)
    {
        switch (credential)
        {
        case BackendCredential::CustomId: return "CustomID";
        case BackendCredential::AndroidDeviceId: return "AndroidDeviceID";
        case BackendCredential::IOSDeviceId: return "IOSDeviceID";
        case BackendCredential::PlatformAccount: return "PlatformAccount";
        }
        return "Unknown";
    }

    namespace
    {
        std::unique_ptr<Backend>& Installed()
        {
            static std::unique_ptr<Backend> backend;
            return backend;
        }
    }

    Backend& Backend::Instance()
    {
        std::unique_ptr<Backend>& installed = Installed();
        if (!installed)
        {
            auto local = std::make_unique<LocalBackend>();
            if (!local->Open()) Log::Error("Backend: the local back-end could not be opened; every call will fail");
            // Installed even if opening failed, so callers still get an object and the opening is
            // not retried.
            installed = std::move(local);
        }
        return *installed;
    }

    // Destroys the previous back-end, which ends references obtained from Instance. After null,
    // the next Instance call creates a new local one.
    void Backend::Install(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }
    bool Backend::IsInstalled() { return Installed() != nullptr; }
}
