/*
 * Declares the item that shows one achievement and reports when it is pressed. SetParts supplies
 * the widgets and has to come before Initialise, since widgets set later stay unfilled until the
 * next Initialise. SetProgress can then be called on its own to redraw the bar and percentage
 * after the model's counts have changed.
 */
#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/AchievementService.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class Button;
    class Image;
    class Label;
}

namespace CoreFramework
{
    class ImageDownloadComponent;
    class StateComponent;
}

namespace DazudodarUvevoro
{
    // One achievement of the list: its picture (the less progress, the more
    // of the effect "_EffectAmount" it is drawn with), name, description,
    // reward, progress bar and percentage, and the state "locked" or
    // "unlocked" whose looks the template gives.
    class AchievementItemView : public PageView
    {
    public:
        PLATFORM_TYPE(AchievementItemView, "DazudodarUvevoro.AchievementItemView")

        static constexpr const char* k_shaderEffectAmount = "_EffectAmount";
        // These two strings are passed to StateComponent::SetState, so the template's states must
        // carry exactly these names.
        static constexpr const char* k_stateLocked = "locked";
        static constexpr const char* k_stateUnlocked = "unlocked";
        static constexpr const char* k_percentageFormat = "{0}%";

        // Raised on a press with the item's model, provided one is set.
        Platform::Event<AchievementModelPtr> OnSelected;

        // The model is shared and not copied, so later changes to it are seen by SetProgress but
        // are not drawn by themselves.
        void Initialise(AchievementModelPtr model);
        void SetProgress();
        void OnAchievementSelected();

        // Any part may be null. Calling it again moves the click handler to the new button.
        void SetParts(CoreFramework::ImageDownloadComponent* picture, Platform::UI::Image* progressImage, Platform::UI::Label* progressText,
                      Platform::UI::Label* nameText, Platform::UI::Label* descriptionText, Platform::UI::Label* rewardText,
                      CoreFramework::StateComponent* stateComponent, Platform::UI::Button* button);
        const AchievementModelPtr& Model() const { return m_model; }
        Platform::UI::Image* ProgressImage() const;
        Platform::UI::Label* ProgressText() const;
        Platform::UI::Label* NameText() const;
        Platform::UI::Label* RewardText() const;
        CoreFramework::StateComponent* State() const;
        CoreFramework::ImageDownloadComponent* Picture() const;
        // The effect the picture is drawn with; -1 without a picture.
        float EffectAmount() const;

    protected:
        void OnDestroy() override;

    private:
        // Gives the picture a material of its own, with the effect amount taken from the model's
        // progress.
        void ApplyEffect();

        Platform::Handle<CoreFramework::ImageDownloadComponent> m_picture;
        Platform::Handle<Platform::UI::Image> m_progressImage;
        Platform::Handle<Platform::UI::Label> m_progressText;
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Label> m_descriptionText;
        Platform::Handle<Platform::UI::Label> m_rewardText;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<Platform::UI::Button> m_button;
        // Null until Initialise is given a model.
        AchievementModelPtr m_model;
    };
}
