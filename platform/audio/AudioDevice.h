#pragma once

#include <string>

namespace Platform
{
    // Where the mix goes. A device either keeps time by the engine's frames
    // (the silent device) or pulls the mix from AudioMixer::Mix on a thread
    // of its own, in step with the sound card.
    class AudioDevice
    {
    public:
        virtual ~AudioDevice() = default;

        // For messages: "silent", "SDL pulseaudio", ...
        virtual std::string Name() const = 0;
        virtual bool IsSilent() const = 0;
        // Once per engine frame with the frame's unscaled seconds.
        virtual void AdvanceFrame(double seconds) = 0;
    };
}
