/*
 * Holds up a flow until the player has dealt with the legal terms and with the question about
 * personalised ads. Each check ends in the caller's callback, either straight away when the device
 * store already holds a sufficient answer, or from the handler of a popup, which first stores the
 * answer and saves it. When no popup can be queued the callback still runs but nothing is stored,
 * so a later check asks again. Handlers that wait for the version or for a popup watch m_alive
 * and, once the service is unregistered, drop the callback as well.
 */
#include "overlay/core/LegalService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/VersionControlService.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    using Platform::DeviceStore;
    using Texts = LocalisedTextIdentifiers;

    LegalService::LegalService()
        : m_popupTerms(CoreFramework::PopupIdentifiers::k_popupPrivacyNotice), m_popupOptin(CoreFramework::PopupIdentifiers::k_popupQuestion)
    {
    }

    LegalService::~LegalService() = default;

    void LegalService::OnCompleteInitialisation()
    {
        // Both services are optional: a pointer left null selects the fallback branches in the
        // checks and popup methods below.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<CoreFramework::PopupService>()) m_popupService = services->GetService<CoreFramework::PopupService>();
        if (services && services->HasService<VersionControlService>()) m_versionControlService = services->GetService<VersionControlService>();
        // Consent counts only when a 1 is stored; a missing key and a stored 0 both leave
        // personalised ads off.
        m_personalisedAds = DeviceStore::HasKey(k_keyAdOptIn) && DeviceStore::GetInt(k_keyAdOptIn) == 1;
    }

    void LegalService::OnUnregister()
    {
        // Expires the weak copies held by waiting handlers, so a popup answered after this point
        // neither writes to the store nor calls back.
        m_alive.reset();
        m_popupService = nullptr;
        m_versionControlService = nullptr;
    }

    void LegalService::CheckTerms(Callback callback)
    {
        std::weak_ptr<int> alive = m_alive;
        auto withVersion = [this, alive, callback](int termsVersion) {
            if (alive.expired()) return;
            m_termsVersion = termsVersion;
            const bool known = DeviceStore::HasKey(k_keyCurrentTermsAgreed);
            // With nothing stored, accepted is -1, so even terms version 0 brings up the popup,
            // with the first-time texts. With 2 stored and version 3 current, the popup shows the
            // update texts; with 3 stored the callback runs at once.
            const int accepted = known ? DeviceStore::GetInt(k_keyCurrentTermsAgreed) : k_undefinedVersion;
            if (accepted < m_termsVersion) return SpawnTermsPopup(callback, known);
            if (callback) callback();
        };
        if (m_versionControlService) m_versionControlService->CheckLegalVersion(withVersion);
        else withVersion(VersionControlService::k_defaultTermsVersion);
    }

    void LegalService::SpawnTermsPopup(Callback callback, bool updated)
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(m_popupTerms, true) : nullptr;
        if (!popup)
        {
            // Without a popup the terms cannot be shown; the flow must not stop here.
            Platform::Log::Error("LegalService: no terms popup \"" + m_popupTerms + "\"; the terms stay unaccepted");
            if (callback) callback();
            return;
        }
        popup->SetHeaderText(LocalisationExtension::LocaliseFramework(updated ? Texts::k_termsHeaderUpdate : Texts::k_termsHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseFramework(updated ? Texts::k_termsBodyUpdate : Texts::k_termsBody));
        popup->SetConfirmButtonText(LocalisationExtension::LocaliseFramework(Texts::k_acceptTermsButton));
        std::weak_ptr<int> alive = m_alive;
        // The terms popup has no refusal: closing it accepts.
        popup->OnPopupDismissed.Add([this, alive, callback](CoreFramework::PopupView*) {
            if (alive.expired()) return;
            // The version is stored rather than a plain yes, so that a higher version later fails
            // the comparison in CheckTerms and asks again.
            DeviceStore::SetInt(k_keyCurrentTermsAgreed, m_termsVersion);
            DeviceStore::Save();
            if (callback) callback();
        });
    }

    void LegalService::CheckAdOptIn(Callback callback)
    {
        GameSettings* settings = GameSettings::Instance();
        // A stored refusal counts as an answer too. While ads are off no key is written, so the
        // question can still come up once they are on.
        if (!settings || !settings->AdsEnabled() || DeviceStore::HasKey(k_keyAdOptIn))
        {
            if (callback) callback();
            return;
        }
        SpawnOptInPopup(std::move(callback));
    }

    void LegalService::SpawnOptInPopup(Callback callback)
    {
        auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(m_popupOptin, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("LegalService: no consent popup \"" + m_popupOptin + "\"; the question stays unanswered");
            if (callback) callback();
            return;
        }
        popup->DisableBackButton();
        popup->SetHeaderText(LocalisationExtension::LocaliseFramework(Texts::k_optInHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseFramework(Texts::k_optInBody));
        popup->SetConfirmButtonText(LocalisationExtension::LocaliseFramework(Texts::k_optInButton));
        popup->SetCancelButtonText(LocalisationExtension::LocaliseFramework(Texts::k_optOutButton));
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDecided.Add([this, alive, callback](bool confirmed) {
            if (alive.expired()) return;
            // The field and the store are set before the event, so listeners that call
            // PersonalisedAdsEnabled get the new answer; the callback comes last.
            m_personalisedAds = confirmed;
            DeviceStore::SetInt(k_keyAdOptIn, confirmed ? 1 : 0);
            DeviceStore::Save();
            OnPrivacyUpdated.Invoke();
            if (callback) callback();
        });
    }
}
