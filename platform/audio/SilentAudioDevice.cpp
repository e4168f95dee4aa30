/*
 * Turns each engine frame's time into whole output frames and mixes them in blocks into a scratch
 * buffer.
 */
#include "platform/audio/SilentAudioDevice.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
    SilentAudioDevice::SilentAudioDevice() : m_block(k_blockFrames * AudioMixer::k_outputChannels) {}

    void SilentAudioDevice::AdvanceFrame(double seconds)
    {
        if (!(seconds > 0) || !std::isfinite(seconds)) return;
        double exact = seconds * AudioMixer::k_outputRate + m_carry;
        double whole = std::floor(exact);
        // At 48000 Hz, 0.0101 seconds make 484.8 frames: 484 are mixed and 0.8 waits here, so
        // rounding loses no time.
        m_carry = exact - whole;
        auto frames = static_cast<size_t>(whole);
        while (frames > 0)
        {
            size_t block = std::min(frames, k_blockFrames);
            AudioMixer::Mix(m_block.data(), block);
            frames -= block;
        }
    }
}
