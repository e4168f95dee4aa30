#pragma once

#include "framework/util/RangeFloat.h"
#include "game/world/characters/MoveModel.h"
#include "overlay/core/ui/FSMController.h"
#include "platform/core/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/physics/Physics2D.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class CharacterView;

    // Every figure that walks: it idles for a while, walks a few equal
    // steps in one direction, idles again; it turns away from what it bumps
    // into, is nudged free when it stands stuck on its walking axis, can be
    // sent to a point over a given time, and can celebrate. Subclasses add
    // states and override the state callbacks, which the construction
    // registers through the virtual operations (so the overrides count).
    //
    // Main thread only.
    class CharacterController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr float k_animSpeedMin = 0.5f;
        static constexpr float k_animSpeedMax = 2.5f;
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionMove = "Move";
        static constexpr const char* k_actionCelebrate = "Celebrate";
        static constexpr const char* k_actionMoveToTarget = "MoveToTarget";
        static constexpr const char* k_stateAppear = "Appear";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateMove = "Move";
        static constexpr const char* k_stateCelebrate = "Celebrate";
        static constexpr const char* k_stateMoveToTarget = "MoveToTarget";
        static constexpr const char* k_animationPath = "Animations/Character";
        // Seconds a character may stand still on a moving axis before it is nudged, and how far.
        static constexpr float k_nudgeTime = 0.5f;
        static constexpr float k_nudge = 0.05f;

        CharacterController(CoreFramework::LocalDirector* localDirector, CharacterView* view);

        // Only the animation plays faster or slower (0.5 to 2.5).
        void SetSpeed(float speed);
        // Faces left or right at even odds and stands there at once.
        void SetPosition(Platform::Vector3 position);
        void MoveToTarget(Platform::Vector3 target, float seconds);
        void TriggerIdle();
        void StartCelebrating();
        // A pending celebration is withdrawn.
        void StopCelebrating();

        CharacterView* GetCharacterView() const { return m_characterView.Get(); }
        MoveModel& GetMoveModel() { return *m_moveModel; }
        void SetMoveModel(std::unique_ptr<MoveModel> model) { m_moveModel = std::move(model); }
        // The name of the state whose callbacks run now (tests, the log).
        std::string CurrentStateName() const;

        CoreFramework::RangeFloat m_idleRange{2.0f, 5.0f};
        // The next entry to "Idle" walks off at once.
        bool m_startMoving = true;
        // False: the character never leaves "Idle" by itself.
        bool m_autoMove = true;
        float m_idleTimer = 0;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

        virtual void EnterStateIdle();
        virtual void UpdateStateIdle();
        virtual void ExitStateIdle() {}
        virtual void EnterStateMove();
        virtual void UpdateStateMove();
        virtual void OnStepped();
        virtual void OnCollision(const std::string& colliderName, const Platform::ContactPoint2D& contact);
        virtual void ExitStateMove();
        virtual void EnterStateMoveToTarget();
        virtual void UpdateStateMoveToTarget() {}
        virtual void ExitStateMoveToTarget();

        // Every frame of "Move" before anything else; true when it nudged.
        bool TryToNudge();
        Platform::Vector3 ViewPosition() const;

        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        Platform::Handle<CharacterView> m_characterView;
        std::unique_ptr<MoveModel> m_moveModel;
        // A subclass's pending timer (the keeper's cleaning walk); stopped on disposal.
        Platform::RoutineHandle m_routine;
        Platform::Tween m_moveTween;
        Platform::Vector3 m_lastPosition;
        float m_nudgeTimer = 0;
    };
}
