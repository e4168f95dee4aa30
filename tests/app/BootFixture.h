#pragma once

#include "support/EngineFixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace Testing
{
    // The real program in-process: its templates and scenes, the packaged
    // build settings, and fresh platform stand-ins (the local back-end among
    // them) on the test's data folder. Frames wait for the work in flight, as
    // the program's --fast does for at most a real frame and here until it
    // has answered (see Frame), so the connection flow runs as it does there,
    // in the same frames on every machine.
    class BootFixture : public EngineFixture
    {
    public:
        // The global director's services by type name, in registration order.
        static std::vector<std::string> Registry();
        // The overlay's registration with the three optional services off.
        static const std::vector<std::string>& OverlayServiceNames();

    protected:
        void SetUp() override;
        void TearDown() override;

        // Loads the splash scene.
        void Boot();
        // Plays the script to its end or its quit, a frame after each step
        // that asks for one; false (with the failure) otherwise.
        bool Play(const std::string& path, int maxFrames = 20000);
        // One frame, then a wait until the transfers and file tasks in flight
        // have answered (at most k_workCap, which fails the test).
        void Frame();
        static constexpr std::chrono::seconds k_workCap{60};
        // Frames until the active scene is the named one; false after the frames.
        bool FramesUntilScene(const std::string& scene, int maxFrames = 20000);

        std::vector<std::string> Infos() const { return m_log.Messages(Platform::LogLevel::Info); }
        int InfoCount(const std::string& prefix) const;
        static std::string ActiveScene();
        // The first-start script of the repository.
        static std::string FirstStartScript();

    private:
        bool m_workHung = false;
    };
}
