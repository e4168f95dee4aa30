#include "overlay/core/AdminFlagService.h"

#include "framework/core/Director.h"
#include "overlay/core/AdminFlags.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/ProfileService.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    AdminFlagService::AdminFlagService() = default;
    AdminFlagService::~AdminFlagService() = default;

    void AdminFlagService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_loginService = CoreFramework::FindService<LoginService>(services);
        m_profileService = CoreFramework::FindService<ProfileService>(services);
        m_serverDataService = CoreFramework::FindService<ServerDataService>(services);
        m_connectionService = CoreFramework::FindService<ConnectionService>(services);
        if (m_loginService) m_loginService->OnAvatarURLRetrieved.Add(this, &AdminFlagService::OnAvatarURLRetrieved);
    }

    void AdminFlagService::OnUnregister()
    {
        if (m_loginService) m_loginService->OnAvatarURLRetrieved.Remove(this, &AdminFlagService::OnAvatarURLRetrieved);
        m_alive.reset();
        m_loginService = nullptr;
        m_profileService = nullptr;
        m_serverDataService = nullptr;
        m_connectionService = nullptr;
    }

    void AdminFlagService::OnAvatarURLRetrieved(const std::string& avatarURL)
    {
        m_adminFlag = avatarURL;
        ProcessServerFlag();
        std::weak_ptr<int> alive = m_alive;
        auto inGame = [this, alive] {
            if (!alive.expired()) ProcessInGameFlag();
        };
        if (m_connectionService) m_connectionService->CallWhenOnline(inGame);
    }

    void AdminFlagService::ProcessServerFlag()
    {
        if (m_adminFlag.empty()) return;
        Platform::Log::Info("Admin flag: " + m_adminFlag);
        if (m_adminFlag == AdminFlags::k_forceServerFile)
        {
            // The login comes before the flow loads the cached data, so that
            // load fetches the player's file from the server.
            if (m_serverDataService) m_serverDataService->SetUserCacheDirty();
            m_processed = true;
        }
        ProcessServerFlagInternal();
    }

    void AdminFlagService::ProcessInGameFlag()
    {
        if (!m_adminFlag.empty()) ProcessInGameFlagInternal();
        ClearProcessedFlag();
    }

    void AdminFlagService::ClearProcessedFlag()
    {
        if (!m_processed) return;
        m_adminFlag.clear();
        // Cleared for the flag it was set for: a later flag of the run is
        // cleared only when a handler acts on it.
        m_processed = false;
        // The back-end accepts no other address from a client.
        if (m_profileService) m_profileService->SetAvatarURL("");
    }
}
