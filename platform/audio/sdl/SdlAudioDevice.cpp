/*
 * Opens the default SDL output and lets SDL's callback fetch sound straight from AudioMixer::Mix.
 * Open does all that can fail before it creates the object, so an existing device holds both an
 * open SDL device and one initialisation of the audio subsystem, which the destructor gives back
 * in reverse order.
 */
#include "platform/audio/sdl/SdlAudioDevice.h"

#include "platform/audio/AudioMixer.h"

#include <SDL.h>

namespace Platform
{
    namespace
    {
        void SDLCALL FillStream(void*, Uint8* stream, int length)
        {
            // SDL gives the length in bytes: 8192 bytes of stereo float are 1024 frames.
            size_t frames = static_cast<size_t>(length) / (sizeof(float) * AudioMixer::k_outputChannels);
            AudioMixer::Mix(reinterpret_cast<float*>(stream), frames);
        }
    }

    std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            error = SDL_GetError();
            return nullptr;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = AudioMixer::k_outputRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = AudioMixer::k_outputChannels;
        wanted.samples = 1024;
        wanted.callback = FillStream;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the card takes, so the
        // mixer always writes the format above.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0)
        {
            error = SDL_GetError();
            // No object exists yet whose destructor would undo the initialisation; the error text
            // is copied first.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // SDL opens a device paused; the callback starts with this call.
        SDL_PauseAudioDevice(device, 0);
        return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(device));
    }

    SdlAudioDevice::~SdlAudioDevice()
    {
        // Waits for a running callback, so the mixer is no longer called afterwards.
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string SdlAudioDevice::Name() const
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        return std::string("SDL ") + (driver ? driver : "?");
    }
}
