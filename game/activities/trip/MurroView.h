#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Image;
        class Label;
        class Slider;
    }
}

namespace Murro
{
    // The estimate's view: the slider with its number, the lives, the
    // boosters with their prices, the species icons, the try-again line,
    // the scan that follows each estimate and the finish screen. Its
    // buttons only raise its events; the finish screen's animation raises
    // the reward request ("OnTriggerReward").
    class MurroView : public DazudodarUvevoro::SceneFSMView, public Platform::AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(MurroView, "Murro.MurroView")

        static constexpr const char* k_animationPath = "Animations/Murro";
        static constexpr float k_scanSeconds = 1.5f;

        Platform::Event<> OnRetryRequested;
        Platform::Event<> OnRestartRequested;
        Platform::Event<> OnSlowRequested;
        Platform::Event<> OnExtraRequested;
        Platform::Event<> OnRewardRequested;
        Platform::Event<> OnInfoRequested;
        Platform::Event<> OnMurroRequested;
        Platform::Event<int> OnNumberChanged;

        struct Parts
        {
            Platform::GameObject* moodlightHolder = nullptr;
            Platform::UI::Label* murroText = nullptr;
            Platform::UI::Label* tryAgainText = nullptr;
            Platform::UI::Label* bestMurroText = nullptr;
            Platform::UI::Label* targetText = nullptr;
            Platform::UI::Label* rewardText = nullptr;
            Platform::UI::Label* scanText = nullptr;
            Platform::UI::Label* retryText = nullptr;
            Platform::UI::Label* livesText = nullptr;
            Platform::UI::Label* extraCost = nullptr;
            Platform::UI::Label* extraAmount = nullptr;
            Platform::UI::Label* slowCost = nullptr;
            Platform::GameObject* boostSlow = nullptr;
            Platform::GameObject* restartButton = nullptr;
            Platform::UI::Slider* numberSlider = nullptr;
            Platform::GameObject* objectsHolder = nullptr;
            Platform::GameObject* finishHolder = nullptr;
            Platform::GameObject* findHolder = nullptr;
            Platform::UI::Image* scanEffect = nullptr;
        };

        MurroView();
        void SetParts(const Parts& parts);

        void SetLives(int lives);
        // The slider at the number (its change event follows when it moved) and the label.
        void SetNumber(int number);
        void UpdateSliderDisplay(int value);
        void SetMinFound(int number);
        void SetMaxFound(int number);
        // The slider's value as the whole number the player sees.
        int Number() const;
        void SetExtraCost(const std::string& text);
        void SetExtraAmount(const std::string& text);
        void SetSlowCost(const std::string& text);
        void SetRetryText(const std::string& text);
        void SetTryAgainText(const std::string& text);
        void SetEndGameText(const std::string& bestMurroText, const std::string& targetText, const std::string& rewardText);
        void HideSlowButton();
        // Once food is banked a finished estimate cannot be replayed for free.
        void HideRestartButton();
        // The scan: 1.5 s of progress on the scan line and effect, then the callback.
        void ShowScanLine(Platform::Action callback);
        float ScanProgress() const { return m_scanProgress; }

        Platform::GameObject* MoodlightHolder() const { return m_moodlightHolder.Get(); }
        Platform::GameObject* ObjectsHolder() const { return m_objectsHolder.Get(); }
        Platform::GameObject* FindHolder() const { return m_findHolder.Get(); }
        Platform::GameObject* FinishHolder() const { return m_finishHolder.Get(); }
        Platform::GameObject* RewardHolder() const;
        Platform::GameObject* LivesHolder() const;
        Platform::GameObject* SlowButton() const { return m_boostSlow.Get(); }
        Platform::GameObject* RestartButton() const { return m_restartButton.Get(); }
        Platform::UI::Slider* NumberSlider() const { return m_numberSlider.Get(); }
        Platform::UI::Image* ScanEffect() const { return m_scanEffect.Get(); }

        void OnRestartPressed() { OnRestartRequested.Invoke(); }
        void OnSlowPressed() { OnSlowRequested.Invoke(); }
        void OnExtraPressed() { OnExtraRequested.Invoke(); }
        void OnRetryPressed() { OnRetryRequested.Invoke(); }
        void OnInfoPressed() { OnInfoRequested.Invoke(); }
        void OnMurroPressed() { OnMurroRequested.Invoke(); }
        void OnTriggerReward() { OnRewardRequested.Invoke(); }
        // The slider's change: truncated to a whole number.
        void OnNumberPressed(float number);

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        static void SetLabel(const Platform::Handle<Platform::UI::Label>& label, const std::string& text);

        Platform::Handle<Platform::GameObject> m_moodlightHolder;
        Platform::Handle<Platform::UI::Label> m_murroText, m_tryAgainText, m_bestMurroText, m_targetText, m_rewardText, m_scanText, m_retryText,
            m_livesText, m_extraCost, m_extraAmount, m_slowCost;
        Platform::Handle<Platform::GameObject> m_boostSlow;
        Platform::Handle<Platform::GameObject> m_restartButton;
        Platform::Handle<Platform::UI::Slider> m_numberSlider;
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<Platform::GameObject> m_finishHolder;
        Platform::Handle<Platform::GameObject> m_findHolder;
        Platform::Handle<Platform::UI::Image> m_scanEffect;
        Platform::Tween m_scanTween;
        float m_scanProgress = 0;
    };
}
