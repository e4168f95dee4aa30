#include "overlay/core/ConnectionService.h"

#include "framework/core/Director.h"
#include "framework/remote/ServerTimeService.h"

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

    void ConnectionService::OnCompleteInitialisation()
    {
        if (!m_ownerDirector || !m_ownerDirector->GetServiceSupplier()->HasService<CoreFramework::ServerTimeService>()) return;
        m_serverTimeService = m_ownerDirector->GetService<CoreFramework::ServerTimeService>();
        if (m_serverTimeService) m_serverTimeService->OnConnectionChanged.Add(this, &ConnectionService::OnServerTimeConnectionChanged);
    }

    void ConnectionService::OnUnregister()
    {
        if (m_serverTimeService) m_serverTimeService->OnConnectionChanged.Remove(this, &ConnectionService::OnServerTimeConnectionChanged);
        m_serverTimeService = nullptr;
    }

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
