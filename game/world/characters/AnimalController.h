#pragma once

#include "game/world/characters/CharacterController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class AnimalData;
    class AnimalView;

    // A walking animal: it calls when tapped (at most once in 1.5 s) and is
    // selected, turns happy and flips, sleeps and wakes, feeds, shows love
    // with calls now and then, and hops in time with its steps.
    class AnimalController : public CharacterController
    {
    public:
        static constexpr const char* k_moveAnim = "MoveJump";
        static constexpr const char* k_actionLove = "Love";
        static constexpr const char* k_actionHappy = "Happy";
        static constexpr const char* k_actionSleep = "Sleep";
        static constexpr const char* k_actionFeed = "Feed";
        static constexpr const char* k_actionFrontflip = "Frontflip";
        static constexpr const char* k_actionBackflip = "Backflip";
        static constexpr const char* k_stateHappy = "Happy";
        static constexpr const char* k_stateSleeping = "Sleeping";
        static constexpr const char* k_stateLove = "Love";
        static constexpr float k_loveTimer = 3.0f;
        static constexpr double k_audioTapSeconds = 1.5;
        static constexpr const char* k_eventBackflip = "backflip";
        static constexpr const char* k_animationPath = "Animations/Animal";

        // Every tap, with the tap's screen position.
        Platform::Event<AnimalController*, Platform::Vector2> OnAnimalSelected;
        Platform::Event<> HappyEvent;

        AnimalController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID);

        AnimalView* GetAnimalView() const;
        const std::shared_ptr<AnimalData>& GetAnimalData() const { return m_animalData; }
        const std::string& AnimalID() const { return m_animalID; }
        bool Mythical() const;
        bool IsSleeping() const { return m_sleeping; }

        void Select();
        void Unselect();
        void TriggerHappy() { HappyEvent.Invoke(); }
        // The current walk ends with the step under way.
        void ResetSteps();
        // Sets the hop to a point of its clip (0 to 1).
        void UpdateJump(float progress);
        void OnAnimalTapped(Platform::Vector2 position);

        virtual void TriggerFeed();
        virtual void TriggerSleep();
        virtual void WakeUp();
        virtual void TriggerLove(float seconds);
        virtual void TriggerAnimalShout();

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void EnterStateIdle() override;
        void ExitStateIdle() override;
        void EnterStateMove() override;
        void UpdateStateMove() override;
        void ExitStateMove() override;
        void UpdateStateMoveToTarget() override;
        virtual void UpdateStateSleeping() {}

        void PlaySound(const std::string& soundID) const;

        std::shared_ptr<AnimalData> m_animalData;
        std::string m_animalID;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        Platform::DateTime m_lastTapped = Platform::DateTime::MinValue();
        Platform::Tween m_jumpTween;
        float m_shoutTimer = 0;
        float m_loveTimer = 0;
        bool m_sleeping = false;

    private:
        void OnHappyWhileWalking();
        void OnHappyWhileHappy();
    };
}
