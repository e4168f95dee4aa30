/*
 * Runs a character's idle, step-by-step walking and walk to a target as callbacks of a state
 * machine. Idle counts down and asks for a move; a move slides the view from the model's origin to
 * its destination and then asks for another step or for idle. Collisions and the nudge against
 * being stuck alter the model in the middle of a step. The move model is the shared state of these
 * parts, and the view is held by a handle that is checked before use, as it can vanish first.
 */
#include "game/world/characters/CharacterController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/util/TweenUtils.h"
#include "game/world/characters/CharacterView.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    CharacterController::CharacterController(CoreFramework::LocalDirector* localDirector, CharacterView* view)
        : FSMController(localDirector, view), m_characterView(view)
    {
        if (view) m_autoMove = view->AutoMove();
        // A random walk with default data is the starting model, so the methods below can use the
        // model without a null check. Whoever replaces it must keep it non-null.
        m_moveModel = std::make_unique<MoveRandomModel>();
        m_moveModel->Initialise(MoveData());
        m_audioService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
    }

    // Celebrating and appearing have names and actions but no callbacks here; a subclass that
    // needs them must register its own.
    void CharacterController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, [this] { UpdateStateIdle(); }, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateMove, [this] { EnterStateMove(); }, [this] { UpdateStateMove(); }, [this] { ExitStateMove(); });
        m_fsm.RegisterStateCallback(k_stateMoveToTarget, [this] { EnterStateMoveToTarget(); }, [this] { UpdateStateMoveToTarget(); },
                                    [this] { ExitStateMoveToTarget(); });
    }

    void CharacterController::OnDispose()
    {
        if (CharacterView* view = m_characterView.Get())
        {
            // Disposal may come in the middle of a move, before the exit callback has removed this
            // listener.
            view->OnCollision.Remove(this, &CharacterController::OnCollision);
            Platform::Object::Destroy(&view->GetGameObject());
        }
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        // The tween's completion callback holds a bare this, so it must not be left running after
        // disposal.
        CoreFramework::TweenUtils::Stop(m_moveTween, false);
    }

    // The machine knows its state only as a hash, so the known names are hashed and compared. A
    // state outside this list gives "?", and a hash of zero gives an empty text.
    std::string CharacterController::CurrentStateName() const
    {
        const int hash = m_fsm.GetCurrentStateHash();
        for (const char* name : {k_stateIdle, k_stateMove, k_stateMoveToTarget, k_stateCelebrate, k_stateAppear})
            if (Platform::Animator::StringToHash(name) == hash) return name;
        return hash ? "?" : "";
    }

    Platform::Vector3 CharacterController::ViewPosition() const
    {
        CharacterView* view = m_characterView.Get();
        // Without a view the position is the zero vector, which callers can't tell from a real
        // place at the origin.
        return view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3();
    }

    void CharacterController::SetSpeed(float speed)
    {
        if (CharacterView* view = m_characterView.Get()) view->SetAnimationSpeed(std::clamp(speed, k_animSpeedMin, k_animSpeedMax));
    }

    void CharacterController::SetPosition(Platform::Vector3 position)
    {
        CharacterView* view = m_characterView.Get();
        if (!view) return;
        view->SetDirection(Platform::Random::Range(0, 2) == 0 ? 1.0f : -1.0f);
        view->GetGameObject().GetTransform().SetPosition(position);
    }

    // The model is filled before the action runs, because entering the state reads both values.
    // The timer here means the length of the whole walk, whereas in the ordinary move state the
    // same field counts the time gone by.
    void CharacterController::MoveToTarget(Platform::Vector3 target, float seconds)
    {
        m_moveModel->m_destination = target;
        m_moveModel->m_moveTimer = seconds;
        m_fsm.ExecuteAction(k_actionMoveToTarget);
    }

    void CharacterController::TriggerIdle() { m_fsm.ExecuteAction(k_actionIdle); }
    void CharacterController::StartCelebrating() { m_fsm.ExecuteAction(k_actionCelebrate); }

    void CharacterController::StopCelebrating()
    {
        // The celebration request is withdrawn first, so that it can't compete with the idle
        // action.
        m_fsm.CancelAction(k_actionCelebrate);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    // --- Idle ---

    void CharacterController::EnterStateIdle()
    {
        m_idleTimer = m_idleRange.GetRandomValue();
        // A one-time flag: it is cleared before the move is asked for, so later visits to idle
        // wait out their timer.
        if (!m_startMoving) return;
        // A character that has just appeared walks off at once.
        m_startMoving = false;
        m_fsm.ExecuteAction(k_actionMove);
    }

    void CharacterController::UpdateStateIdle()
    {
        // Without automatic movement the timer stands still, and the character idles until some
        // other code gives it an action.
        if (!m_autoMove) return;
        m_idleTimer -= Platform::Time::DeltaTime();
        if (m_idleTimer <= 0) m_fsm.ExecuteAction(k_actionMove);
    }

    // --- Move ---

    void CharacterController::EnterStateMove()
    {
        // Collisions count only while walking; the exit callback removes the listener again.
        if (CharacterView* view = m_characterView.Get()) view->OnCollision.Add(this, &CharacterController::OnCollision);
        m_moveModel->SetStepOrigin(ViewPosition());
    }

    void CharacterController::UpdateStateMove()
    {
        if (TryToNudge()) return;
        CharacterView* view = m_characterView.Get();
        if (!view) return;
        MoveModel& model = *m_moveModel;
        // Read before this frame's time is added, and the same value decides below whether the
        // step is over. The view has therefore been sent to the end of the step before the next
        // one begins.
        const float progress = model.GetProgress();
        model.m_moveTimer += Platform::Time::DeltaTime();
        view->SetDirection(model.m_direction.x);
        // The position is worked out from the two ends, not added up frame by frame. From (0, 0)
        // to (2, 1) at progress 0.25 it is (0.5, 0.25). This is why a collision has to move both
        // ends to turn the step.
        const Platform::Vector3 at = model.m_origin + (model.m_destination - model.m_origin) * progress;
        view->MoveTo({at.x, at.y});
        if (progress >= 1.0f) OnStepped();
    }

    // With 3 steps left the count falls to 2 and another move is asked for; with 1 left it falls
    // to 0 and the character idles.
    void CharacterController::OnStepped()
    {
        --m_moveModel->m_steps;
        m_fsm.ExecuteAction(m_moveModel->m_steps <= 0 ? k_actionIdle : k_actionMove);
    }

    void CharacterController::ExitStateMove()
    {
        if (CharacterView* view = m_characterView.Get()) view->OnCollision.Remove(this, &CharacterController::OnCollision);
    }

    // Watches for a character that is heading along an axis but whose position there has not
    // changed since the last frame. Once that has lasted longer than k_nudgeTime, it turns that
    // direction round and shifts the view a little that way. True means the view was dealt with,
    // so the caller skips its own movement for this frame.
    bool CharacterController::TryToNudge()
    {
        const Platform::Vector3 position = ViewPosition();
        MoveModel& model = *m_moveModel;
        auto remember = [&] { m_lastPosition = position; };
        // A step without length is meant to stand still, so it must not count as being stuck.
        if (model.m_moveData.m_stepDistance <= 0)
        {
            m_nudgeTimer = 0;
            remember();
            return false;
        }
        // Compared exactly: an axis the physics held keeps its value.
        bool stuckX = model.m_direction.x != 0 && position.x == m_lastPosition.x;
        // One axis is handled at a time, and x goes first: y is looked at only when x is not
        // stuck.
        bool stuckY = !stuckX && model.m_direction.y != 0 && position.y == m_lastPosition.y;
        if (!stuckX && !stuckY)
        {
            m_nudgeTimer = 0;
            remember();
            return false;
        }
        m_nudgeTimer += Platform::Time::DeltaTime();
        if (m_nudgeTimer <= k_nudgeTime)
        {
            // The position is stored on each way out, so the comparison is between neighbouring
            // frames.
            remember();
            return false;
        }
        m_nudgeTimer = 0;
        if (stuckX) model.m_direction.x = -model.m_direction.x;
        else model.m_direction.y = -model.m_direction.y;
        if (CharacterView* view = m_characterView.Get())
        {
            view->SetDirection(model.m_direction.x);
            const Platform::Vector3 nudged = position + model.m_direction * k_nudge;
            view->MoveTo({nudged.x, nudged.y});
        }
        remember();
        return true;
    }

    // Bounces the current step off what was hit by mirroring both its ends, so the progress made
    // so far still fits. Going from (0, 0) to (4, 2) and hitting a side wall at (1, 0.5), the way
    // left (3, 1.5) becomes (-3, 1.5) and the new end is (-2, 2). The way travelled (1, 0.5)
    // becomes (-1, 0.5) and the new start is (2, 0). At the same progress of 0.25 the new line
    // still passes through (1, 0.5), so the character does not jump.
    void CharacterController::OnCollision(const std::string&, const Platform::ContactPoint2D& contact)
    {
        MoveModel& model = *m_moveModel;
        const Platform::Vector3 position = ViewPosition();
        Platform::Vector3 travelled = position - model.m_origin;
        Platform::Vector3 left = model.m_destination - position;
        bool mirrored = false;
        // The step is mirrored about where the character stands, on each axis it hit.
        if (contact.normal.x != 0)
        {
            model.m_direction.x = -model.m_direction.x;
            travelled.x = -travelled.x;
            left.x = -left.x;
            mirrored = true;
        }
        if (contact.normal.y != 0)
        {
            model.m_direction.y = -model.m_direction.y;
            travelled.y = -travelled.y;
            left.y = -left.y;
            mirrored = true;
        }
        if (!mirrored) return;
        model.m_destination = position + left;
        model.m_origin = position - travelled;
    }

    // --- MoveToTarget ---

    void CharacterController::EnterStateMoveToTarget()
    {
        // Move and idle requests left from before are withdrawn, so they don't take the character
        // off its way to the target.
        m_fsm.CancelAction(k_actionMove);
        m_fsm.CancelAction(k_actionIdle);
        CharacterView* view = m_characterView.Get();
        if (!view) return;
        MoveModel& model = *m_moveModel;
        model.m_origin = ViewPosition();
        view->SetDirection(model.m_destination.x - model.m_origin.x);
        // Copied for the tween, so later changes to the model do not bend a walk that is under
        // way.
        const Platform::Vector3 origin = model.m_origin, destination = model.m_destination;
        Platform::Handle<CharacterView> target(view);
        // One tween at a time may move the view; a new target replaces the walk in progress.
        CoreFramework::TweenUtils::Stop(m_moveTween, false);
        m_moveTween = Platform::Tweens::FromTo<float>(0.0f, 1.0f, model.m_moveTimer,
                                                      [target, origin, destination](float progress) {
                                                          if (CharacterView* live = target.Get())
                                                          {
                                                              const Platform::Vector3 at = origin + (destination - origin) * progress;
                                                              live->MoveTo({at.x, at.y});
                                                          }
                                                      })
                          .SetEase(Platform::Ease::Linear)
                          .SetTarget(view)
                          .OnComplete([this] { m_fsm.ExecuteAction(k_actionIdle); });
    }

    // Leaving early, for instance to celebrate, must end the tween, or it would go on moving the
    // view and ask for idle when it finished.
    void CharacterController::ExitStateMoveToTarget() { CoreFramework::TweenUtils::Stop(m_moveTween, false); }
}
