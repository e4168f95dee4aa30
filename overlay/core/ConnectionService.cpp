#include "overlay/core/ConnectionService.h"

namespace DazudodarUvevoro
{
    void ConnectionService::CallWhenOnline(Platform::Action callback)
    {
        if (m_isOnline)
        {
            if (callback) callback();
            return;
        }
        if (callback) OnOnline.Add(std::move(callback));
    }

    void ConnectionService::OnCompleteInitialisation() {}

    void ConnectionService::OnUnregister() {}

    void ConnectionService::EnterDone()
    {
        m_done = true;
        m_isOnline = m_loggedIn && m_serverTimeOnline;
        OnConnectionEstablished.Invoke();
        OnConnected();
        if (!m_isOnline || OnOnline.Empty()) return;
        auto waiting = OnOnline.TakeAll();
        for (auto& callback : waiting) callback();
    }

    void ConnectionService::ClearForRestart()
    {
        m_done = false;
        m_connected = false;
        m_loggedIn = false;
    }

    void ConnectionService::OnServerTimeConnectionChanged(bool serverTimeOnline)
    {
        m_serverTimeOnline = serverTimeOnline;
        m_isOnline = serverTimeOnline && m_loggedIn;
    }
}
