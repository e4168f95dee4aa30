#include "game/core/GameAdminFlagService.h"

#include "framework/core/Director.h"
#include "game/core/GameProgressService.h"
#include "overlay/core/AdminFlags.h"
#include "platform/core/Log.h"

namespace Murro
{
    void GameAdminFlagService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<GameProgressService>()) m_progressService = services->GetService<GameProgressService>();
        AdminFlagService::OnCompleteInitialisation();
    }

    void GameAdminFlagService::OnUnregister()
    {
        m_gameAlive.reset();
        m_progressService = nullptr;
        AdminFlagService::OnUnregister();
    }

    void GameAdminFlagService::ProcessInGameFlagInternal()
    {
        if (m_adminFlag != DazudodarUvevoro::AdminFlags::k_resetStarterPack || !m_progressService) return;
        // One wait per run: a reconnection that comes back online before the
        // record is read must not act twice.
        if (m_resetPending) return;
        m_resetPending = true;
        std::weak_ptr<int> alive = m_gameAlive;
        m_progressService->CallWhenLoaded([this, alive] {
            if (!alive.expired()) ResetStarterPack();
        });
    }

    void GameAdminFlagService::ResetStarterPack()
    {
        m_resetPending = false;
        // A later flag of the run replaced this one: that one is not acted on here.
        if (m_adminFlag != DazudodarUvevoro::AdminFlags::k_resetStarterPack || !m_progressService) return;
        GameProgressService& progress = *m_progressService;
        if (!progress.m_starterPack && progress.m_starterPackExpired)
        {
            Platform::Log::Info("Admin flag: the starter pack's offer starts afresh");
            progress.m_starterPackExpired = false;
            progress.m_starterPackDate = Platform::DateTime::MinValue();
            progress.RequestSave();
        }
        // Acted on, also when there was nothing to change: the flag is done with.
        m_processed = true;
        ClearProcessedFlag();
    }
}
