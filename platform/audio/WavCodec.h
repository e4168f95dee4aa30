#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Platform
{
    // WAV files to samples and back. Reads RIFF/WAVE with integer PCM of 8,
    // 16, 24 or 32 bits or 32-bit float (plain or "extensible" headers), one
    // or two channels; every size in the file is checked against the bytes
    // there are before anything is read.
    class WavCodec
    {
    public:
        struct Sound
        {
            int channels = 1;
            int frequency = 44100;
            std::vector<float> samples; // interleaved, in [-1, 1]
        };

        WavCodec() = delete;

        // Nullopt when the bytes are no such WAV file, are broken, or hold
        // more than maxFrames frames. A data chunk that claims more bytes than
        // the file has (a writer cut off) is read as far as it goes.
        static std::optional<Sound> Decode(std::span<const uint8_t> bytes, size_t maxFrames);
        // 16-bit PCM; samples are clamped to [-1, 1].
        static std::vector<uint8_t> Encode(const Sound& sound);
    };
}
