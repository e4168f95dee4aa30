/*
 * Converts between WAV bytes and interleaved float samples. Decode walks the RIFF chunks,
 * remembers the format fields and the place of the sample data, checks the combination against
 * what ReadSample and AudioClip take, and converts sample by sample. Encode writes a fixed 44-byte
 * header followed by 16-bit samples. The small helpers put numbers together byte by byte, low byte
 * first, so the result does not depend on the machine's byte order or on alignment.
 */
#include "platform/audio/WavCodec.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform
{
    namespace
    {
        constexpr uint16_t k_formatPcm = 1;
        constexpr uint16_t k_formatFloat = 3;
        constexpr uint16_t k_formatExtensible = 0xFFFE;

        uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
        uint32_t U32(const uint8_t* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                   (static_cast<uint32_t>(p[3]) << 24);
        }

        void Put16(std::vector<uint8_t>& out, uint16_t v)
        {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
        void Put32(std::vector<uint8_t>& out, uint32_t v)
        {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        void PutTag(std::vector<uint8_t>& out, const char* tag)
        {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
        }

        float ReadSample(const uint8_t* p, uint16_t format, int bits)
        {
            if (format == k_formatFloat)
            {
                uint32_t raw = U32(p);
                float value;
                std::memcpy(&value, &raw, sizeof(value));
                // A float file can hold NaN or infinity; these become silence, since a clamp alone
                // would pass NaN on.
                return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
            switch (bits)
            {
            // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about
            // 0.992.
            case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
            case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
            case 24:
            {
                // The three bytes go to the top of the word so that the shift back by 8 carries
                // the sign down: FF FF FF becomes FFFFFF00, then -1.
                int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                                 (static_cast<uint32_t>(p[2]) << 24)) >> 8;
                return static_cast<float>(v) / 8388608.0f;
            }
            default: return static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) / 2147483648.0);
            }
        }
    }

    std::optional<WavCodec::Sound> WavCodec::Decode(std::span<const uint8_t> bytes, size_t maxFrames)
    {
        // The first 12 bytes are the RIFF tag, a size and the WAVE tag; the size is not looked at,
        // as the loop below goes by the real byte count.
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
            return std::nullopt;

        bool haveFormat = false;
        uint16_t format = 0;
        int channels = 0;
        uint32_t frequency = 0;
        int bits = 0;
        size_t blockAlign = 0;
        const uint8_t* data = nullptr;
        size_t dataSize = 0;

        size_t offset = 12;
        // A chunk starts with a 4-byte tag and a 4-byte size. The condition guarantees both are
        // there and keeps the subtraction for the available bytes from wrapping.
        while (offset + 8 <= bytes.size())
        {
            const uint8_t* chunk = bytes.data() + offset;
            size_t size = U32(chunk + 4);
            size_t available = bytes.size() - offset - 8;
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                // The fields below reach up to byte 16 of the chunk's body, so a shorter one is
                // refused before they are read.
                if (size < 16 || size > available) return std::nullopt;
                format = U16(chunk + 8);
                channels = U16(chunk + 10);
                frequency = U32(chunk + 12);
                blockAlign = U16(chunk + 20);
                bits = U16(chunk + 22);
                if (format == k_formatExtensible)
                {
                    // The sub-format's first two bytes are the plain format tag.
                    if (size < 40) return std::nullopt;
                    format = U16(chunk + 8 + 24);
                }
                haveFormat = true;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                data = chunk + 8;
                dataSize = std::min(size, available);
                // The walk ends at the sample data, so a format chunk has to come before it;
                // otherwise the check after the loop refuses the file.
                break;
            }
            if (size > available) break;
            // Chunks are padded to an even length that their size leaves out: a 5-byte body moves
            // the offset by 14. If the pad byte is absent at the end, the offset passes the end
            // and the loop stops.
            offset += 8 + size + (size & 1);
        }
        if (!haveFormat || !data) return std::nullopt;

        bool integer = format == k_formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
        bool floating = format == k_formatFloat && bits == 32;
        if (!integer && !floating) return std::nullopt;
        if (channels < 1 || channels > AudioClip::k_maxChannels) return std::nullopt;
        if (frequency < AudioClip::k_minFrequency || frequency > AudioClip::k_maxFrequency) return std::nullopt;
        // 16-bit stereo has to give 4. With at least one channel and 8 bits ensured above, this
        // also rules out a zero divisor below.
        if (blockAlign != static_cast<size_t>(channels) * static_cast<size_t>(bits / 8)) return std::nullopt;

        // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames. The
        // limit is checked before the samples are allocated.
        size_t frames = dataSize / blockAlign;
        if (frames > maxFrames) return std::nullopt;

        Sound sound;
        sound.channels = channels;
        sound.frequency = static_cast<int>(frequency);
        sound.samples.resize(frames * static_cast<size_t>(channels));
        size_t step = static_cast<size_t>(bits / 8);
        for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = ReadSample(data + i * step, format, bits);
        return sound;
    }

    std::vector<uint8_t> WavCodec::Encode(const Sound& sound)
    {
        int channels = std::clamp(sound.channels, 1, 2);
        // Only whole frames are written: 5 stereo samples become 4.
        size_t count = sound.samples.size() - sound.samples.size() % static_cast<size_t>(channels);
        uint32_t dataSize = static_cast<uint32_t>(count * 2);
        std::vector<uint8_t> out;
        out.reserve(44 + dataSize);
        PutTag(out, "RIFF");
        // The RIFF size leaves out its own tag and size field, so it is the 44 header bytes less
        // 8, plus the data.
        Put32(out, 36 + dataSize);
        PutTag(out, "WAVE");
        PutTag(out, "fmt ");
        Put32(out, 16);
        Put16(out, k_formatPcm);
        Put16(out, static_cast<uint16_t>(channels));
        Put32(out, static_cast<uint32_t>(sound.frequency));
        Put32(out, static_cast<uint32_t>(sound.frequency * channels * 2));
        Put16(out, static_cast<uint16_t>(channels * 2));
        Put16(out, 16);
        PutTag(out, "data");
        Put32(out, dataSize);
        for (size_t i = 0; i < count; ++i)
        {
            float v = std::isfinite(sound.samples[i]) ? std::clamp(sound.samples[i], -1.0f, 1.0f) : 0.0f;
            // Scaling by 32767 keeps 1.0 within 16 bits. Decode divides by 32768, so 1.0 comes
            // back as about 0.99997.
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
        }
        return out;
    }
}
