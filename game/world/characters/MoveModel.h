#pragma once

#include "game/world/MoveData.h"
#include "platform/core/Math.h"

namespace Murro
{
    // How a character walks: each walk is a run of equal steps in one
    // direction. The model chooses the direction and the number of steps of
    // a walk, and holds the geometry and the timer of the step under way;
    // the character counts the steps down, advances the timer and turns the
    // direction when it bumps into something.
    class MoveModel
    {
    public:
        virtual ~MoveModel() = default;

        // Keeps the data, then chooses the first walk.
        virtual void Initialise(const MoveData& moveData);
        // Only when no steps are left: a new direction (normalised) and a step count from the data.
        virtual void ChooseSteps();
        // Starts a step at the position (a new walk first when none is left).
        virtual void SetStepOrigin(Platform::Vector3 origin);
        // The step timer over the step time, within 0 to 1.
        virtual float GetProgress() const;
        virtual void ChooseDirection() = 0;

        Platform::Vector3 m_direction;
        Platform::Vector3 m_origin;
        Platform::Vector3 m_destination;
        // Seconds into the step under way (or the length of a walk to a target).
        float m_moveTimer = 0;
        // Steps left in the walk.
        int32_t m_steps = 0;
        MoveData m_moveData;
    };

    // Each walk heads anywhere: x and y each from -1 to 1.
    class MoveRandomModel : public MoveModel
    {
    public:
        void ChooseDirection() override;
    };

    // Each walk follows one of the four diagonals.
    class MoveDiagonalModel : public MoveModel
    {
    public:
        void ChooseDirection() override;
    };

    // Each walk follows an axis, either way; the flags restrict the axes,
    // and without m_change the direction never changes (a predator walking
    // down the screen).
    class MoveLinearModel : public MoveModel
    {
    public:
        void ChooseDirection() override;

        bool m_horizontal = true;
        bool m_vertical = true;
        bool m_change = true;
    };
}
