#pragma once

#include "framework/ui/PopupView.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

#include <string>

namespace Platform
{
    class Animator;
}

namespace CoreFramework
{
    class ImageDownloadComponent;
}

namespace DazudodarUvevoro
{
    class AchievementData;

    // The toast that announces an unlocked achievement: its picture, name,
    // description and points. It plays "Present", stays for its displayed
    // time of game time and dismisses itself with "Dismiss"; the back key
    // does not reach it.
    class ToastAchievement : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(ToastAchievement, "DazudodarUvevoro.ToastAchievement")

        static constexpr const char* k_animationPresent = "Present";
        static constexpr const char* k_animationDismiss = "Dismiss";
        static constexpr const char* k_pointsTextFormat = "+{0} AP";
        static constexpr const char* k_animationPath = "Animations/Toast";

        // The toast's template under "Prefabs/Popups/" + id.
        static void RegisterTemplate(const std::string& popupID);

        using PopupView::Initialise;
        // Shows the definition: its picture, name, description and points.
        void Initialise(const AchievementData& definition);

        void SetPicture(CoreFramework::ImageDownloadComponent* picture);
        void SetPointsLabel(Platform::UI::Label* label);
        Platform::UI::Label* PointsLabel() const;
        CoreFramework::ImageDownloadComponent* Picture() const;

        // Seconds of game time the toast stays once presented.
        float m_displayedTime = 2.0f;

    protected:
        void Awake() override;
        void OnDestoy() override;
        Platform::Routine Presenting() override;
        Platform::Routine Dismissing() override;
        void InitialiseInternal() override;

    private:
        void OnPresented(CoreFramework::PopupView* view);
        Platform::Routine Play(const char* animation, bool presenting);

        Platform::Handle<CoreFramework::ImageDownloadComponent> m_picture;
        Platform::Handle<Platform::UI::Label> m_achievementPoints;
        Platform::Handle<Platform::Animator> m_toastAnimator;
        Platform::RoutineHandle m_displayWait;
        Platform::Tween m_fade;
    };
}
