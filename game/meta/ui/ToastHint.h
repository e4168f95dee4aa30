#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform
{
    class Animator;
    class GameObject;
    class Sprite;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    // The short hint toast ("ToastHint", on the toast queue): it plays its
    // "Present" clip and, when the clip's time is up, dismisses itself
    // with "Dismiss". No tap needed. The caller sets the text.
    class ToastHint : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(ToastHint, "Murro.ToastHint")

        static constexpr const char* k_popupID = "ToastHint";
        static constexpr const char* k_imagePopupID = "ToastHintImage";
        static constexpr const char* k_animationPresent = "Present";
        static constexpr const char* k_animationDismiss = "Dismiss";
        static constexpr const char* k_animationPath = "Animations/Toast";

        // "ToastHint", and the same with a picture, "ToastHintImage".
        static void RegisterTemplates();
        // The plain toast's layout under another popup id.
        static void RegisterTemplate(const std::string& popupID);
        // A picture toast under another popup id.
        static void RegisterImageTemplate(const std::string& popupID);

        void EnableMultipleLines();
        void SetAnimator(Platform::Animator* animator);

    protected:
        Platform::Routine Presenting() override;
        Platform::Routine Dismissing() override;

        Platform::Handle<Platform::Animator> m_animator;
    };

    // The toast with a picture (a species, after a find).
    class ToastHintImage : public ToastHint
    {
    public:
        PLATFORM_TYPE(ToastHintImage, "Murro.ToastHintImage")

        void SetImage(std::shared_ptr<Platform::Sprite> sprite);
        void SetImageView(Platform::UI::Image* image);

    private:
        Platform::Handle<Platform::UI::Image> m_image;
    };

    // One reward slot (a day of the daily reward's calendar).
    class RewardView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(RewardView, "Murro.RewardView")

        // "+{amount}" and the currency's picture; none changes nothing.
        void SetReward(const CoreFramework::CurrencyItem* currencyItem);
        void SetRewardImage(std::shared_ptr<Platform::Sprite> sprite);
        void SetRewardDescription(const std::string& text);
        // Fires the trigger of that name.
        void SetState(const std::string& trigger);

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_rewardImage;
        Platform::Handle<Platform::UI::Label> m_rewardText;
        Platform::Handle<Platform::UI::Label> m_descriptionText;
    };

    // One pip of a progress row; the mythical mark, once shown, stays.
    class PipView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PipView, "Murro.PipView")

        static constexpr const char* k_appear = "Appear";

        void Appear();
        void SetEmpty();
        void SetComplete();
        void SetMythical();

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::GameObject> m_iconOn;
        Platform::Handle<Platform::GameObject> m_mythical;
    };
}
