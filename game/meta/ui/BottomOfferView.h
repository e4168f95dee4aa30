#pragma once

#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/GameBehaviour.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class ConvertCurrencyView;

    // A strip at the bottom of a screen showing one offer: a pack for a
    // special vehicle not owned yet, the invitation, premium when it runs
    // low, a food conversion when food runs low, else the credits
    // conversion, each by an even chance in that order.
    class BottomOfferView : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(BottomOfferView, "Murro.BottomOfferView")

        static constexpr int32_t k_premiumThreshold = 30;
        static constexpr int32_t k_foodThreshold = 100;
        static constexpr const char* k_inviteEvent = "invite_bottom";

        void OnPremiumTapped();
        void OnMythicalTapped();
        void OnTinyTapped();
        void OnInviteTapped();
        void OnRewardedFood(const CoreFramework::CurrencyItem& item) { OnRewarded(item, "bottom_food"); }
        void OnRewardedCredits(const CoreFramework::CurrencyItem& item) { OnRewarded(item, "bottom_credits"); }
        // The offer shown, empty when none.
        std::string ShownOffer() const;

        bool m_offersEnabled = false;
        Platform::Handle<Platform::GameObject> m_premiumOffer;
        Platform::Handle<Platform::GameObject> m_inviteOffer;
        Platform::Handle<Platform::GameObject> m_mythicalOffer;
        Platform::Handle<Platform::GameObject> m_tinyOffer;
        Platform::Handle<ConvertCurrencyView> m_foodOffer;
        Platform::Handle<ConvertCurrencyView> m_creditsOffer;

    protected:
        void Initialise() override;
        void OnDestroy() override;

    private:
        void Show(Platform::GameObject* offer);
        void OnRewarded(const CoreFramework::CurrencyItem& item, const std::string& eventID);
        void LogTap(const std::string& eventID);

        std::string m_currentScene;
    };
}
