// The program drawing what it runs: screenshots headless and in a window on
// a virtual display, and scripted play answering the first start's terms.
#include "ProgramRunner.h"
#include "ScenePicture.h"
#include "app/Scenery.h"
#include "platform/image/Texture.h"
#include "support/EngineFixture.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    namespace Picture = Testing::ScenePicture;

    // Past the keeper's greeting of a new park, which comes once the curtain
    // has lifted and the map has panned (taps show each page whole and turn
    // it), and the first start's news after it, closed and declined as
    // scripts/play/first-start does.
    std::string AnswerTheWelcome()
    {
        std::string steps = "wait 200\n";
        for (int tap = 0; tap < 8; ++tap) steps += "tap-if DialogueTap\nwait 10\n";
        return steps + "wait 60\ntap-if ConfirmButton\nwait 90\ntap-if CancelButton\nwait 90\n";
    }

    // Answers the terms of a first start, with a picture of them, and one
    // of the park map once its welcome is answered.
    std::string TermsAndParkMap(const std::string& termsShot, const std::string& parkMapShot)
    {
        return "wait-for AgreeToggle 4000\nwait 30\nscreenshot " + termsShot + "\ntap AgreeToggle\ntap ConfirmButton\nwait-for ParkMapTitle 4000\n" +
               AnswerTheWelcome() + "screenshot " + parkMapShot + "\nquit\n";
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

    TEST_F(RenderedRunTest, AScriptAnswersTheTermsAndThePicturesShowThemAndTheParkMap)
    {
        const std::string terms = m_folder + "/terms.png", parkMap = m_folder + "/park-map.png";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--script", Script(TermsAndParkMap(terms, parkMap))}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("Popup GamePrivacyNotice shown"), std::string::npos) << log;
        EXPECT_NE(log.find("Park map scene ready"), std::string::npos) << log;
        EXPECT_NE(log.find("Quitting at the script's quit step"), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> asked = Picture::Load(terms), shown = Picture::Load(parkMap);
        ASSERT_TRUE(asked && shown);
        Picture::ExpectTermsPopup(*asked);
        Picture::ExpectParkMap(*shown);
    }

    TEST_F(RenderedRunTest, TheOverlayButtonOpensTheOverlayOverTheParkMapAndItsCloseButtonLeavesIt)
    {
        const std::string open = m_folder + "/open.png", closed = m_folder + "/closed.png";
        const std::string script = "wait-for AgreeToggle 4000\ntap AgreeToggle\ntap ConfirmButton\nwait-for ParkMapTitle 4000\n" +
                                   AnswerTheWelcome() + "tap OverlayButton\nwait-for CloseButton\nwait 30\nscreenshot " + open +
                                   "\ntap CloseButton\nwait 60\nscreenshot " + closed + "\nquit\n";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--script", Script(script)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::shared_ptr<Platform::Texture> shown = Picture::Load(open), left = Picture::Load(closed);
        ASSERT_TRUE(shown && left);
        // The panel's header, left of the title, and below it the page it
        // opens on, the player's profile: the white card beside the name
        // field and the trophies, on the page's cream.
        EXPECT_GT(Picture::Count(*shown, 60, 240, 200, 100, {41, 84, 51}, 8), 200 * 100 * 9 / 10) << "the header";
        EXPECT_GT(Picture::Count(*shown, 600, 530, 400, 85, {255, 255, 255}, 8), 400 * 85 * 9 / 10) << "the player's card";
        EXPECT_GT(Picture::Count(*shown, 60, 1300, 960, 200, {252, 247, 230}, 8), 960 * 200 * 9 / 10) << "the page below the cards";
        // The first enclosure's sand shows, dimmed by half, in the margin beside the panel.
        EXPECT_GT(Picture::Count(*shown, 4, 1150, 30, 50, {108, 95, 57}, 8), 30 * 50 * 9 / 10) << "the scene beneath";

        Picture::ExpectParkMap(*left);
        EXPECT_LT(Picture::Count(*left, 60, 1300, 960, 200, {252, 247, 230}, 8), 100) << "no overlay";
    }

    // The play script of the social pages after a first start: every flow
    // ends with a tab that a loading cover left up would block.
    TEST_F(RenderedRunTest, TheSocialPagesScriptRenamesSendsACodeSharesAndReadsTheLeaderboards)
    {
        ASSERT_EQ(RunProgram(m_folder, Args({"--headless", "--script", std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start"})).exitCode, 0);
        // The script as it stands, its pictures written to the test's folder.
        std::string script = ReadAll(std::string(MURRO_SOURCE_DIR) + "/scripts/play/social-pages");
        for (size_t at = script.find("\nscreenshot "); at != std::string::npos; at = script.find("\nscreenshot ", at + 1))
            script.insert(at + 12, m_folder + "/");
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--script", Script(script)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = Log();
        EXPECT_NE(log.find("Quitting at the script's quit step"), std::string::npos) << log;
        for (const char* page : {"Profile", "Friends", "Leaderboard", "FriendProfile"})
        {
            const size_t leftOut = log.find("no page controller provided for");
            const std::string line = leftOut == std::string::npos ? std::string() : log.substr(leftOut, log.find('\n', leftOut) - leftOut);
            EXPECT_EQ(line.find(page), std::string::npos) << line;
        }
        // The own code, grouped, went to the share sheet with the link.
        const std::string shared = ReadAll(m_folder + "/data/share-sheet.log");
        EXPECT_NE(shared.find("Add me as a friend with my friend code "), std::string::npos) << shared;
        EXPECT_NE(shared.find("https://murro.example/invite"), std::string::npos) << shared;
        // Each picture shows its page: the player's white card, the friends
        // page's empty cream below its buttons, the leaderboard's green board.
        struct Shot
        {
            const char* file;
            int x, y, width, height;
            Platform::Color32 colour;
        };
        const Shot shots[] = {
            {"profile.png", 600, 530, 400, 85, {255, 255, 255, 255}},
            {"friends.png", 60, 700, 960, 400, {252, 247, 230, 255}},
            {"leaderboard.png", 100, 900, 800, 400, {41, 84, 51, 255}},
        };
        for (const Shot& shot : shots)
        {
            SCOPED_TRACE(shot.file);
            std::shared_ptr<Platform::Texture> picture = Picture::Load(m_folder + "/" + shot.file);
            ASSERT_TRUE(picture);
            EXPECT_GT(Picture::Count(*picture, shot.x, shot.y, shot.width, shot.height, shot.colour, 8), shot.width * shot.height * 9 / 10);
        }
    }

    // A new player's script pages through the keeper's greeting: the step is
    // recorded once, and its picture shows the dialogue's speech box.
    TEST_F(RenderedRunTest, TheNewPlayerScriptPagesThroughTheGreetingAndRecordsIt)
    {
        std::string script = ReadAll(std::string(MURRO_SOURCE_DIR) + "/scripts/play/new-player");
        const std::string shot = "\nscreenshot docs/new-player.png";
        ASSERT_NE(script.find(shot), std::string::npos);
        script.replace(script.find(shot), shot.size(), "\nscreenshot " + m_folder + "/new-player.png");
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--seed", "1", "--script", Script(script)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        const size_t first = analytics.find("\"tutorial_gamestart\"");
        EXPECT_NE(first, std::string::npos) << analytics;
        EXPECT_EQ(analytics.find("\"tutorial_gamestart\"", first + 1), std::string::npos) << "once";
        std::shared_ptr<Platform::Texture> picture = Picture::Load(m_folder + "/new-player.png");
        ASSERT_TRUE(picture);
        EXPECT_GT(Picture::Count(*picture, 100, 1420, 880, 60, {252, 247, 230, 255}, 8), 880 * 60 * 9 / 10) << "the speech box";
    }

    // A day in an enclosure from a given park and balances: the breeding
    // hut's panel opens over the hut, a video skips the breeding, the baby is
    // born (and fed, when a tap reaches a baby), and the analytics and the
    // bank record show it.
    TEST_F(RenderedRunTest, TheEnclosureDayScriptBreedsSkipsByVideoAndFeedsTheBaby)
    {
        const std::string source = MURRO_SOURCE_DIR;
        std::string script = ReadAll(source + "/scripts/play/enclosure-day");
        for (size_t at = script.find("docs/enclosure-day-"); at != std::string::npos; at = script.find("docs/enclosure-day-", at))
            script.replace(at, 5, m_folder + "/");
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--seed", "1", "--park", source + "/scripts/play/enclosure-day.park", "--bank",
                                                    "premium=30,credits=5000,food=200", "--script", Script(script)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        for (const char* event : {"\"watched_ad\",\"Parameters\":[{\"Key\":\"item_id\",\"Text\":\"time\"}]", "\"born\""})
            EXPECT_NE(analytics.find(event), std::string::npos) << event << " in " << analytics;
        EXPECT_EQ(analytics.find("\"skipped_time\""), std::string::npos) << "the video paid the skip, not the gems";
        // Coins (the birth's reward on top of the 5000 given) and gems (the welcome's 5 on top of the 30).
        const std::string saved = ReadAll(m_folder + "/data/persistent/SaveData/DazudodarUvevoro.ServerDataService.json");
        EXPECT_NE(saved.find("\"LocalBank\":{\"C\":[5060,35,"), std::string::npos) << saved.substr(0, 400);
        // The hut's panel: its skip button's orange over the hut.
        std::shared_ptr<Platform::Texture> breeding = Picture::Load(m_folder + "/enclosure-day-breeding.png");
        ASSERT_TRUE(breeding);
        EXPECT_GT(Picture::Count(*breeding, 40, 620, 320, 110, {217, 140, 38, 255}), 320 * 110 / 2) << "the skip button";
    }

    // The park map's buildings from a given park and gems: the cashier, the
    // hive's harvest, a parade, the animal of the day's ceremony, then the
    // list from the jeep, where the building card's last hour is skipped for
    // gems and the confirmed enclosure opens through its ceremony.
    TEST_F(RenderedRunTest, TheParkBuildingsScriptSkipsTheBuildingsTimeAndOpensItThroughItsCeremony)
    {
        const std::string source = MURRO_SOURCE_DIR;
        std::string script = ReadAll(source + "/scripts/play/park-buildings");
        for (size_t at = script.find("docs/park-buildings-"); at != std::string::npos; at = script.find("docs/park-buildings-", at))
            script.replace(at, 5, m_folder + "/");
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--seed", "1", "--park", source + "/scripts/play/park-buildings.park", "--bank",
                                                    "premium=50", "--script", Script(script)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = Log();
        // In this order: the hive's pot, the parade's end, the animal of the
        // day's ceremony back to the map, the opening ceremony into the enclosure.
        size_t at = 0;
        for (const char* line : {"Popup HiveStatus shown", "Popup ParadeDone shown", "Ceremony scene ready: Zany", "Park map scene ready",
                                 "Enclosure list ready for vehicle Land", "Popup SkipTime shown", "Ceremony scene ready: Opening then Enclosure",
                                 "Enclosure scene ready: Himalaya", "Quitting at the script's quit step"})
        {
            at = log.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " in order in " << log;
        }
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        EXPECT_NE(analytics.find("\"bees_claimed\""), std::string::npos) << analytics;
        EXPECT_NE(analytics.find("\"skipped_time\",\"Parameters\":[{\"Key\":\"currency\",\"Text\":\"premium\"}"), std::string::npos) << analytics;
        EXPECT_EQ(analytics.find("\"watched_ad\""), std::string::npos) << "the gems paid the skip, not a video";
        // The Himalaya is recorded built: its build date is gone.
        const std::string saved = ReadAll(m_folder + "/data/persistent/SaveData/DazudodarUvevoro.ServerDataService.json");
        const size_t himalaya = saved.find("\"HM\":{");
        ASSERT_NE(himalaya, std::string::npos) << saved.substr(0, 400);
        EXPECT_EQ(saved.substr(himalaya, saved.find("\"AR\":", himalaya) - himalaya).find("\"BD\""), std::string::npos) << saved.substr(himalaya, 200);
        // The list: the building card's purple skip button beside the Savanna's card.
        std::shared_ptr<Platform::Texture> list = Picture::Load(m_folder + "/park-buildings-list.png");
        ASSERT_TRUE(list);
        EXPECT_GT(Picture::Count(*list, 650, 712, 270, 70, {153, 89, 191, 255}, 8), 270 * 70 / 2) << "the skip button";
        EXPECT_LT(Picture::Count(*list, 80, 712, 380, 70, {153, 89, 191, 255}, 8), 100) << "no skip on a built enclosure";
    }

    TEST_F(RenderedRunTest, TheLastFrameHeadlessShowsTheConnectingPopupWhileTheBackEndIsSlow)
    {
        ASSERT_EQ(RunProgram(m_folder, Args({"--headless", "--script", std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start"})).exitCode, 0);
        // The texts are in the cache now; the login's answer takes three seconds.
        const std::string shot = m_folder + "/startup.png";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--latency", "3", "--frames", "200", "--screenshot", shot}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("frame 200 [info] Screenshot written to " + shot), std::string::npos) << log;
        EXPECT_EQ(log.find("Start-up done"), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> picture = Picture::Load(shot);
        ASSERT_TRUE(picture);
        Picture::ExpectConnecting(*picture);
    }

    TEST_F(RenderedRunTest, AStepThatCannotBeCarriedOutStopsWithItsLine)
    {
        struct Case
        {
            const char* name;
            std::string script;
            std::string error;
        } cases[] = {
            {"a missing button", "wait-for GameConnecting\n\n# there is none\ntap NoSuchButton\nquit\n",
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

    TEST_F(RenderedRunTest, OpensAWindowOnAVirtualDisplayWhereClicksAnswerTheTerms)
    {
        if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
        Testing::VirtualDisplay display;
        std::string error;
        ASSERT_TRUE(display.Start(error)) << error;
        const std::string terms = m_folder + "/terms.png", shot = m_folder + "/window.png";
        ProgramRun run = RunProgram(m_folder, {"--data", m_folder + "/data", "--fast", "--screenshot", shot, "--script",
                                               Script(TermsAndParkMap(terms, m_folder + "/unused.png"))},
                                    {"DISPLAY=" + display.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string log = Log();
        EXPECT_NE(log.find("[info] Window opened: x11 "), std::string::npos) << log;
        EXPECT_NE(log.find("[info] Audio: "), std::string::npos) << "the window asks for the machine's sound output";
        EXPECT_NE(log.find("Park map scene ready"), std::string::npos) << log;
        std::shared_ptr<Platform::Texture> asked = Picture::Load(terms), answered = Picture::Load(shot);
        ASSERT_TRUE(asked && answered);
        Picture::ExpectTermsPopup(*asked);
        Picture::ExpectParkMap(*answered);
    }
}
