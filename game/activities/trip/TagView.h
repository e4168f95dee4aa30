#pragma once

#include "game/activities/trip/RescueView.h"

namespace Platform
{
    class Transform;
}

namespace Murro
{
    // The tag rescue's view: the crosshair at the camera's centre, the
    // projectile, the net and dart displays, the boosters and the offer of
    // premium darts with their prices.
    class TagView : public RescueView
    {
    public:
        PLATFORM_TYPE(TagView, "Murro.TagView")

        Platform::Event<> OnSlowRequested;
        Platform::Event<> OnExtraRequested;
        Platform::Event<> OnTagRequested;
        Platform::Event<> OnPremiumRequested;

        struct TagParts
        {
            Platform::UI::Label* premiumText = nullptr;
            Platform::UI::Label* extraCost = nullptr;
            Platform::UI::Label* extraAmount = nullptr;
            Platform::UI::Label* slowCost = nullptr;
            Platform::GameObject* premiumHolder = nullptr;
            Platform::GameObject* dartHolder = nullptr;
            Platform::GameObject* dart = nullptr;
            Platform::GameObject* netHolder = nullptr;
            Platform::GameObject* net = nullptr;
            Platform::GameObject* boostSlow = nullptr;
            Platform::GameObject* boostExtra = nullptr;
            Platform::GameObject* target = nullptr;
            Platform::GameObject* projectile = nullptr;
        };
        void SetTagParts(const TagParts& parts);

        // Nets, the dart offer and the extra nets show; darts hide.
        void SetFreeAmmo();
        // The reverse.
        void SetPremiumAmmo();
        void SetPremiumText(const std::string& text);
        void SetExtraCost(const std::string& text);
        void SetExtraAmount(const std::string& text);
        void SetSlowCost(const std::string& text);
        void ShowSlowButton();
        void HideSlowButton();
        // The slow and extra boosters and the dart offer (the base group stays).
        void HideBoosters() override;

        Platform::GameObject* Target() const { return m_target.Get(); }
        Platform::GameObject* Projectile() const { return m_projectile.Get(); }
        bool ShowsPremiumAmmo() const;
        bool ShowsSlowButton() const;

        void OnSlowPressed() { OnSlowRequested.Invoke(); }
        void OnExtraPressed() { OnExtraRequested.Invoke(); }
        void OnTagPressed() { OnTagRequested.Invoke(); }
        void OnPremiumPressed() { OnPremiumRequested.Invoke(); }

    private:
        static void SetActive(const Platform::Handle<Platform::GameObject>& object, bool active);
        static void SetLabel(const Platform::Handle<Platform::UI::Label>& label, const std::string& text);

        Platform::Handle<Platform::UI::Label> m_premiumText, m_extraCost, m_extraAmount, m_slowCost;
        Platform::Handle<Platform::GameObject> m_premiumHolder, m_dartHolder, m_dart, m_netHolder, m_net, m_boostSlow, m_boostExtra;
        Platform::Handle<Platform::GameObject> m_target, m_projectile;
    };
}
