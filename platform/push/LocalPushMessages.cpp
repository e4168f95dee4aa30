/*
 * Plays the phone's push platform inside the process. Register and SetToken set flags that the
 * next DispatchEvents acts on: it raises a due token first, then has Poll add the relay's pushes
 * to the queue Receive fills, and empties that queue in arrival order.
 */
#include "platform/push/LocalPushMessages.h"

#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/push/PushRelay.h"

#include <fstream>

namespace Platform
{
    std::string LocalPushMessages::DeviceToken() { return std::string(k_tokenPrefix) + Application::DeviceUniqueIdentifier(); }

    void LocalPushMessages::Record(const std::string& line)
    {
        m_records.push_back(line);
        Log::Info("Push: " + line);
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << line << '\n';
    }

    void LocalPushMessages::Register()
    {
        Record("Register");
        m_registered = true;
        m_tokenPending = true;
        // A due time of 0 makes the first Poll after registering ask the relay at once.
        m_nextPoll = 0;
    }

    void LocalPushMessages::SetToken(std::optional<std::string> token)
    {
        m_token = std::move(token);
        m_tokenSet = true;
        // Before registration nothing falls due; Register marks the token pending itself.
        m_tokenPending = m_registered;
    }

    void LocalPushMessages::Receive(PushMessage message) { m_arrived.push_back(std::move(message)); }

    void LocalPushMessages::Poll()
    {
        if (!m_registered || !m_token) return;
        const double now = Time::RealtimeSinceStartup();
        if (now < m_nextPoll) return;
        m_nextPoll = now + k_pollSeconds;
        PushRelay* relay = m_relay ? m_relay : dynamic_cast<PushRelay*>(&Backend::Instance());
        if (!relay) return;
        for (PushMessage& message : relay->TakePushes(*m_token)) m_arrived.push_back(std::move(message));
    }

    void LocalPushMessages::DispatchEvents()
    {
        // Tests the flag, not m_token: a scripted "none" must not be replaced by the device's
        // token.
        if (!m_tokenSet)
        {
            m_token = DeviceToken();
            m_tokenSet = true;
        }
        if (m_registered && m_tokenPending)
        {
            // Cleared before the event, so a handler that calls SetToken gets its new token raised
            // at the next dispatch.
            m_tokenPending = false;
            if (m_token)
            {
                Record("Token " + *m_token);
                OnTokenReceived.Invoke(*m_token);
            }
        }
        // The platform hands pushes to a registered app only.
        if (!m_registered) return;
        Poll();
        while (!m_arrived.empty())
        {
            PushMessage message = std::move(m_arrived.front());
            // Off the queue before the handler runs; a push the handler passes to Receive is
            // raised by this same loop.
            m_arrived.pop_front();
            std::string data;
            for (const auto& [key, value] : message.data) data += (data.empty() ? "" : " ") + key + "=" + value;
            Record("Push " + data + (message.title.empty() ? "" : " \"" + message.title + "\""));
            OnMessageReceived.Invoke(message);
        }
    }
}
