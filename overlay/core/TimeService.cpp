/*
 * Derives the engine's time scale from two separate fields, the chosen speed and the pause flag.
 */
#include "overlay/core/TimeService.h"

#include "platform/core/Time.h"

namespace DazudodarUvevoro
{
    void TimeService::UpdateScale(float speed)
    {
        if (speed == m_scale) return;
        m_scale = speed;
        // Choosing 0.1 during a pause stores it; Resume applies it.
        if (!m_paused) Platform::Time::SetTimeScale(speed);
        OnTimeScaleChanged.Invoke(speed);
    }

    void TimeService::Pause()
    {
        m_paused = true;
        Platform::Time::SetTimeScale(k_pausedScale);
    }

    void TimeService::Resume()
    {
        m_paused = false;
        Platform::Time::SetTimeScale(m_scale);
    }
}
