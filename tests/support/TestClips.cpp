/*
 * Builds a mono sound whose samples all hold the same level and writes it as a WAV file.
 */
#include "support/TestClips.h"

#include "platform/audio/WavCodec.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Testing
{
    void WriteClip(const std::string& resourcesFolder, const std::string& path, float seconds, int frequency, float level)
    {
        Platform::WavCodec::Sound sound;
        sound.channels = 1;
        sound.frequency = frequency;
        // Rounded, not truncated, so a float product just under a whole number loses no sample;
        // 2.5 seconds at 1000 gives 2500 samples.
        sound.samples.assign(static_cast<size_t>(std::lround(seconds * static_cast<float>(frequency))), level);
        std::vector<uint8_t> bytes = Platform::WavCodec::Encode(sound);
        std::filesystem::path file = std::filesystem::path(resourcesFolder) / (path + ".wav");
        // The path may contain subfolders, and opening the stream would not create them.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}
