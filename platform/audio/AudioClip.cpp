/*
 * Turns WAV bytes into clips and keeps the packaged ones in a cache keyed by resolved file,
 * guarded by one mutex. Load resolves the path, looks in the cache and otherwise reads the file
 * and passes it to Decode, which builds the clip through the constructor. Decode itself caches
 * nothing.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/WavCodec.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace Platform
{
    namespace
    {
        // Decoded packaged clips by file, shared by every caller.
        struct Loaded
        {
            std::mutex mutex;
            std::map<std::string, std::shared_ptr<const AudioClip>> clips;
        };

        Loaded& LoadedClips()
        {
            static Loaded loaded;
            return loaded;
        }
    }

    AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
        : m_name(std::move(name)), m_channels(std::clamp(channels, 1, k_maxChannels)),
          m_frequency(std::clamp(frequency, k_minFrequency, k_maxFrequency)), m_samples(std::move(samples))
    {
        // Integer division drops a part frame: 5 samples in 2 channels give 2 frames, and the
        // resize keeps 4 samples. The clamp to at least one channel rules out a division by zero.
        m_frames = m_samples.size() / static_cast<size_t>(m_channels);
        m_samples.resize(m_frames * static_cast<size_t>(m_channels));
    }

    std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name)
    {
        std::optional<WavCodec::Sound> sound = WavCodec::Decode(bytes, k_maxFrames);
        if (!sound) return nullptr;
        return std::make_shared<AudioClip>(std::move(name), sound->channels, sound->frequency, std::move(sound->samples));
    }

    std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path)
    {
        // The bare-path form of ResolveFile keeps its check that the path
        // stays inside the resources folder.
        std::optional<std::string> file = Resources::ResolveFile(path + ".wav");
        // A missing file is not cached, so one that appears later is found by the next call.
        if (!file) return nullptr;

        Loaded& loaded = LoadedClips();
        // Held through reading and decoding, so two threads asking for the same new file decode it
        // once; the second waits and gets the cached clip.
        std::lock_guard lock(loaded.mutex);
        auto cached = loaded.clips.find(*file);
        // The cached pointer may be null, which marks a file that failed to decode before.
        if (cached != loaded.clips.end()) return cached->second;

        std::ifstream in(*file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        std::shared_ptr<const AudioClip> clip = in.bad() ? nullptr : Decode(bytes, name);
        // A broken file is remembered as such, so probing it again logs nothing more.
        if (!clip) Log::Error("Audio: could not decode " + *file);
        loaded.clips[*file] = clip;
        return clip;
    }

    void AudioClip::ClearLoaded()
    {
        Loaded& loaded = LoadedClips();
        std::lock_guard lock(loaded.mutex);
        // Clips still held elsewhere live on through their shared pointers; only the cache lets go
        // of them.
        loaded.clips.clear();
    }
}
