/*
 * Adds an animal's moods, sounds and hop to the walking character of the base class. Callers'
 * triggers become state machine actions, most of them refused while m_sleeping is set. HappyEvent
 * means different things by state: Idle, the walk and Happy each subscribe their own handler on
 * entry and remove it on exit, so the first trigger makes the animal happy and another one while
 * happy makes it flip. The hop is not played by time but posed each frame from the progress of the
 * walk.
 */
#include "game/world/characters/AnimalController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/TweenUtils.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/world/characters/AnimalView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <cmath>

namespace Murro
{
    AnimalController::AnimalController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID)
        : CharacterController(localDirector, view), m_animalID(animalID)
    {
        if (view)
        {
            // The hop is set to the step's progress by code, never played by time.
            if (Platform::Animator* hop = view->MoveAnimator()) hop->SetSpeed(0);
            view->OnTouchRequested.Add(this, &AnimalController::OnAnimalTapped);
        }
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        if (auto* animals = CoreFramework::GlobalDirector::FindService<AnimalService>()) m_animalData = animals->GetAnimalData(animalID);
        // With no service or no data for this ID the animal keeps its default scale and an
        // uninitialised move model, and later uses of m_animalData check for null.
        if (!m_animalData) return;
        if (view) view->SetScale(m_animalData->m_scale);
        m_moveModel->Initialise(m_animalData->m_moveData);
    }

    void AnimalController::OnConstructed()
    {
        CharacterController::OnConstructed();
        m_fsm.RegisterStateCallback(
            k_stateHappy, [this] { HappyEvent.Add(this, &AnimalController::OnHappyWhileHappy); }, nullptr,
            [this] { HappyEvent.Remove(this, &AnimalController::OnHappyWhileHappy); });
        // The flag follows the state, so the triggers can test it without asking the state
        // machine.
        m_fsm.RegisterStateCallback(
            k_stateSleeping, [this] { m_sleeping = true; }, [this] { UpdateStateSleeping(); }, [this] { m_sleeping = false; });
        m_fsm.RegisterStateCallback(
            k_stateLove, nullptr,
            [this] {
                const float delta = Platform::Time::DeltaTime();
                m_shoutTimer -= delta;
                // The first call comes at the random time set by TriggerLove, later ones every
                // k_loveTimer seconds. For 5 seconds of love with a first call at 1, the next
                // comes at about 4 and the state ends at about 5.
                if (m_shoutTimer <= 0)
                {
                    m_shoutTimer = k_loveTimer;
                    TriggerAnimalShout();
                }
                m_loveTimer -= delta;
                if (m_loveTimer <= 0) m_fsm.ExecuteAction(k_actionIdle);
            },
            [this] { m_loveTimer = 0; });
    }

    void AnimalController::OnDispose()
    {
        CoreFramework::TweenUtils::Stop(m_jumpTween, false);
        // Drops whichever happy handler the current state had subscribed, as disposal may come in
        // any of them.
        HappyEvent.RemoveTarget(this);
        if (CharacterView* view = m_characterView.Get()) view->OnTouchRequested.Remove(this, &AnimalController::OnAnimalTapped);
        CharacterController::OnDispose();
    }

    // The cast is unchecked and holds because the constructor accepts only an AnimalView; a null
    // view stays null.
    AnimalView* AnimalController::GetAnimalView() const { return static_cast<AnimalView*>(m_characterView.Get()); }

    bool AnimalController::Mythical() const { return m_animalData && m_animalData->m_mythical; }

    void AnimalController::Select()
    {
        if (AnimalView* view = GetAnimalView())
            if (Platform::GameObject* mark = view->SelectionHolder()) mark->SetActive(true);
    }

    void AnimalController::Unselect()
    {
        if (AnimalView* view = GetAnimalView())
            if (Platform::GameObject* mark = view->SelectionHolder()) mark->SetActive(false);
    }

    void AnimalController::ResetSteps() { m_moveModel->m_steps = 0; }

    void AnimalController::UpdateJump(float progress)
    {
        AnimalView* view = GetAnimalView();
        // The animator's speed is 0, so the clip stays at this point until the next call.
        if (Platform::Animator* hop = view ? view->MoveAnimator() : nullptr) hop->Play(k_moveAnim, progress);
    }

    void AnimalController::PlaySound(const std::string& soundID) const
    {
        if (m_audioService && !soundID.empty()) m_audioService->PlaySFX(soundID);
    }

    void AnimalController::OnAnimalTapped(Platform::Vector2 position)
    {
        const Platform::DateTime now = Platform::Time::Now();
        // Only the sound is held back, not the selection below. The time is stored only when a
        // sound is due, so fast tapping cannot postpone it: taps at 0, 1 and 1.6 seconds sound at
        // 0 and 1.6.
        if (m_lastTapped + Platform::TimeSpan::FromSeconds(k_audioTapSeconds) < now)
        {
            m_lastTapped = now;
            if (m_sleeping) PlaySound(DazudodarUvevoro::AudioIdentifiers::k_sfxSleepy);
            else TriggerAnimalShout();
        }
        OnAnimalSelected.Invoke(this, position);
    }

    void AnimalController::TriggerAnimalShout()
    {
        if (m_animalData) PlaySound(m_animalData->m_sfxPath);
    }

    void AnimalController::TriggerFeed()
    {
        if (!m_sleeping) m_fsm.ExecuteAction(k_actionFeed);
    }

    void AnimalController::TriggerSleep()
    {
        if (!m_sleeping) m_fsm.ExecuteAction(k_actionSleep);
    }

    void AnimalController::WakeUp()
    {
        if (!m_sleeping) return;
        // Cleared before the action, so that anything run by the transition already sees the
        // animal awake.
        m_sleeping = false;
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void AnimalController::TriggerLove(float seconds)
    {
        if (m_sleeping) return;
        // Both timers must be set before the action, since the Love state's update counts them
        // down and ends at zero.
        m_loveTimer = seconds;
        m_shoutTimer = Platform::Random::Range(0.0f, seconds);
        m_fsm.ExecuteAction(k_actionLove);
    }

    void AnimalController::OnHappyWhileWalking() { m_fsm.ExecuteAction(k_actionHappy); }

    void AnimalController::OnHappyWhileHappy()
    {
        if (m_metricsService) m_metricsService->LogEvent(k_eventBackflip);
        CharacterView* view = m_characterView.Get();
        Platform::GameObject* holder = view ? view->ViewHolder() : nullptr;
        // A positive x scale counts as facing left, and so does a missing holder; the facing picks
        // the flip.
        const bool facingLeft = holder ? holder->GetTransform().LocalScale().x > 0 : true;
        m_fsm.ExecuteAction(facingLeft ? k_actionBackflip : k_actionFrontflip);
    }

    void AnimalController::EnterStateIdle()
    {
        CharacterController::EnterStateIdle();
        HappyEvent.Add(this, &AnimalController::OnHappyWhileWalking);
    }

    void AnimalController::ExitStateIdle() { HappyEvent.Remove(this, &AnimalController::OnHappyWhileWalking); }

    void AnimalController::EnterStateMove()
    {
        CharacterController::EnterStateMove();
        HappyEvent.Add(this, &AnimalController::OnHappyWhileWalking);
    }

    void AnimalController::UpdateStateMove()
    {
        // Posed before the base update: should that leave the state, the reset in ExitStateMove is
        // not overwritten.
        UpdateJump(m_moveModel->GetProgress());
        CharacterController::UpdateStateMove();
    }

    void AnimalController::ExitStateMove()
    {
        // Back to the clip's start, or the animal would stay frozen in mid-hop.
        UpdateJump(0);
        HappyEvent.Remove(this, &AnimalController::OnHappyWhileWalking);
        CharacterController::ExitStateMove();
    }

    void AnimalController::UpdateStateMoveToTarget()
    {
        // One hop per world unit left to go.
        const float distance = (m_moveModel->m_destination - ViewPosition()).Magnitude();
        // The fraction of the distance left is the clip position: 2.3 units give 0.3, and 1.9 give
        // 0.9.
        UpdateJump(std::fmod(distance, 1.0f));
    }
}
