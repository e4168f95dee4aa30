/*
 * Keeps the list of voices and the current output device in one static state, and sums the voices
 * into a stereo block on request. Mix takes the mutex, lets MixVoice add each playing voice and
 * advance its position, then clamps the total. The mutex guards the voices and their fields, not
 * the device pointer, which the device functions use without locking. The output starts silent;
 * OpenSystemDevice and UseSilentDevice swap it.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform
{
    namespace
    {
        struct MixerState
        {
            std::mutex mutex;
            std::vector<std::shared_ptr<AudioVoice>> voices;
            // Declared last so that it goes first at exit: a system device's
            // thread must stop before the voices and the lock it uses.
            std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
        };

        MixerState& State()
        {
            static MixerState state;
            return state;
        }

        // Rewinds as well as stops, so a voice set playing again starts from the first frame. The
        // mutex must be held, as it is when Mix leads here.
        void Finish(AudioVoice& voice)
        {
            voice.playing = false;
            voice.paused = false;
            voice.position = 0;
        }

        // Adds the voice into out and moves it on. The frame after the last
        // one is the first (looping) or the last again (not looping), so a
        // clip's end never reads past its samples.
        void MixVoice(AudioVoice& voice, float* out, size_t frames)
        {
            const AudioClip& clip = *voice.clip;
            const size_t length = clip.Samples();
            if (length == 0)
            {
                Finish(voice);
                return;
            }
            // Clip frames to move per output frame: a 24000 Hz clip at pitch 1 gives 0.5, so each
            // clip frame spans two output frames, and at pitch 2 it gives 1.
            const double step = static_cast<double>(clip.Frequency()) / AudioMixer::k_outputRate * voice.pitch;
            // Written as a negation so that NaN is caught along with zero and negative steps. Such
            // a voice adds nothing and stays where it is, still playing.
            if (!(step > 0)) return;
            const double end = static_cast<double>(length);
            const float* data = clip.Data().data();
            const bool stereo = clip.Channels() == 2;
            const float volume = voice.volume;
            double position = voice.position;
            for (size_t i = 0; i < frames; ++i)
            {
                if (position >= end)
                {
                    if (!voice.loop)
                    {
                        Finish(voice);
                        return;
                    }
                    // A remainder rather than one subtraction, since a large step or an old
                    // position can lie several lengths past the end: position 9.5 in a clip of 4
                    // frames becomes 1.5.
                    position = std::fmod(position, end);
                }
                auto a = static_cast<size_t>(position);
                size_t b = a + 1 < length ? a + 1 : (voice.loop ? 0 : a);
                // The fraction between the two neighbouring frames: at position 2.25, a is 2 and t
                // is 0.25, so samples 0.4 and 0.8 blend to 0.5.
                auto t = static_cast<float>(position - static_cast<double>(a));
                float left, right;
                if (stereo)
                {
                    left = data[2 * a] + (data[2 * b] - data[2 * a]) * t;
                    right = data[2 * a + 1] + (data[2 * b + 1] - data[2 * a + 1]) * t;
                }
                else
                {
                    left = right = data[a] + (data[b] - data[a]) * t;
                }
                // Added, not assigned, because earlier voices are already in the block.
                out[2 * i] += left * volume;
                out[2 * i + 1] += right * volume;
                position += step;
            }
            // A clip that ends exactly with the block stops now, not one block later.
            if (position >= end)
            {
                if (!voice.loop)
                {
                    Finish(voice);
                    return;
                }
                position = std::fmod(position, end);
            }
            // Reached only by voices that go on; the paths through Finish return earlier, so their
            // rewind to 0 is not overwritten.
            voice.position = position;
        }
    }

    void AudioMixer::AddVoice(std::shared_ptr<AudioVoice> voice)
    {
        if (!voice) return;
        MixerState& state = State();
        std::lock_guard lock(state.mutex);
        state.voices.push_back(std::move(voice));
    }

    void AudioMixer::RemoveVoice(const AudioVoice* voice)
    {
        MixerState& state = State();
        std::lock_guard lock(state.mutex);
        // Matches by address, and an unknown pointer removes nothing. Because Mix holds the same
        // mutex for its whole pass, the voice is out of the mix once this returns.
        std::erase_if(state.voices, [&](const std::shared_ptr<AudioVoice>& v) { return v.get() == voice; });
    }

    // The mutex is not recursive: calling AddVoice, RemoveVoice, VoiceCount or Mix on the same
    // thread while holding this lock would deadlock.
    std::unique_lock<std::mutex> AudioMixer::Lock() { return std::unique_lock(State().mutex); }

    void AudioMixer::Mix(float* out, size_t frames)
    {
        std::fill(out, out + frames * k_outputChannels, 0.0f);
        MixerState& state = State();
        std::lock_guard lock(state.mutex);
        for (auto& voice : state.voices)
            if (voice->playing && !voice->paused && voice->clip) MixVoice(*voice, out, frames);
        // Clamping waits until all voices are summed, so loud ones can still cancel out: 0.8 + 0.7
        // - 0.6 gives 0.9, where clamping after the second voice would give 0.4.
        for (size_t i = 0; i < frames * k_outputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    void AudioMixer::AdvanceFrame(double seconds) { State().device->AdvanceFrame(seconds); }

    bool AudioMixer::OpenSystemDevice()
    {
        MixerState& state = State();
        // With a system device already in place the call succeeds without opening another.
        if (!state.device->IsSilent()) return true;
        std::string error;
        std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(error);
        if (!device)
        {
            Log::Info("Audio: no sound output (" + error + "), playing on the silent device");
            return false;
        }
        Log::Info("Audio: playing through " + device->Name());
        // The silent device is replaced only after opening succeeded, so there is a device to call
        // at every outcome.
        state.device = std::move(device);
        return true;
    }

    void AudioMixer::UseSilentDevice()
    {
        MixerState& state = State();
        if (state.device->IsSilent()) return;
        // The assignment destroys the system device while the mutex is free. Its thread may be
        // waiting for that mutex inside Mix, so holding it here could block the thread from
        // ending.
        state.device = std::make_unique<SilentAudioDevice>();
    }

    bool AudioMixer::IsSilent() { return State().device->IsSilent(); }
    std::string AudioMixer::DeviceName() { return State().device->Name(); }

    size_t AudioMixer::VoiceCount()
    {
        MixerState& state = State();
        std::lock_guard lock(state.mutex);
        return state.voices.size();
    }
}
