#pragma once

#include "framework/ui/ImageEffect.h"

namespace CoreFramework
{
    // A light sweep across an image, again and again: a band that widens to
    // m_size while it crosses the image in m_duration seconds and narrows
    // back to nothing, then a pause of m_timeBetweenGleams seconds (scaled
    // time) before the next. The first sweep starts m_timeBetweenGleams
    // (plus m_delay) seconds after the image wakes.
    class ImageGleam : public ImageEffect
    {
    public:
        PLATFORM_TYPE(ImageGleam, "CoreFramework.ImageGleam")

        static constexpr const char* k_materialPath = "Shaders/GleamMaterial";
        static constexpr const char* k_keyLocation = "_GleamLocation";
        static constexpr const char* k_keyWidth = "_GleamWidth";
        static constexpr const char* k_keyColour = "_GleamColor";

        // A sweep after `initialDelay` seconds.
        void RequestGleam(float initialDelay);
        // No band: width 0 at location 0, in the sweep's colour.
        void ResetGleam();
        // Starts a sweep now, unless one is running.
        void StartGleaming();

        bool IsRequested() const { return m_requested; }
        bool IsGleaming() const { return m_gleaming; }
        bool IsInitialised() const { return m_initialised; }
        float Timer() const { return m_timer; }

        // What the template sets, before the component wakes.
        float m_duration = 1;
        float m_size = 0.15f;
        float m_timeBetweenGleams = 2;
        float m_delay = 0;
        Platform::Color m_gleamColour = Platform::Color::White();
        bool m_repeat = true;
        bool m_autoStart = true;

    protected:
        void OnInitialise() override;
        void Update() override;

    private:
        void OnGleamEnded();

        bool m_requested = false;
        bool m_gleaming = false;
        bool m_initialised = false;
        float m_timer = 0;
    };
}
