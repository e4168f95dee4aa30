#pragma once

#include "game/world/MoveData.h"
#include "game/world/characters/AnimalController.h"

#include <array>
#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class MoveModel;

    // The fast and the slow movement data of an animal of the field trips,
    // taken in turn from one walk to the next, fast first.
    struct MoveRange
    {
        MoveData m_moveLow;
        MoveData m_moveHigh;
        const MoveData* m_moveCurrent = nullptr;
        bool m_changeSpeed = true;
        bool m_firstStep = true;

        // At the start of a step: switches the data when a walk has ended and
        // refills the model's steps from the data taken.
        void InitMove(MoveModel& model);
        // On the very first step, the step timer starts at a random point of the step.
        void FirstStep(MoveModel& model);
        // After a step: a walk that has run out switches speed at the next one.
        void Stepped(MoveModel& model);
    };

    // An animal of the wild in the estimate and tag activities: it walks
    // without resting, bouncing off colliders, in a straight or a diagonal
    // line drawn when it is made, and may be marked as the odd one out.
    // Only love brings it to rest.
    class WildController : public AnimalController
    {
    public:
        WildController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID);

        void SetMoveBehaviour(std::unique_ptr<MoveModel> moveModel);
        void ShowOddity(bool show);
        bool Odd() const { return m_odd; }
        void SetMoveRangeData(const MoveData& moveLow, const MoveData& moveHigh);
        void TriggerLove(float seconds) override;
        const MoveRange& Range() const { return m_range; }

    protected:
        void EnterStateIdle() override;
        void UpdateStateIdle() override {}
        void EnterStateMove() override;
        void OnStepped() override;

    private:
        MoveRange m_range;
        bool m_odd = false;
    };

    // A predator of the protect activity: it walks straight down its lane,
    // never resting, and moves only when the activity steps it; it reports
    // every object that enters its trigger while it walks.
    class PredatorController : public AnimalController
    {
    public:
        Platform::Event<PredatorController*, Platform::GameObject*> OnCollided;

        PredatorController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID);

        void SetMoveBehaviour(std::unique_ptr<MoveModel> moveModel);
        void SetMoveRangeData(const MoveData& moveLow, const MoveData& moveHigh);
        // One frame of the walk; the protect activity calls it.
        void UpdateMovement();
        const MoveRange& Range() const { return m_range; }

    protected:
        void OnConstructed() override;
        void EnterStateIdle() override;
        void UpdateStateIdle() override {}
        void EnterStateMove() override;
        void OnStepped() override;
        void ExitStateMove() override;

    private:
        void OnTriggered(Platform::GameObject* other);

        MoveRange m_range;
    };
}
