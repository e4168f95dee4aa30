#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace Testing
{
    // An X server of its own for a test that opens windows (Xvfb, on the
    // first free display it finds), stopped when the object goes.
    class VirtualDisplay
    {
    public:
        VirtualDisplay() = default;
        ~VirtualDisplay();
        VirtualDisplay(const VirtualDisplay&) = delete;
        VirtualDisplay& operator=(const VirtualDisplay&) = delete;

        // The Xvfb program on the PATH, or nullopt.
        static std::optional<std::string> FindServer();

        // Starts the server and waits until it takes clients; false with the reason.
        bool Start(std::string& error);
        // ":N", once started.
        const std::string& Name() const { return m_name; }

    private:
        pid_t m_pid = -1;
        std::string m_name;
    };
}
