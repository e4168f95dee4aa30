#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform
{
    // A sound in memory: frames of one or two channels at a sample rate, as
    // floats in [-1, 1], interleaved (left, right). Immutable once made, so
    // the mixer's thread can read it while the game holds it.
    class AudioClip
    {
    public:
        static constexpr int k_maxChannels = 2;
        static constexpr int k_minFrequency = 1000;
        static constexpr int k_maxFrequency = 192000;
        // The longest clip decoding accepts (an hour at 48 kHz), so a file
        // that declares more is refused rather than filling memory.
        static constexpr size_t k_maxFrames = size_t{48000} * 3600;

        // The samples are taken as they are (channels × frames values);
        // channels and frequency are kept within their limits and a trailing
        // part frame is dropped.
        AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

        // A new clip of WAV bytes; null when they are no WAV file this
        // decoder reads (see WavCodec) or are broken.
        static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name);

        // A packaged clip by resource path without extension ("Audio/SFX/Appear"
        // reads resources/Audio/SFX/Appear.wav). Null when there is no such
        // file (silently: callers probe for clips) or it cannot be decoded
        // (logged once). Decoded once per file and then shared.
        static std::shared_ptr<const AudioClip> Load(const std::string& path);
        // Forgets the decoded clips (tests that rewrite resource files).
        static void ClearLoaded();

        const std::string& Name() const { return m_name; }
        int Channels() const { return m_channels; }
        int Frequency() const { return m_frequency; }
        // Frames per channel.
        size_t Samples() const { return m_frames; }
        // Seconds.
        float Length() const { return static_cast<float>(static_cast<double>(m_frames) / m_frequency); }
        const std::vector<float>& Data() const { return m_samples; }

    private:
        std::string m_name;
        int m_channels = 1;
        int m_frequency = 44100;
        size_t m_frames = 0;
        std::vector<float> m_samples;
    };
}
