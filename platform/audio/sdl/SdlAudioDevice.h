#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>

namespace Platform
{
    // The machine's audio output through SDL: 48 kHz stereo float, SDL's
    // thread pulling the mix as the sound card needs it.
    class SdlAudioDevice : public AudioDevice
    {
    public:
        // Null, with SDL's reason in `error`, when there is no audio driver
        // or no device to open.
        static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
        ~SdlAudioDevice() override;
        SdlAudioDevice(const SdlAudioDevice&) = delete;
        SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

        std::string Name() const override;
        bool IsSilent() const override { return false; }
        // The sound card keeps the time.
        void AdvanceFrame(double) override {}

    private:
        explicit SdlAudioDevice(uint32_t device) : m_device(device) {}

        uint32_t m_device = 0;
    };
}
