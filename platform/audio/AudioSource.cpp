/*
 * Controls one voice that the AudioMixer plays: construction creates the voice and adds it to the
 * mixer, destruction removes it. Methods that read or change the voice do so under the mixer's
 * lock, so fields that belong together change as one for whoever else takes that lock. The playing
 * and paused flags decide the state, while the position counts clip frames, not seconds, as a
 * double.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
    AudioSource::AudioSource() : m_voice(std::make_shared<AudioVoice>()) { AudioMixer::AddVoice(m_voice); }

    AudioSource::~AudioSource() { AudioMixer::RemoveVoice(m_voice.get()); }

    // The voice stays with the mixer until the destructor runs, so it has to be stopped here.
    void AudioSource::OnDestroy() { Stop(); }

    void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
    {
        auto lock = AudioMixer::Lock();
        m_voice->clip = std::move(clip);
        m_voice->playing = false;
        m_voice->paused = false;
        m_voice->position = 0;
    }

    std::shared_ptr<const AudioClip> AudioSource::Clip() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->clip;
    }

    void AudioSource::Play()
    {
        auto lock = AudioMixer::Lock();
        if (!m_voice->clip) return;
        // The position is left alone, so this starts from wherever the voice stands, be it
        // rewound, paused or moved by SetPlayingPosition.
        m_voice->playing = true;
        m_voice->paused = false;
    }

    void AudioSource::Pause()
    {
        auto lock = AudioMixer::Lock();
        // Set for a playing voice alone, so a stopped one is not marked as held.
        if (m_voice->playing) m_voice->paused = true;
    }

    void AudioSource::UnPause()
    {
        auto lock = AudioMixer::Lock();
        m_voice->paused = false;
    }

    void AudioSource::Stop()
    {
        auto lock = AudioMixer::Lock();
        m_voice->playing = false;
        m_voice->paused = false;
        m_voice->position = 0;
    }

    bool AudioSource::IsPlaying() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->playing && !m_voice->paused;
    }

    bool AudioSource::IsPaused() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->playing && m_voice->paused;
    }

    float AudioSource::Volume() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->volume;
    }

    void AudioSource::SetVolume(float volume)
    {
        // NaN is neither below nor above a bound, so the clamp would let it through into the
        // voice.
        if (std::isnan(volume)) return;
        auto lock = AudioMixer::Lock();
        m_voice->volume = std::clamp(volume, 0.0f, 1.0f);
    }

    float AudioSource::Pitch() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->pitch;
    }

    void AudioSource::SetPitch(float pitch)
    {
        if (std::isnan(pitch)) return;
        auto lock = AudioMixer::Lock();
        m_voice->pitch = std::clamp(pitch, 0.0f, k_maxPitch);
    }

    bool AudioSource::Loop() const
    {
        auto lock = AudioMixer::Lock();
        return m_voice->loop;
    }

    void AudioSource::SetLoop(bool loop)
    {
        auto lock = AudioMixer::Lock();
        m_voice->loop = loop;
    }

    float AudioSource::PlayingPosition() const
    {
        auto lock = AudioMixer::Lock();
        if (!m_voice->clip) return 0;
        return static_cast<float>(m_voice->position / m_voice->clip->Frequency());
    }

    void AudioSource::SetPlayingPosition(float seconds)
    {
        if (std::isnan(seconds)) return;
        auto lock = AudioMixer::Lock();
        if (!m_voice->clip) return;
        // At 44100 Hz, 1.5 seconds become frame 66150; negative times land on 0 and times past the
        // end on the clip's frame count.
        double frames = static_cast<double>(seconds) * m_voice->clip->Frequency();
        m_voice->position = std::clamp(frames, 0.0, static_cast<double>(m_voice->clip->Samples()));
    }
}
