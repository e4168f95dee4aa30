/*
 * Queues the terms popup and, once it is dismissed, stores the agreed version on the device and
 * calls the caller back. OnCompleteInitialisation has to run first, since it names the popups and
 * looks up the metrics service, which may be absent. When no popup can be queued the callback
 * still runs, but nothing is stored.
 */
#include "game/core/GameLegalService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace Murro
{
    using CoreFramework::PopupIdentifiers;
    using Platform::DeviceStore;

    void GameLegalService::OnCompleteInitialisation()
    {
        LegalService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<DazudodarUvevoro::MetricsService>())
            m_metricsService = services->GetService<DazudodarUvevoro::MetricsService>();
        // Set after the base call, so these names replace whatever the base may have put there.
        m_popupTerms = PopupIdentifiers::k_gamePrivacyNotice;
        m_popupOptin = PopupIdentifiers::k_gameOptinAd;
    }

    void GameLegalService::OnUnregister()
    {
        LegalService::OnUnregister();
        m_metricsService = nullptr;
    }

    void GameLegalService::SpawnTermsPopup(Callback callback, bool)
    {
        if (m_metricsService) m_metricsService->LogEvent(k_eventViewed);
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(m_popupTerms, true) : nullptr;
        if (!popup)
        {
            // The flow must not stop here; the terms stay unaccepted and are asked at the next start.
            Platform::Log::Error("GameLegalService: no terms popup \"" + m_popupTerms + "\"; the terms stay unaccepted");
            if (callback) callback();
            return;
        }
        // The popup can outlive this service. The handler tests this weak pointer before it
        // touches the captured this, which would otherwise dangle.
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([this, alive, callback](CoreFramework::PopupView*) {
            if (alive.expired()) return;
            OnTermsAgreed();
            if (callback) callback();
        });
    }

    void GameLegalService::OnTermsAgreed()
    {
        if (m_metricsService) m_metricsService->LogEvent(k_eventAgreed);
        DeviceStore::SetInt(k_keyCurrentTermsAgreed, m_termsVersion);
        // Only a stored 0 is deleted; a stored 1 stays as the player's answer.
        if (DeviceStore::HasKey(k_keyAdOptIn) && DeviceStore::GetInt(k_keyAdOptIn) == 0) DeviceStore::DeleteKey(k_keyAdOptIn);
        DeviceStore::Save();
    }
}
