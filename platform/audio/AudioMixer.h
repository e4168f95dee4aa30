#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
    class AudioClip;

    // What one source plays. Owned by its AudioSource and mixed by the
    // AudioMixer; every field is read and written under AudioMixer::Lock(),
    // since a system device mixes on its own thread.
    struct AudioVoice
    {
        std::shared_ptr<const AudioClip> clip;
        double position = 0; // frames into the clip
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        bool paused = false;
    };

    // Mixes every playing voice into one stereo stream at k_outputRate: each
    // clip is resampled by its own frequency times the voice's pitch (linear
    // interpolation), so a pitch of 0.5 plays at half speed and an octave
    // lower. The stream goes to the output device: the silent device by
    // default, whose clock is the engine's frame time, or the machine's
    // output through SDL once OpenSystemDevice succeeded.
    class AudioMixer
    {
    public:
        static constexpr int k_outputRate = 48000;
        static constexpr int k_outputChannels = 2;

        AudioMixer() = delete;

        static void AddVoice(std::shared_ptr<AudioVoice> voice);
        static void RemoveVoice(const AudioVoice* voice);
        static std::unique_lock<std::mutex> Lock();

        // Mixes `frames` stereo frames into `out` (2 × frames floats,
        // overwritten, clamped to [-1, 1]) and moves the playing voices on; a
        // voice that reaches its clip's end without looping stops and rewinds.
        static void Mix(float* out, size_t frames);

        // Called by the engine once per frame with the frame's unscaled seconds.
        static void AdvanceFrame(double seconds);

        // Opens the machine's audio output. With no audio driver or no device
        // (a server, a container, CI) the silent device stays, with a log
        // line, and the answer is false.
        static bool OpenSystemDevice();
        // Closes the machine's output, if open, and goes back to the silent device.
        static void UseSilentDevice();
        static bool IsSilent();
        static std::string DeviceName();
        // Voices of sources that exist, playing or not.
        static size_t VoiceCount();
    };
}
