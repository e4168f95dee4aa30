// The program drawing what it runs: screenshots headless and in a window on a
// virtual display, and scripted play. Pictures are checked by a few pixels
// where the lobby puts its parts, not as whole images.
#include "ProgramRunner.h"
#include "app/Scenery.h"
#include "platform/image/Texture.h"
#include "support/EngineFixture.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    const Platform::Color32 k_lobbySky{140, 201, 237};
    const Platform::Color32 k_lobbyGrass{110, 176, 79};
    const Platform::Color32 k_white{255, 255, 255};

    bool Near(Platform::Color32 a, Platform::Color32 b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    std::shared_ptr<Platform::Texture> LoadPicture(const std::string& path)
    {
        std::string bytes = ReadAll(path);
        return Platform::Texture::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // Pixels of the colour in a rectangle of the picture (rows from the top).
    int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Platform::Color32 colour, int tolerance = 12)
    {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Near(picture.GetPixel(x, y), colour, tolerance)) ++count;
        return count;
    }

    // The lobby as its scenery draws it: sky under the banner, grass below,
    // the title's white letters in the banner.
    void ExpectLobby(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        ASSERT_EQ(picture.Height(), 1920);
        EXPECT_GT(Count(picture, 0, 260, 600, 100, k_lobbySky), 50000) << "sky";
        EXPECT_GT(Count(picture, 0, 1700, 400, 200, k_lobbyGrass), 50000) << "grass";
        EXPECT_GT(Count(picture, 100, 40, 880, 140, k_white, 40), 2000) << "the title's letters";
    }

    class RenderedRunTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_folder = Testing::TestFolder(); }

        std::string Script(const std::string& text)
        {
            std::string path = m_folder + "/play.txt";
            std::ofstream(path) << text;
            return path;
        }

        std::vector<std::string> Args(std::vector<std::string> more) const
        {
            std::vector<std::string> args{"--data", m_folder + "/data", "--fast"};
            args.insert(args.end(), more.begin(), more.end());
            return args;
        }

        std::string Log() const { return ReadAll(m_folder + "/data/murro.log"); }

        std::string m_folder;
    };

    TEST_F(RenderedRunTest, WritesTheLastFrameHeadless)
    {
        const std::string shot = m_folder + "/shot.png";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--frames", "240", "--screenshot", shot}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(Log().find("frame 240 [info] Screenshot written to " + shot), std::string::npos) << Log();
        std::shared_ptr<Platform::Texture> picture = LoadPicture(shot);
        ASSERT_TRUE(picture);
        ExpectLobby(*picture);
    }

    TEST_F(RenderedRunTest, PlaysAScriptAndStopsAtAStepThatCannotBeCarriedOut)
    {
        const std::string shot = m_folder + "/lobby.png";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--script",
                                                    Script(std::string("# the lobby\nwait-for ") + Murro::Scenery::k_lobbyTitle +
                                                           "\nwait 60\nscreenshot " + shot + "\nquit\nwait 100000\n")}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("Script line 2: wait-for LobbyTitle"), std::string::npos) << log;
        EXPECT_NE(log.find("Script line 5: quit"), std::string::npos) << log;
        EXPECT_NE(log.find("Quitting at the script's quit step"), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> picture = LoadPicture(shot);
        ASSERT_TRUE(picture);
        ExpectLobby(*picture);

        struct Case
        {
            const char* name;
            std::string script;
            std::string error;
        } cases[] = {
            {"a missing button", "wait-for LobbyTitle\n\n# there is none\ntap NoSuchButton\nquit\n",
             "line 4: no active object named 'NoSuchButton' to tap\n"},
            {"a time-out", "wait-for NoSuchPopup 30\n", "line 1: no active object named 'NoSuchPopup' within 30 frames\n"},
            {"an unknown step", "wait 1\npress Confirm\n", "line 2: unknown step 'press'\n"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::string path = Script(c.script);
            run = RunProgram(m_folder, Args({"--headless", "--script", path}));
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_NE(run.err.find("murro: script " + path + " " + c.error), std::string::npos) << run.err;
        }
    }

    TEST_F(RenderedRunTest, OpensAWindowOnAVirtualDisplay)
    {
        if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
        Testing::VirtualDisplay display;
        std::string error;
        ASSERT_TRUE(display.Start(error)) << error;
        const std::string shot = m_folder + "/window.png";
        ProgramRun run = RunProgram(m_folder, Args({"--frames", "240", "--screenshot", shot}),
                                    {"DISPLAY=" + display.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("[info] Window opened: x11 "), std::string::npos) << log;
        EXPECT_NE(log.find("[info] Audio: "), std::string::npos) << "the window asks for the machine's sound output";
        std::shared_ptr<Platform::Texture> picture = LoadPicture(shot);
        ASSERT_TRUE(picture);
        ExpectLobby(*picture);
    }
}
