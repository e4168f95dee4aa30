/*
 * Runs a light sweep as a countdown followed by chained tweens. Update advances the timer while a
 * sweep is requested, then StartGleaming moves the band while its width grows for half the
 * duration and shrinks for the other half. The end of the shrinking requests the next sweep if
 * repeating is on.
 */
#include "framework/ui/ImageGleam.h"

#include "platform/core/Time.h"

namespace CoreFramework
{
    void ImageGleam::OnInitialise()
    {
        m_requested = m_autoStart;
        // With a delay of 1 and a pause of 2, the timer climbs from -1 to 2, which takes 3
        // seconds.
        m_timer = -m_delay;
        m_materialPath = k_materialPath;
        m_initialised = true;
    }

    void ImageGleam::RequestGleam(float initialDelay)
    {
        m_requested = true;
        m_timer = m_timeBetweenGleams - initialDelay;
    }

    void ImageGleam::ResetGleam()
    {
        SetFloat(k_keyWidth, 0);
        SetFloat(k_keyLocation, 0);
        SetColour(k_keyColour, m_gleamColour);
    }

    void ImageGleam::Update()
    {
        if (!m_initialised || !m_requested) return;
        m_timer += Platform::Time::DeltaTime();
        if (m_timer < m_timeBetweenGleams) return;
        m_timer = 0;
        m_requested = false;
        StartGleaming();
    }

    void ImageGleam::StartGleaming()
    {
        if (m_gleaming) return;
        m_gleaming = true;
        ResetGleam();
        TransitionToFloat(k_keyLocation, 1, m_duration);
        Platform::Handle<ImageGleam> self(this);
        TransitionToFloat(k_keyWidth, m_size, m_duration / 2).OnComplete([self] {
            ImageGleam* gleam = self.Get();
            if (!gleam) return;
            // Started on completion because both width tweens share a key: registering this one
            // earlier would stop the widening.
            gleam->TransitionToFloat(k_keyWidth, 0, gleam->m_duration / 2).OnComplete([self] {
                if (ImageGleam* ended = self.Get()) ended->OnGleamEnded();
            });
        });
    }

    void ImageGleam::OnGleamEnded()
    {
        m_gleaming = false;
        if (!m_repeat) return;
        m_timer = 0;
        m_requested = true;
    }
}
