/*
 * Works out where each step of a walk starts and ends. ChooseSteps asks the subclass for a
 * direction and brings it to length one, and SetStepOrigin multiplies it by the step distance, so
 * diagonal steps are as long as straight ones.
 */
#include "game/world/characters/MoveModel.h"

#include "framework/util/RandomUtils.h"
#include "platform/core/Random.h"

#include <cmath>

namespace Murro
{
    namespace
    {
        Platform::Vector3 Normalised(Platform::Vector3 v)
        {
            // A zero vector stays zero instead of being divided by zero.
            float length = v.Magnitude();
            return length > 0 ? v / length : Platform::Vector3();
        }
    }

    void MoveModel::Initialise(const MoveData& moveData)
    {
        m_moveData = moveData;
        ChooseSteps();
    }

    void MoveModel::ChooseSteps()
    {
        // A walk under way keeps its direction and its remaining steps.
        if (m_steps > 0) return;
        ChooseDirection();
        m_direction = Normalised(m_direction);
        m_steps = m_moveData.m_stepAmount.GetRandomValue();
    }

    void MoveModel::SetStepOrigin(Platform::Vector3 origin)
    {
        if (m_steps <= 0) ChooseSteps();
        m_moveTimer = 0;
        m_origin = origin;
        m_destination = origin + m_direction * m_moveData.m_stepDistance;
    }

    float MoveModel::GetProgress() const
    {
        const float time = m_moveData.m_stepTime;
        // With a step time of 2 and the timer at 0.5 this is 1 - 1.5 / 2 = 0.25. A timer past the
        // step time stays at 1.
        return Platform::Mathf::Clamp01(1.0f - (time - m_moveTimer) / time);
    }

    void MoveRandomModel::ChooseDirection()
    {
        m_direction = {Platform::Random::Range(-1.0f, 1.0f), Platform::Random::Range(-1.0f, 1.0f), m_direction.z};
    }

    void MoveDiagonalModel::ChooseDirection()
    {
        m_direction = {-1.0f * static_cast<float>(CoreFramework::RandomUtils::GetRandomSign()),
                       1.0f * static_cast<float>(CoreFramework::RandomUtils::GetRandomSign()), 0};
    }

    void MoveLinearModel::ChooseDirection()
    {
        // The direction set beforehand stays, and ChooseSteps still normalises it.
        if (!m_change) return;
        // Both flags, or neither: either axis.
        bool vertical = m_vertical && !m_horizontal;
        if (m_horizontal == m_vertical) vertical = CoreFramework::RandomUtils::IsRandomSuccess(0.5f);
        Platform::Vector3 direction = vertical ? Platform::Vector3(0, 1, 0) : Platform::Vector3(-1, 0, 0);
        if (CoreFramework::RandomUtils::IsRandomSuccess(0.5f)) direction = direction * -1.0f;
        m_direction = direction;
    }
}
