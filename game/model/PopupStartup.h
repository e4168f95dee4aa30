#pragma once

#include "framework/ui/PopupView.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform
{
    class Animator;
    class Sprite;
}

namespace Platform::UI
{
    class Image;
    class RectTransform;
}

namespace Murro
{
    // The start-up's curtain: a popup over the whole screen with the game's
    // name and an entrance animal, which falls at start-up ("Intro") and
    // lifts over the park map once the connection is made ("IntroEnd"). The
    // lifting animation tells, at two timed events of its clip, when the
    // curtain starts to lift and when it is gone; the curtain's position
    // follows the animation's time. The player cannot close it.
    class PopupStartup : public CoreFramework::PopupView, public Platform::AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(PopupStartup, "Murro.PopupStartup")

        static constexpr const char* k_animationPath = "Animations/PopupStartup";
        static constexpr const char* k_animationIntro = "Intro";
        static constexpr const char* k_animationIntroEnd = "IntroEnd";
        // The states around them: up before "Intro", down after it, gone after "IntroEnd".
        static constexpr const char* k_stateOpen = "Open";
        static constexpr const char* k_stateClosed = "Closed";
        static constexpr const char* k_stateLifted = "Lifted";
        // The timed events of "IntroEnd".
        static constexpr const char* k_eventCurtainLifting = "OnCurtainLifting";
        static constexpr const char* k_eventCurtainLifted = "OnCurtainLifted";
        // The curtain's own picture, shown until an entrance animal is set.
        static constexpr const char* k_defaultAnimalPath = "Images/Startup/Emblem";
        static constexpr const char* k_framePath = "Images/Startup/Medallion";

        // The curtain starts to lift.
        Platform::Event<> CurtainLifting;
        // The curtain is gone.
        Platform::Event<> CurtainLifted;

        // The game's template ("Prefabs/Popups/PopupStartup"), or its layout under another id.
        static void RegisterTemplate(const std::string& popupID = CoreFramework::PopupIdentifiers::k_startup);

        PopupStartup();

        // Shows the picture on the curtain; none leaves the picture shown.
        void SetAnimal(std::shared_ptr<Platform::Sprite> animalSprite);
        // Plays "Intro"; the callback runs once its clip's length has passed.
        void PlayIntro(Platform::Action callback);
        // Subscribes the first two callbacks to CurtainLifting and
        // CurtainLifted (they stay subscribed), plays "IntroEnd" and runs the
        // last once its clip's length has passed.
        void PlayIntroEnd(Platform::Action callbackLifting, Platform::Action callbackLifted, Platform::Action callbackEnd);
        // Raised by the lifting animation's timed events.
        void OnCurtainLifting();
        void OnCurtainLifted();

        // The template's parts.
        void SetAnimator(Platform::Animator* animator);
        void SetAnimalImage(Platform::UI::Image* image);
        void SetCurtain(Platform::UI::RectTransform* curtain);
        Platform::UI::Image* AnimalImage() const { return m_animal.Get(); }
        Platform::Animator* Animator() const { return m_animator.Get(); }
        // How far the curtain is lifted: 0 down over the screen, 1 gone above it.
        float CurtainLift() const;

    protected:
        void InitialiseInternal() override;
        void LateUpdate() override;

    private:
        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_animal;
        Platform::Handle<Platform::UI::RectTransform> m_curtain;
    };
}
