// A paid trip played in-process from the enclosure card to the rescued
// animal, and the field trip's play scripts as they stand, each on a fresh data folder
// with its park: a paid trip from the Savanna's card, the track board, and a
// tag, protect or estimate run won or lost, read back from the analytics
// record.
#include "BootFixture.h"
#include "ProgramRunner.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/TagController.h"
#include "game/activities/trip/TagView.h"
#include "game/activities/trip/TileComponent.h"
#include "game/model/AnimalService.h"
#include "game/model/VehicleService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/WildController.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/UserBankService.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    TEST(TripScriptTest, EachScriptRecordsTheTripStartAndItsEnd)
    {
        struct Case
        {
            const char* script;
            const char* end;       // the run's end event
            const char* shot;      // a picture the script writes, or none
            bool rescued;          // a won rescue grants its giraffe
        } cases[] = {
            {"trip-tag-win", "\"tag_success\"", "trip-tag.png", true},
            {"trip-tag-loss", "\"tag_fail\"", nullptr, false},
            {"trip-protect-win", "\"protect_success\"", "trip-protect.png", true},
            {"trip-protect-loss", "\"protect_fail\"", nullptr, false},
            {"trip-estimate-win", "\"count_perfect\"", "trip-estimate.png", false},
            {"trip-estimate-loss", "\"count_fail\"", nullptr, false},
            {"trip-board-end", "\"track_fail\"", "trip-board-end.png", false},
        };
        const std::string source = MURRO_SOURCE_DIR;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.script);
            const std::string folder = Testing::TestFolder() + "/" + c.script;
            std::filesystem::create_directories(folder);
            // The script as it stands, its pictures written to the test's folder.
            const std::string path = Testing::CopyPlayScript(c.script, folder);
            std::vector<std::string> args{"--data", folder + "/data", "--fast", "--headless", "--seed", "1", "--park",
                                          source + "/scripts/play/" + c.script + ".park", "--bank", "premium=30,credits=5000,food=200"};
            const std::vector<std::string> play = Testing::PlayArgs(path);
            args.insert(args.end(), play.begin(), play.end());
            ProgramRun run = RunProgram(folder, args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string analytics = ReadAll(folder + "/data/analytics.log");
            const size_t start = analytics.find("\"track_start\"");
            ASSERT_NE(start, std::string::npos) << analytics;
            EXPECT_NE(analytics.find(c.end, start), std::string::npos) << analytics;
            EXPECT_EQ(analytics.find("\"rescued\"", start) != std::string::npos, c.rescued) << analytics;
            if (c.shot)
            {
                EXPECT_GT(std::filesystem::file_size(folder + "/" + c.shot), 1000u);
            }
            if (c.rescued)
            {
                EXPECT_NE(ReadAll(folder + "/data/murro.log").find("Enclosure scene ready: Savanna"), std::string::npos)
                    << "the ceremony went on to the enclosure";
                // The park's four giraffes are five, enclosed and rescued.
                const std::string saved = ReadAll(folder + "/data/persistent/SaveData/DazudodarUvevoro.ServerDataService.json");
                EXPECT_NE(saved.find("\"GI\":{\"A\":[5,5,"), std::string::npos) << saved.substr(0, 600);
            }
        }
    }
}

namespace
{
    class TripBootTest : public Testing::BootFixture
    {
    protected:
        void TearDown() override
        {
            BootFixture::TearDown();
            DazudodarUvevoro::PlayerProgressionService::SetNewPlayerRecord(std::nullopt);
            DazudodarUvevoro::UserBankService::SetNewPlayerBalances(std::nullopt);
        }

        // Frames until the condition holds; false after the frames.
        template <class Condition>
        bool FramesUntil(Condition condition, int maxFrames = 2000)
        {
            for (int frame = 0; frame < maxFrames; ++frame)
            {
                if (condition()) return true;
                Frame();
            }
            return condition();
        }
    };

    // The whole way of a rescue in the program's own scenes: the card's
    // rescue button and the trip's price (the tag script's taps), the
    // ceremony, then the board and the rescue through their controllers,
    // whatever the layout: every giraffe print, the giraffes' track, a net
    // over a giraffe, back on the win screen, the ceremony, the enclosure.
    TEST_F(TripBootTest, APaidTripFromTheCardEndsInTheEnclosureWithOneAnimalMore)
    {
        const std::string source = MURRO_SOURCE_DIR;
        const CoreFramework::Json::JsonValue park = CoreFramework::Json::JsonWrapper::Deserialize(ReadAll(source + "/scripts/play/trip-tag-win.park"));
        ASSERT_TRUE(park.IsObject());
        DazudodarUvevoro::PlayerProgressionService::SetNewPlayerRecord(*park.TryObject());
        DazudodarUvevoro::UserBankService::SetNewPlayerBalances(DazudodarUvevoro::UserBankService::Balances{{"credits", 5000}, {"premium", 30}});
        std::string script = ReadAll(source + "/scripts/play/trip-tag-win");
        const size_t board = script.find("\n# The board of --seed 1");
        ASSERT_NE(board, std::string::npos);
        const std::string path = Testing::TestFolder() + "/to-the-board.txt";
        std::ofstream(path) << script.substr(0, board + 1);
        Boot();
        ASSERT_TRUE(Play(path));
        ASSERT_EQ(ActiveScene(), "Find");
        auto* animals = CoreFramework::GlobalDirector::Service<Murro::AnimalService>();
        const int before = animals->GetAnimalCount("Giraffe");
        EXPECT_EQ(before, 4);
        auto* vehicles = CoreFramework::GlobalDirector::Service<Murro::VehicleService>();
        EXPECT_TRUE(vehicles->HasOpenTrip()) << "paid, and given back if the game closes before its end";

        auto boardController = [] {
            auto* director = Platform::SceneManager::FindObjectOfType<Murro::FindLocalDirector>();
            return director ? director->GetController() : nullptr;
        };
        Murro::FindSceneController* find = boardController();
        ASSERT_NE(find, nullptr);
        ASSERT_TRUE(FramesUntil([find] { return find->State() == Murro::FindSceneController::k_stateIdle; }));
        Murro::TileComponent* chosen = nullptr;
        for (const auto& handle : find->Tiles())
        {
            Murro::TileComponent* tile = handle.Get();
            if (!tile || tile->Type() != "Giraffe") continue;
            find->OnUncoverTileRequested(tile);
            // A perfect find waits for its toast.
            ASSERT_TRUE(FramesUntil([find] { return !find->IsWaitingForToast(); }));
            Frame();
            chosen = tile;
        }
        ASSERT_NE(chosen, nullptr);
        find->OnEndGame();
        ASSERT_TRUE(FramesUntil([find] { return find->State() == Murro::FindSceneController::k_stateEnded; }));
        find->OnTileSelected(chosen);
        find->OnNextGameRequested();
        ASSERT_TRUE(FramesUntilScene("Tag"));

        auto rescue = [] {
            auto* director = Platform::SceneManager::FindObjectOfType<Murro::RescueLocalDirector>();
            return director ? dynamic_cast<Murro::TagController*>(director->GetController()) : nullptr;
        };
        ASSERT_TRUE(FramesUntil([&rescue] { return rescue() && rescue()->InState(Murro::RescueController::k_stateIdle); }));
        Murro::TagController* tag = rescue();
        EXPECT_EQ(tag->PrimaryTarget(), "Giraffe");
        // A giraffe stands still under the crosshair, its tap box round the camera's centre.
        const Platform::Vector3 centre = tag->GetCameraController()->GetCameraPosition();
        const auto& giraffe = tag->Animals().front();
        giraffe->TriggerLove(1000);
        giraffe->SetPosition({centre.x, centre.y - 0.5f, 0});
        tag->GetTagView()->OnTagPressed();
        ASSERT_TRUE(FramesUntil([tag] { return tag->InState(Murro::RescueController::k_stateWin); }));
        tag->GetRescueView()->OnBackTapped();
        ASSERT_TRUE(FramesUntil([&] { return animals->GetAnimalCount("Giraffe") == before + 1; }));
        EXPECT_FALSE(vehicles->HasOpenTrip()) << "over with the animal's arrival, in the same write";
        ASSERT_TRUE(FramesUntilScene("Enclosure", 3000));
        EXPECT_EQ(animals->GetAnimalCount("Giraffe"), before + 1);
    }
}
