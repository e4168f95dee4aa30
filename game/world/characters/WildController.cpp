/*
 * Moves the field-trip animals in walks that alternate between a low and a high set of movement
 * data. Entering the move state lets MoveRange swap the data if the last walk ran out; after a
 * step, OnStepped counts it and asks for the move action again, which closes the loop. The wild
 * animal keeps that loop going until love stops it, while the predator's state has no update and
 * advances only through UpdateMovement. SetMoveRangeData belongs before the first move state,
 * because InitMove copies whatever the range then holds.
 */
#include "game/world/characters/WildController.h"

#include "game/model/AnimalData.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/MoveModel.h"
#include "platform/core/Random.h"

namespace Murro
{
    namespace
    {
        // Scales the direction to length 1: (1, 1, 0) has length 1.41 and becomes about (0.71,
        // 0.71, 0). A zero direction stays as it is, since it has no length to divide by.
        void Normalise(MoveModel& model)
        {
            const float length = model.m_direction.Magnitude();
            if (length > 0) model.m_direction = model.m_direction * (1.0f / length);
        }
    }

    void MoveRange::InitMove(MoveModel& model)
    {
        if (!m_changeSpeed) return;
        m_changeSpeed = false;
        // The null start counts like low, so the picks run high, low, high. The pointer aims at
        // this object's own members, so new range data reaches the model only at the next switch.
        m_moveCurrent = m_moveCurrent == nullptr || m_moveCurrent == &m_moveLow ? &m_moveHigh : &m_moveLow;
        model.m_moveData = *m_moveCurrent;
        model.m_steps = m_moveCurrent->m_stepAmount.GetRandomValue();
    }

    void MoveRange::FirstStep(MoveModel& model)
    {
        if (!m_firstStep) return;
        m_firstStep = false;
        // Reads the step time from the model, so InitMove must have run first. With a step time of
        // 2 the timer starts between 0 and 2, which keeps animals made together out of step.
        model.m_moveTimer = Platform::Random::Range(0.0f, model.m_moveData.m_stepTime);
    }

    void MoveRange::Stepped(MoveModel& model)
    {
        --model.m_steps;
        if (model.m_steps <= 0) m_changeSpeed = true;
    }

    // --- Wild ---

    WildController::WildController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID)
        : AnimalController(localDirector, view, animalID)
    {
        SetMoveBehaviour(AnimalFactory::CreateMoveModel(Platform::Random::Range(0, 2) == 0 ? "Linear" : "Diagonal"));
    }

    void WildController::SetMoveBehaviour(std::unique_ptr<MoveModel> moveModel)
    {
        if (!moveModel) return;
        moveModel->Initialise(m_animalData ? m_animalData->m_moveData : MoveData());
        moveModel->ChooseDirection();
        // Has to follow ChooseDirection, which sets the direction to be scaled.
        Normalise(*moveModel);
        SetMoveModel(std::move(moveModel));
    }

    void WildController::ShowOddity(bool show)
    {
        m_odd = show;
        if (AnimalView* view = GetAnimalView()) show ? view->ShowOddity() : view->HideOddity();
    }

    void WildController::SetMoveRangeData(const MoveData& moveLow, const MoveData& moveHigh)
    {
        m_range.m_moveLow = moveLow;
        m_range.m_moveHigh = moveHigh;
    }

    void WildController::EnterStateIdle()
    {
        // The base walks off at once and clears the flag; it stays set, so
        // that a wild animal never rests by itself (love clears it).
        const bool moving = m_startMoving;
        AnimalController::EnterStateIdle();
        m_startMoving = moving;
    }

    void WildController::EnterStateMove()
    {
        // The data is switched before the base enters the state, and FirstStep comes last so that
        // its random timer is the value that remains.
        m_range.InitMove(*m_moveModel);
        AnimalController::EnterStateMove();
        m_range.FirstStep(*m_moveModel);
    }

    void WildController::OnStepped()
    {
        // Counted before the action is requested, so that the next EnterStateMove already finds
        // m_changeSpeed set when the walk has run out.
        m_range.Stepped(*m_moveModel);
        m_fsm.ExecuteAction(k_actionMove);
    }

    void WildController::TriggerLove(float seconds)
    {
        // EnterStateIdle restores whatever value this flag had, so once cleared here it stays
        // cleared through later idle states. The pending move and idle actions are cancelled so
        // that neither interrupts the love state.
        m_startMoving = false;
        m_fsm.CancelAction(k_actionMove);
        m_fsm.CancelAction(k_actionIdle);
        m_loveTimer = seconds;
        m_shoutTimer = Platform::Random::Range(0.0f, seconds);
        m_fsm.ExecuteAction(k_actionLove);
    }

    // --- Predator ---

    PredatorController::PredatorController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID)
        : AnimalController(localDirector, view, animalID)
    {
        auto lane = std::make_unique<MoveLinearModel>();
        lane->m_horizontal = false;
        lane->m_change = false;
        SetMoveBehaviour(std::move(lane));
        // Set after SetMoveBehaviour has handed the model over; it is already of length 1.
        m_moveModel->m_direction = {0, -1, 0};
    }

    void PredatorController::OnConstructed()
    {
        AnimalController::OnConstructed();
        // No walking of its own: the activity steps it.
        m_fsm.OverrideStateCallback(k_stateMove, [this] { EnterStateMove(); }, nullptr, [this] { ExitStateMove(); });
    }

    void PredatorController::SetMoveBehaviour(std::unique_ptr<MoveModel> moveModel)
    {
        if (!moveModel) return;
        moveModel->Initialise(m_animalData ? m_animalData->m_moveData : MoveData());
        // No direction is drawn here, unlike for the wild animal: the model keeps the one its
        // caller gave it.
        Normalise(*moveModel);
        SetMoveModel(std::move(moveModel));
    }

    void PredatorController::SetMoveRangeData(const MoveData& moveLow, const MoveData& moveHigh)
    {
        m_range.m_moveLow = moveLow;
        m_range.m_moveHigh = moveHigh;
    }

    void PredatorController::UpdateMovement() { AnimalController::UpdateStateMove(); }

    void PredatorController::EnterStateIdle()
    {
        AnimalController::EnterStateIdle();
        m_fsm.ExecuteAction(k_actionMove);
    }

    void PredatorController::EnterStateMove()
    {
        m_range.InitMove(*m_moveModel);
        // Paired with the removal in ExitStateMove, so that contacts outside the walk are not
        // reported.
        if (CharacterView* view = m_characterView.Get()) view->OnTriggered.Add(this, &PredatorController::OnTriggered);
        AnimalController::EnterStateMove();
        m_range.FirstStep(*m_moveModel);
    }

    void PredatorController::OnStepped()
    {
        m_range.Stepped(*m_moveModel);
        m_fsm.ExecuteAction(k_actionMove);
    }

    void PredatorController::ExitStateMove()
    {
        if (CharacterView* view = m_characterView.Get()) view->OnTriggered.Remove(this, &PredatorController::OnTriggered);
        AnimalController::ExitStateMove();
    }

    void PredatorController::OnTriggered(Platform::GameObject* other) { OnCollided.Invoke(this, other); }
}
