#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace Platform
{
    // The device of headless runs and tests: no sound card, a virtual clock.
    // Each engine frame mixes exactly the frame's time into a buffer nobody
    // hears, so playing positions, ends and loops move as they would on a
    // real device, repeatably.
    class SilentAudioDevice : public AudioDevice
    {
    public:
        SilentAudioDevice();

        std::string Name() const override { return "silent"; }
        bool IsSilent() const override { return true; }
        void AdvanceFrame(double seconds) override;

    private:
        static constexpr size_t k_blockFrames = 1024;

        std::vector<float> m_block;
        // The part of an output frame left over by the last frame's time.
        double m_carry = 0;
    };
}
