#pragma once

#include "overlay/core/ui/AnimationListener.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class AudioSource;
    struct AnimationEvent;
}

namespace DazudodarUvevoro
{
    class AudioService;

    // Music and sound effects for the timed events of its object's
    // animations: each public operation is offered to the events under its
    // own name (PlaySFXVariant, with two arguments, through
    // PlaySFXWithVariant). Nothing plays before the global director is
    // ready. A trigger that changed the music returns to the track it
    // found when it is destroyed, and stops the looping effect it started.
    class AudioTrigger : public AnimationListener
    {
    public:
        PLATFORM_TYPE(AudioTrigger, "DazudodarUvevoro.AudioTrigger")

        AudioTrigger();

        void PlayMusic(const std::string& musicID);
        void ResumeMusic();
        void PlaySFX(const std::string& sfxID);
        // The id with the variant number appended ("Roar" and 2 play "Roar2").
        void PlaySFXVariant(const std::string& sfxID, int variant);
        void PlaySFXWithVariant(const Platform::AnimationEvent& animationEvent);
        void PlayRandomSFX(const std::string& sfxID);
        void PlayLoopingSFX(const std::string& sfxID);
        void StopLoopingSFX();

        const std::string& RememberedMusic() const { return m_music; }
        Platform::AudioSource* LoopingSFX() const { return m_loopingSFX.Get(); }

    protected:
        void Initialise() override;
        void OnDestroy() override;

    private:
        // The shared service while its global director lives, else null.
        static AudioService* Audio();

        // Shared by every trigger, set by each as it initialises.
        static inline AudioService* m_audioService = nullptr;
        std::string m_music;
        Platform::Handle<Platform::AudioSource> m_loopingSFX;
    };
}
