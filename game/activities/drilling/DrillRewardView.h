#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>
#include <vector>

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class PipView;
    class SampleItemView;

    // The drilling site's reward popup ("DrillReward"): one species' samples
    // on a DNA card counting up to their new total, or one currency with its
    // picture, and a pip for every reward of the collect, the ones shown so
    // far marked.
    class DrillRewardView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(DrillRewardView, "Murro.DrillRewardView")

        static constexpr const char* k_popupID = "DrillReward";
        static constexpr const char* k_amountFormat = "+{0}";
        static constexpr const char* k_keyHeader = "DrillRewardHeader";
        static constexpr float k_progressTime = 1.0f;

        // The template, built in code, under "Prefabs/Popups/DrillReward".
        static void RegisterTemplate();

        // Raised once the popup has appeared.
        Platform::Event<> OnPopupShown;

        void InitialiseSample(const std::string& animalID, int32_t reward);
        void InitialiseCurrency(const CoreFramework::CurrencyItem& currencyItem);
        void SetBackingType(const std::string& type);
        void SetRewardIndex(int index, int total);
        void TweenProgress(int32_t current, int32_t target);
        void OnAppeared() { OnPopupShown.Invoke(); }

        SampleItemView* SampleCard() const { return m_sampleItem.Get(); }
        std::string NameText() const;
        std::string AmountText() const;
        std::vector<PipView*> Pips() const;
        bool IsCounting() const { return m_progressTween.IsActive(); }

        struct Parts
        {
            Platform::UI::Image* backing = nullptr;
            SampleItemView* sampleItem = nullptr;
            Platform::UI::Label* nameText = nullptr;
            Platform::UI::Image* iconImage = nullptr;
            Platform::UI::Label* amountText = nullptr;
            Platform::GameObject* pipHolder = nullptr;
        };
        void SetParts(const Parts& parts);

    protected:
        void OnDismissedInternal() override;
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Image> m_backing;
        Platform::Handle<SampleItemView> m_sampleItem;
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Image> m_iconImage;
        Platform::Handle<Platform::UI::Label> m_amountText;
        Platform::Handle<Platform::GameObject> m_pipHolder;
        Platform::Tween m_progressTween;
    };
}
