// The program drawing what it runs: screenshots headless and in a window on a
// virtual display, and scripted play answering the lobby's question. The
// runs that wait for the question go at the real frame rate: its texts come
// over loopback HTTP in real time.
#include "LobbyPicture.h"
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
    namespace Picture = Testing::LobbyPicture;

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

    TEST_F(RenderedRunTest, WritesTheLastFrameHeadlessWithTheQueuedQuestion)
    {
        const std::string shot = m_folder + "/shot.png";
        ProgramRun run = RunProgram(m_folder, {"--data", m_folder + "/data", "--headless", "--frames", "240", "--screenshot", shot});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("Lobby: queued the popup PopupYesNo"), std::string::npos) << log;
        EXPECT_NE(log.find("frame 240 [info] Screenshot written to " + shot), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> picture = Picture::Load(shot);
        ASSERT_TRUE(picture);
        Picture::ExpectScene(*picture, true);
        Picture::ExpectQuestion(*picture);
    }

    TEST_F(RenderedRunTest, AScriptAnswersTheQuestionAndThePictureShowsItGone)
    {
        const std::string before = m_folder + "/before.png", after = m_folder + "/after.png";
        ProgramRun run = RunProgram(m_folder, {"--data", m_folder + "/data", "--headless", "--script",
                                               Script("# the lobby's question\nwait-for ConfirmButton\nwait 30\nscreenshot " + before +
                                                      "\ntap ConfirmButton\nwait 60\nscreenshot " + after + "\nquit\nwait 100000\n")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("Script line 2: wait-for ConfirmButton"), std::string::npos) << log;
        EXPECT_NE(log.find("Popup PopupYesNo decided: confirmed"), std::string::npos) << log;
        EXPECT_NE(log.find("Quitting at the script's quit step"), std::string::npos) << log;
        EXPECT_EQ(log.find("Script line 9"), std::string::npos) << "nothing after quit";
        std::shared_ptr<Platform::Texture> question = Picture::Load(before), answered = Picture::Load(after);
        ASSERT_TRUE(question && answered);
        Picture::ExpectQuestion(*question);
        Picture::ExpectScene(*answered, false);
        Picture::ExpectNoQuestion(*answered);
    }

    TEST_F(RenderedRunTest, TheFirstStartsAnswersPlayThrough)
    {
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--frames", "600", "--script", std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(Log().find("Popup PopupYesNo decided: confirmed"), std::string::npos) << Log();
    }

    TEST_F(RenderedRunTest, AStepThatCannotBeCarriedOutStopsWithItsLine)
    {
        struct Case
        {
            const char* name;
            std::string script;
            std::string error;
        } cases[] = {
            {"a missing button", std::string("wait-for ") + Murro::Scenery::k_lobbyTitle + "\n\n# there is none\ntap NoSuchButton\nquit\n",
             "line 4: no active object named 'NoSuchButton' to tap\n"},
            {"a time-out", "wait-for NoSuchPopup 30\n", "line 1: no active object named 'NoSuchPopup' within 30 frames\n"},
            {"an unknown step", "wait 1\npress ConfirmButton\n", "line 2: unknown step 'press'\n"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::string path = Script(c.script);
            ProgramRun run = RunProgram(m_folder, Args({"--headless", "--script", path}));
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_NE(run.err.find("murro: script " + path + " " + c.error), std::string::npos) << run.err;
        }
    }

    TEST_F(RenderedRunTest, OpensAWindowOnAVirtualDisplayWhereAClickAnswersTheQuestion)
    {
        if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
        Testing::VirtualDisplay display;
        std::string error;
        ASSERT_TRUE(display.Start(error)) << error;
        const std::string question = m_folder + "/question.png", shot = m_folder + "/window.png";
        ProgramRun run = RunProgram(m_folder,
                                    {"--data", m_folder + "/data", "--screenshot", shot, "--script",
                                     Script("wait-for ConfirmButton\nwait 30\nscreenshot " + question + "\ntap ConfirmButton\nwait 60\nquit\n")},
                                    {"DISPLAY=" + display.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("[info] Window opened: x11 "), std::string::npos) << log;
        EXPECT_NE(log.find("[info] Audio: "), std::string::npos) << "the window asks for the machine's sound output";
        EXPECT_NE(log.find("Popup PopupYesNo decided: confirmed"), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> asked = Picture::Load(question), answered = Picture::Load(shot);
        ASSERT_TRUE(asked && answered);
        Picture::ExpectQuestion(*asked);
        Picture::ExpectScene(*answered, false);
        Picture::ExpectNoQuestion(*answered);
    }
}
