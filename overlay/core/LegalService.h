#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class VersionControlService;

    // Makes the player accept the current legal terms once per terms version,
    // and asks once for consent to personalised ads; both answers are kept
    // in the device store. The game derives its own legal service with its
    // own popups, found under this class.
    //
    // Main thread only.
    class LegalService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(LegalService, "DazudodarUvevoro.LegalService")

        using Callback = std::function<void()>;

        static constexpr const char* k_keyCurrentTermsAgreed = "CurrentTermsAgreed";
        static constexpr const char* k_keyAdOptIn = "AdOptIn";
        static constexpr int k_undefinedVersion = -1;

        // Raised after the player answered the consent popup.
        Platform::Event<> OnPrivacyUpdated;

        LegalService();
        ~LegalService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<LegalService>(); }

        // --- overridable, in slot order ---
        // Makes sure the current terms are accepted, then calls back.
        virtual void CheckTerms(Callback callback);
        // Makes sure the consent question was answered when ads exist, then calls back.
        virtual void CheckAdOptIn(Callback callback);
        // The terms popup; `updated` shows the texts of changed terms.
        virtual void SpawnTermsPopup(Callback callback, bool updated);
        virtual void SpawnOptInPopup(Callback callback);

        bool PersonalisedAdsEnabled() const { return m_personalisedAds; }
        int TermsVersion() const { return m_termsVersion; }

    protected:
        CoreFramework::PopupService* m_popupService = nullptr;
        VersionControlService* m_versionControlService = nullptr;
        std::string m_popupTerms;
        std::string m_popupOptin;
        int m_termsVersion = 0;
        bool m_personalisedAds = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
