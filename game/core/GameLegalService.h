#pragma once

#include "overlay/core/LegalService.h"

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    // The game's terms and consent popups: the privacy notice
    // ("GamePrivacyNotice", its texts its own) and the personalised-ads
    // question ("GameOptinAd"). Agreeing to new terms forgets a refusal of
    // personalised ads, so the question comes back; an acceptance stays.
    // Found as LegalService once registered. Main thread only.
    class GameLegalService : public DazudodarUvevoro::LegalService
    {
    public:
        PLATFORM_TYPE(GameLegalService, "Murro.GameLegalService")

        static constexpr const char* k_eventViewed = "gdpr_viewed";
        static constexpr const char* k_eventAgreed = "gdpr_agreed";

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void SpawnTermsPopup(Callback callback, bool updated) override;

    protected:
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;

    private:
        void OnTermsAgreed();
    };
}
