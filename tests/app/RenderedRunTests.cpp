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

        // Headless, the game seeded, playing scripts/play/{name} as it stands
        // with its pictures sent to the test's folder, after the given flags.
        std::vector<std::string> PlayArgs(const std::string& name, std::vector<std::string> more) const
        {
            std::vector<std::string> args = Args({"--headless", "--seed", "1"});
            args.insert(args.end(), more.begin(), more.end());
            const std::vector<std::string> play = Testing::PlayArgs(Testing::CopyPlayScript(name, m_folder));
            args.insert(args.end(), play.begin(), play.end());
            return args;
        }

        std::string Log() const { return ReadAll(m_folder + "/data/murro.log"); }

        std::string m_folder;
    };

    TEST_F(RenderedRunTest, AScriptAnswersTheTermsAndThePicturesShowThemAndTheParkMap)
    {
        const std::string terms = m_folder + "/terms.png", parkMap = m_folder + "/park-map.png";
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--audit", "--script", Script(TermsAndParkMap(terms, parkMap))}));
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
        ProgramRun run = RunProgram(m_folder, Args({"--headless", "--audit", "--script", Script(script)}));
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
        std::vector<std::string> args = Args({"--headless"});
        const std::vector<std::string> play = Testing::PlayArgs(Script(script));
        args.insert(args.end(), play.begin(), play.end());
        ProgramRun run = RunProgram(m_folder, args);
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
        ProgramRun run = RunProgram(m_folder, PlayArgs("new-player", {}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        const size_t first = analytics.find("\"tutorial_gamestart\"");
        EXPECT_NE(first, std::string::npos) << analytics;
        EXPECT_EQ(analytics.find("\"tutorial_gamestart\"", first + 1), std::string::npos) << "once";
        std::shared_ptr<Platform::Texture> picture = Picture::Load(m_folder + "/new-player.png");
        ASSERT_TRUE(picture);
        EXPECT_GT(Picture::Count(*picture, 100, 1420, 880, 60, {252, 247, 230, 255}, 8), 880 * 60 * 9 / 10) << "the speech box";
    }

    // The settings over the park map: the toggles mute the music and the
    // sounds and lower the graphics, each saved; the support mail reaches
    // the URL opener as a mail link whose subject and body are escaped.
    TEST_F(RenderedRunTest, TheSettingsScriptFlipsTheTogglesAndOpensTheSupportMail)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("settings", {"--park", source + "/scripts/play/settings.park"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string urls = ReadAll(m_folder + "/data/urls.log");
        EXPECT_EQ(urls.rfind("Open mailto:support@murro.example?subject=Murro%20Support%20-%20Version%3A%20", 0), 0u) << urls;
        EXPECT_NE(urls.find("&body=Please%20tell%20us"), std::string::npos) << urls;
        EXPECT_EQ(urls.find('\n'), urls.size() - 1) << "one request: " << urls;
        const std::string saves = m_folder + "/data/persistent/SaveData/DazudodarUvevoro.";
        const std::string audio = ReadAll(saves + "AudioService.json");
        EXPECT_NE(audio.find("\"MusicMuted\":true"), std::string::npos) << audio;
        EXPECT_NE(audio.find("\"SFXMuted\":true"), std::string::npos) << audio;
        const std::string graphics = ReadAll(saves + "PlayerSettingsService.json");
        EXPECT_NE(graphics.find("\"Graphics\":false"), std::string::npos) << graphics;
        // The link button's green: the platform account is not linked.
        std::shared_ptr<Platform::Texture> picture = Picture::Load(m_folder + "/settings.png");
        ASSERT_TRUE(picture);
        EXPECT_GT(Picture::Count(*picture, 330, 1340, 420, 80, {77, 153, 89, 255}), 420 * 80 / 2) << "the link button";
    }

    // A day in an enclosure from a given park and balances: the hungry baby
    // fed, the breeding hut's panel on screen over the hut, a video skips the
    // breeding, the baby is born, a video hires a keeper, the samples an
    // egg lacks are bought and a video skips its incubation, the egg
    // hatches; the analytics, the bank and the saved species show it.
    TEST_F(RenderedRunTest, TheEnclosureDayScriptFeedsBreedsHiresAKeeperAndHatchesAnEgg)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("enclosure-day", {"--park", source + "/scripts/play/enclosure-day.park", "--bank",
                                                                        "premium=30,credits=5000,food=200"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        auto count = [&analytics](const std::string& event) {
            int found = 0;
            for (size_t at = analytics.find(event); at != std::string::npos; at = analytics.find(event, at + 1)) ++found;
            return found;
        };
        const std::string watched = "\"watched_ad\",\"Parameters\":[{\"Key\":\"item_id\",\"Text\":";
        struct Event
        {
            std::string text;
            int times;
        } events[] = {
            {"\"feed\",\"Parameters\":[{\"Key\":\"item_id\",\"Text\":\"Giraffe\"}]", 1},
            {watched + "\"time\"}]", 2},     // the breeding and the incubation
            {watched + "\"zookeeper\"}]", 1}, // the keeper for a while
            {"\"born\"", 2},                 // the bred baby and the hatched one
            {"\"incubate_skipped\",\"Parameters\":[{\"Key\":\"quantity\",\"Integer\":7}]", 1},
            {"\"skipped_time\"", 0},        // the videos paid the skips, not the gems
        };
        for (const Event& event : events) EXPECT_EQ(count(event.text), event.times) << event.text << " in " << analytics;
        // Coins (the birth's reward on top of the 5000 given), gems (the
        // welcome's 5 on top of the 30, less 4 for the samples) and food
        // (less the 2 of the feed).
        const std::string saved = ReadAll(m_folder + "/data/persistent/SaveData/DazudodarUvevoro.ServerDataService.json");
        EXPECT_NE(saved.find("\"LocalBank\":{\"C\":[5060,31,198,"), std::string::npos) << saved.substr(0, 400);
        // Four giraffes, two born, no samples left, three babies, the first one fed once.
        EXPECT_NE(saved.find("\"GI\":{\"A\":[4,4,0,2,0,0,3],\"BF\":[1]}"), std::string::npos) << saved;
        // The hut's panel: its skip button's orange near the hut, on screen.
        std::shared_ptr<Platform::Texture> breeding = Picture::Load(m_folder + "/enclosure-day-breeding.png");
        ASSERT_TRUE(breeding);
        EXPECT_GT(Picture::Count(*breeding, 40, 725, 320, 110, {204, 115, 26, 255}), 320 * 110 / 2) << "the skip button";
        // The hut stands at the screen's top left: its panel is moved in, its
        // edge a margin off the screen's and its top below the back button's row.
        const Platform::Color32 panel{250, 245, 230, 255};
        EXPECT_EQ(Picture::Count(*breeding, 0, 600, 10, 250, panel, 6), 0) << "the panel's left edge is on screen";
        EXPECT_GT(Picture::Count(*breeding, 16, 600, 20, 250, panel, 6), 20 * 250 / 2) << "the panel";
        EXPECT_EQ(Picture::Count(*breeding, 150, 420, 200, 130, panel, 6), 0) << "the panel leaves the back button's row";
    }

    // The teasers of a park with four enclosures: the park map's welcome
    // offers the mythical pack; two minutes later an enclosure offers the
    // tiny pack, whose yes opens the shop on that pack's information.
    TEST_F(RenderedRunTest, TheTeasersScriptMeetsOneTeaserOnTheMapAndTheNextInAnEnclosure)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("teasers", {"--park", source + "/scripts/play/teasers.park"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = Log();
        size_t at = 0;
        for (const char* line : {"Popup TeaserMythical shown", "Enclosure scene ready: Savanna", "Popup TeaserTiny shown",
                                 "Shop scene ready: packs, pack Tiny", "Popup PackInfoTiny shown"})
        {
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " in order in " << log;
            if (at == std::string::npos) break;
        }
        EXPECT_EQ(log.find("Popup StarterPackTeaser shown"), std::string::npos) << "the starter pack is bought";
        // The enclosure's teaser: its cream panel below the body text.
        std::shared_ptr<Platform::Texture> teaser = Picture::Load(m_folder + "/teasers-enclosure.png");
        ASSERT_TRUE(teaser);
        EXPECT_GT(Picture::Count(*teaser, 150, 1070, 780, 60, {252, 247, 230, 255}, 8), 780 * 60 * 9 / 10) << "the teaser's panel";
    }

    // The shop from the premium counter: a bundle cancelled on the test
    // store's sheet, the booster pack bought and granted after the back-end
    // accepted its receipt.
    TEST_F(RenderedRunTest, TheShopScriptCancelsABundleAndBuysTheBoosterPack)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("shop", {"--park", source + "/scripts/play/shop.park"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        EXPECT_NE(analytics.find("\"pack_booster\""), std::string::npos) << analytics;
        const std::string store = ReadAll(m_folder + "/data/store.log");
        for (const char* entry : {"Approved", "Finish"}) EXPECT_NE(store.find(entry), std::string::npos) << entry << " in " << store;
    }

    // The banner shop from the park map's pole: the striped flag bought for
    // premium, recorded once, and flown by the pole the shop was opened for.
    TEST_F(RenderedRunTest, TheBannerShopScriptBuysAFlagForThePoleItWasOpenedFor)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("banner-shop", {"--park", source + "/scripts/play/banner-shop.park", "--bank", "premium=30"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string analytics = ReadAll(m_folder + "/data/analytics.log");
        const std::string bought = "\"banner_bought\",\"Parameters\":[{\"Key\":\"item_id\",\"Text\":\"FlagStripes01\"}]";
        const size_t first = analytics.find(bought);
        EXPECT_NE(first, std::string::npos) << analytics;
        EXPECT_EQ(analytics.find("\"banner_bought\"", first + 1), std::string::npos) << "once";
        const std::string poles = ReadAll(m_folder + "/data/persistent/SaveData/Murro.BannerService.json");
        EXPECT_NE(poles.find("\"Banner0\":\"FlagStripes01\""), std::string::npos) << poles;
        EXPECT_TRUE(Picture::Load(m_folder + "/banner-shop.png"));
    }

    // The park map's buildings from a given park and gems: the cashier, the
    // hive's harvest, a parade, the animal of the day's ceremony, then the
    // list from the jeep, where the building card's last hour is skipped for
    // gems and the confirmed enclosure opens through its ceremony.
    TEST_F(RenderedRunTest, TheParkBuildingsScriptCollectsTheCoinsSkipsTheBuildingsTimeAndOpensItThroughItsCeremony)
    {
        const std::string source = MURRO_SOURCE_DIR;
        ProgramRun run = RunProgram(m_folder, PlayArgs("park-buildings", {"--park", source + "/scripts/play/park-buildings.park", "--bank", "premium=50"}));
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
        // The cashier took the Savanna's 400 coins into the bank, and they flew from it.
        EXPECT_NE(saved.find("\"LocalBank\":{\"C\":[400,"), std::string::npos) << saved.substr(0, 400);
        const size_t savanna = saved.find("\"SV\":{");
        ASSERT_NE(savanna, std::string::npos);
        EXPECT_EQ(saved.substr(savanna, saved.find("\"HM\":", savanna) - savanna).find("\"CR\""), std::string::npos) << "no coins left in it";
        std::shared_ptr<Platform::Texture> cashier = Picture::Load(m_folder + "/park-buildings-cashier.png");
        ASSERT_TRUE(cashier);
        EXPECT_GT(Picture::Count(*cashier, 680, 1360, 400, 400, {250, 205, 60, 255}), 10000) << "the coins flying from the cashier";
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
