/*
 * Declares the screen side of the protect rescue, which holds no rules of its own. Input comes in
 * through the Pressed methods, each of which only raises the matching event, so whoever listens
 * decides whether a press counts. Output goes the other way, through the Show and Set methods,
 * which act on the parts handed over once in SetProtectParts.
 */
#pragma once

#include "game/activities/trip/RescueView.h"

namespace Platform
{
    class Animator;
}

namespace Murro
{
    // The protect rescue's view: the count of passed predators, the start,
    // pause, lane and offer buttons, the screen effect and camera
    // animations, and the two lines the predators cross.
    class ProtectView : public RescueView
    {
    public:
        PLATFORM_TYPE(ProtectView, "Murro.ProtectView")

        static constexpr const char* k_countFormat = "{0} / {1}";
        // State names inside the animators. Hurt and TryAgain go to the effect animator, Shake and
        // Idle to the camera animator, and None to both.
        static constexpr const char* k_animNone = "None";
        static constexpr const char* k_animHurt = "Hurt";
        static constexpr const char* k_animTryAgain = "TryAgain";
        static constexpr const char* k_animShake = "Shake";
        static constexpr const char* k_animIdle = "Idle";
        static constexpr const char* k_effectAnimationPath = "Animations/ProtectEffect";
        static constexpr const char* k_cameraAnimationPath = "Animations/ProtectCamera";

        // These events carry no arguments; a press raised while nobody is subscribed has no
        // effect.
        Platform::Event<> OnExtraRequested;
        Platform::Event<> OnLeftRequested;
        Platform::Event<> OnRightRequested;
        Platform::Event<> OnPauseRequested;
        Platform::Event<> OnStartRequested;

        // Plain pointers used only to pass the scene's objects in; SetProtectParts copies them
        // into handles, so the struct can be a temporary. A part left out stays null.
        struct ProtectParts
        {
            Platform::UI::Label* countText = nullptr;
            Platform::Animator* effectAnimator = nullptr;
            Platform::Animator* cameraAnimator = nullptr;
            Platform::GameObject* startButton = nullptr;
            Platform::GameObject* startingLine = nullptr;
            Platform::GameObject* finishLine = nullptr;
            Platform::UI::Label* extraCost = nullptr;
        };
        void SetProtectParts(const ProtectParts& parts);

        void SetCount(int count, int total);
        void ShowIdle();
        void ShowRescuing();
        // The hurt effect; the callback runs when it has played.
        void ShowHurt(Platform::Action callback);
        void ShowTryAgain();
        void ShowStartButton();
        void HideStartButton();
        bool ShowsStartButton() const;
        // The price of the restart with more lives, on its offer.
        void SetExtraCost(const std::string& text);
        // Null until SetProtectParts has supplied the label, as with the other part getters below,
        // so callers must check the result.
        Platform::UI::Label* ExtraCostText() const { return m_extraCost.Get(); }

        Platform::GameObject* StartingLine() const { return m_startingLine.Get(); }
        Platform::GameObject* FinishLine() const { return m_finishLine.Get(); }
        Platform::UI::Label* CountText() const { return m_countText.Get(); }

        void OnPausePressed() { OnPauseRequested.Invoke(); }
        void OnStartPressed() { OnStartRequested.Invoke(); }
        void OnExtraPressed() { OnExtraRequested.Invoke(); }
        void OnLeftPressed() { OnLeftRequested.Invoke(); }
        void OnRightPressed() { OnRightRequested.Invoke(); }

    private:
        // Shared by the Show methods, so that the check for a live, active animator sits in one
        // place.
        void Play(const Platform::Handle<Platform::Animator>& animator, const char* state);

        // Handles rather than owning pointers: the view refers to these objects but does not keep
        // them alive, and each use goes through Get and a null check.
        Platform::Handle<Platform::UI::Label> m_countText, m_extraCost;
        Platform::Handle<Platform::Animator> m_effectAnimator;
        Platform::Handle<Platform::Animator> m_cameraAnimator;
        Platform::Handle<Platform::GameObject> m_startButton;
        Platform::Handle<Platform::GameObject> m_startingLine;
        Platform::Handle<Platform::GameObject> m_finishLine;
    };
}
