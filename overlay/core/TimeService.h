#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

namespace DazudodarUvevoro
{
    // Owns the engine's global time scale (scaled frame time, timed callbacks
    // and animations follow it): regular, slow and fast motion, and a pause
    // that freezes scaled time without forgetting the chosen speed.
    class TimeService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(TimeService, "DazudodarUvevoro.TimeService")

        static constexpr float k_regularScale = 1.0f;
        static constexpr float k_slowScale = 0.1f;
        static constexpr float k_fastScale = 2.0f;
        static constexpr float k_pausedScale = 0.0f;

        // Raised with the new speed after each change of speed, also while paused.
        Platform::Event<float> OnTimeScaleChanged;

        void RegularMotion() { UpdateScale(k_regularScale); }
        void SlowMotion() { UpdateScale(k_slowScale); }
        void FastMotion() { UpdateScale(k_fastScale); }
        // Nothing when the speed is the chosen one; while paused the new
        // speed takes effect at Resume.
        void UpdateScale(float speed);
        // Freezes scaled time; no event.
        void Pause();
        // Restores the chosen speed; no event.
        void Resume();
        // The chosen speed, also while paused.
        float GetCurrentTimeScale() const { return m_scale; }
        bool IsPaused() const { return m_paused; }

    private:
        float m_scale = k_regularScale;
        bool m_paused = false;
    };
}
