#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/AchievementService.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
    class UILayer;
}

namespace Platform::UI
{
    class RectTransform;
}

namespace DazudodarUvevoro
{
    class AchievementItemView;
    class CurrencyConversionPanel;
    class InfoButtonComponent;

    // The achievements page: the points panel over the scrolling list of the
    // shown achievements. The list's top comes down to make room for the
    // conversion part of the panel while it shows, and goes back up while
    // the conversion fades out.
    class AchievementsPageView : public PageView
    {
    public:
        PLATFORM_TYPE(AchievementsPageView, "DazudodarUvevoro.AchievementsPageView")

        static constexpr float k_anchorConversion = 0.675f;
        static constexpr float k_anchorNoConversion = 0.825f;
        static constexpr float k_tweenDuration = 1.0f;

        Platform::Event<AchievementModelPtr> OnAchievementPressed;
        Platform::Event<int32_t> OnPointsConverted;

        // The panel's look-ups and the conversion switch of the build
        // settings; the callback once the games catalogue has loaded.
        void Initialise(Platform::Action callback);
        // The count line, then one item per model in order, each named after
        // its achievement's id (the items already there are used again).
        void RefreshAchievements(const AchievementModels& models);
        void RefreshCurrency(int32_t currentAmount, Platform::Action callback);
        // The conversion shows when asked and there are points; the callback at once.
        void UpdateCurrency(bool showConversion, int32_t currentAmount, Platform::Action callback);
        AchievementItemView* CreateAchievementItem(const AchievementModelPtr& model);
        void OnConverted(int32_t amount);

        void SetParts(CurrencyConversionPanel* currencyPanel, Platform::GameObject* achievementsHolder,
                      Platform::UI::RectTransform* scrollableGroups, std::string itemTemplate, Platform::GameObject* conversionPanel,
                      Platform::UILayer* conversionPanelCanvasGroup, InfoButtonComponent* infoButton);
        CurrencyConversionPanel* Panel() const { return m_currencyPanel.Get(); }
        Platform::GameObject* ConversionPanel() const { return m_conversionPanel.Get(); }
        Platform::UI::RectTransform* ScrollableGroups() const;
        InfoButtonComponent* InfoButton() const { return m_infoButtonComponent.Get(); }
        std::vector<AchievementItemView*> Items() const;
        bool IsConversionEnabled() const { return m_conversionEnabled; }
        // The conversion shows or is on its way in.
        bool IsConversionShown() const { return m_conversionShown; }

    protected:
        void OnDestroy() override;

    private:
        void OnItemSelected(AchievementModelPtr model);

        Platform::Handle<CurrencyConversionPanel> m_currencyPanel;
        Platform::Handle<Platform::GameObject> m_achievementsHolder;
        Platform::Handle<Platform::UI::RectTransform> m_scrollableGroups;
        std::string m_itemTemplate;
        Platform::Handle<Platform::GameObject> m_conversionPanel;
        Platform::Handle<Platform::UILayer> m_conversionPanelCanvasGroup;
        Platform::Handle<InfoButtonComponent> m_infoButtonComponent;
        std::vector<Platform::Handle<AchievementItemView>> m_achievementItems;
        Platform::Tween m_anchorTween;
        Platform::Tween m_alphaTween;
        bool m_conversionEnabled = true;
        bool m_conversionShown = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
