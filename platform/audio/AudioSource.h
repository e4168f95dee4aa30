#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace Platform
{
    class AudioClip;
    struct AudioVoice;

    // A player of one clip at a time on a scene object, mixed by the
    // AudioMixer. Stopped, it rests at the clip's start; playing, it moves on
    // by the output's clock times its pitch; paused, it holds its position.
    // A clip that ends without looping stops the source and rewinds it.
    class AudioSource : public Component
    {
    public:
        PLATFORM_TYPE(AudioSource, "Platform.AudioSource")

        AudioSource();
        ~AudioSource() override;

        // Setting a clip (the same one too) stops the source and rewinds it.
        void SetClip(std::shared_ptr<const AudioClip> clip);
        std::shared_ptr<const AudioClip> Clip() const;

        // Plays from the playing position; a paused source goes on where it
        // was; nothing without a clip or while already playing.
        void Play();
        // A playing source holds its position; otherwise nothing.
        void Pause();
        // A paused source goes on; otherwise nothing.
        void UnPause();
        // Stops and rewinds.
        void Stop();
        // Playing and not paused.
        bool IsPlaying() const;
        bool IsPaused() const;

        // 0 to 1; values outside are clamped.
        float Volume() const;
        void SetVolume(float volume);
        static constexpr float k_maxPitch = 16.0f;
        // The speed of playback, 1 the clip's own; 0 holds the sound. Kept
        // within 0 and k_maxPitch; a value that is not a number is ignored.
        float Pitch() const;
        void SetPitch(float pitch);
        bool Loop() const;
        void SetLoop(bool loop);

        // Seconds from the clip's start; 0 without a clip. Setting it keeps
        // it within the clip.
        float PlayingPosition() const;
        void SetPlayingPosition(float seconds);

    protected:
        // A destroyed source falls silent at once, not when it is freed.
        void OnDestroy() override;

    private:
        std::shared_ptr<AudioVoice> m_voice;
    };
}
