/*
 * Stops an audio player that still exists; the handle overload passes its pointer on to the
 * pointer overload, which does the check.
 */
#include "overlay/core/AudioSourceExtension.h"

#include "platform/audio/AudioSource.h"

namespace DazudodarUvevoro
{
    void AudioSourceExtension::SafeStop(Platform::AudioSource* audioSource)
    {
        if (audioSource && audioSource->IsAlive()) audioSource->Stop();
    }

    void AudioSourceExtension::SafeStop(const Platform::Handle<Platform::AudioSource>& audioSource) { SafeStop(audioSource.Get()); }
}
