#pragma once

#include <string>

namespace Platform
{
    class AudioSource;
}

namespace CoreFramework
{
    // Sound effects as the framework's views play them (popup presses and
    // sequences). The online layer's audio service stands above the
    // framework and plays them through this interface; the views find
    // whichever service of the global director implements it.
    class ISoundEffects
    {
    public:
        virtual ~ISoundEffects() = default;

        // The player that plays the effect, or null when nothing plays (an
        // empty id, a missing clip, muted effects).
        virtual Platform::AudioSource* PlaySFX(const std::string& effectID) = 0;

        // The implementing service of the global director; null when there is none.
        static ISoundEffects* Find();
        // Plays through Find(); nothing without a service.
        static void Play(const std::string& effectID);
    };
}
