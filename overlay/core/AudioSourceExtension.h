#pragma once

#include "platform/engine/Object.h"

namespace Platform
{
    class AudioSource;
}

namespace DazudodarUvevoro
{
    class AudioSourceExtension
    {
    public:
        AudioSourceExtension() = delete;

        // Stops the player when it exists (null and destroyed players are ignored).
        static void SafeStop(Platform::AudioSource* audioSource);
        static void SafeStop(const Platform::Handle<Platform::AudioSource>& audioSource);
    };
}
