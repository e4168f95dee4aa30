// The random player: a run of the program that plays a new park and plays
// again from the script it wrote, and the faults it reports with what
// replays them (an error line, a popup with no way out, a scene the back
// key cannot leave).
#include "BootFixture.h"
#include "ProgramRunner.h"

#include "app/Monkey.h"
#include "app/PlayScript.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    TEST(MonkeyRunTest, ANewParkPlayedAtRandomPlaysAgainFromItsScriptWithTheSameSeed)
    {
        const std::string folder = Testing::TestFolder() + "/monkey";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ProgramRun run = RunProgram(folder, {"--data", folder + "/data", "--headless", "--fast", "--monkey", "3", "--frames", "5000"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("the random player of seed 3 made "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("MainMenu"), std::string::npos) << "it reached the park map: " << run.out;
        const std::string moves = ReadAll(folder + "/data/monkey.play");
        EXPECT_GT(Testing::Occurrences(moves, "\ntap "), 20) << moves;

        // Every move found its object again: the same seed plays the same way.
        ProgramRun replay = RunProgram(folder, {"--data", folder + "/replay", "--headless", "--fast", "--seed", "3", "--frames", "5000", "--script",
                                                folder + "/data/monkey.play"});
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
    }

    // The program in-process, under a random player of its own.
    class MonkeyTest : public Testing::BootFixture
    {
    protected:
        void SetUp() override
        {
            BootFixture::SetUp();
            m_runFile = Testing::TestFolder() + "/monkey.play";
            m_monkey = std::make_unique<Murro::Monkey>(11, m_runFile);
            Boot();
        }

        void TearDown() override
        {
            m_monkey.reset();
            BootFixture::TearDown();
        }

        // Frames under the player until it reports a fault or the frames end; whether it reported one.
        bool Play(int frames, const std::function<bool()>& until = {})
        {
            for (int frame = 0; frame < frames; ++frame)
            {
                if (m_monkey->Advance({}) == Murro::Monkey::Status::Failed) return true;
                Frame();
                if (until && until()) return false;
            }
            return false;
        }

        // The player has been at the park map, with nothing over it.
        bool AtParkMap() const { return m_monkey->ReachedParkMap() && ActiveScene() == DazudodarUvevoro::SceneIdentifiers::k_mainMenu; }

        std::string m_runFile;
        std::unique_ptr<Murro::Monkey> m_monkey;
    };

    TEST_F(MonkeyTest, AnErrorLineStopsThePlayerWithItsSeedItsLastStepsAndTheirScript)
    {
        ASSERT_FALSE(Play(6000, [this] { return AtParkMap(); })) << m_monkey->Finding();
        ASSERT_TRUE(AtParkMap());
        Platform::Log::Error("a fault for the test");
        ASSERT_TRUE(Play(2));
        EXPECT_EQ(m_monkey->Finding(), "an [error] line: a fault for the test");
        const std::string report = m_monkey->Report("murro --seed 11 --script " + m_runFile);
        EXPECT_NE(report.find("the random player of seed 11 found a fault at frame "), std::string::npos) << report;
        EXPECT_NE(report.find("  " + m_monkey->Steps().back() + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("to play the run again: murro --seed 11 --script " + m_runFile), std::string::npos) << report;

        // The run's script holds every step as it was made, each a step of a play script.
        Murro::PlayScript::Failure failure;
        EXPECT_TRUE(Murro::PlayScript::Load(m_runFile, failure)) << failure.line << ": " << failure.message;
        const std::string script = ReadAll(m_runFile);
        EXPECT_EQ(Testing::Occurrences(script, "\n"), static_cast<int>(m_monkey->Steps().size()) + 1) << "a comment, then a step a line";
    }

    TEST_F(MonkeyTest, APopupWithoutAWayOutAndASceneTheBackKeyCannotLeaveAreFaults)
    {
        Platform::Resources::RegisterTemplate("Prefabs/Popups/NoWayOut", [](Platform::GameObject& root) {
            CoreFramework::PopupView::BuildFrame(root, {600, 400});
            root.AddComponent<CoreFramework::PopupView>();
        });
        // A screen over the map that takes every tap and has nothing to press.
        if (!Platform::SceneManager::IsRegistered("NoWayBack"))
            Platform::SceneManager::RegisterScene("NoWayBack", [](Platform::Scene&) {
                Platform::GameObject* layer = Platform::GameObject::Create("Wall");
                layer->AddComponent<Platform::UILayer>()->SetSortOrder(18);
                layer->AddComponent<Platform::UI::CanvasScaler>();
                layer->AddComponent<Platform::UI::Raycaster>();
                layer->AddComponent<Platform::UI::RectTransform>()->Stretch();
                layer->AddComponent<Platform::UI::Image>();
            });
        struct Case
        {
            const char* name;
            std::function<void()> trap;
            std::string finding;
        } cases[] = {
            {"a popup", [] { CoreFramework::GlobalDirector::Service<CoreFramework::PopupService>()->QueuePopup("NoWayOut")->DisableBackButton(); },
             "the popup NoWayOut stays open: the back key and every control on it were tried"},
            {"a scene", [] { CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->LoadSceneAdditively("NoWayBack"); },
             "the back key does not lead back to the park map: from scene NoWayBack over MainMenu"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(Play(6000, [this] { return AtParkMap(); })) << m_monkey->Finding();
            c.trap();
            ASSERT_TRUE(Play(8000)) << "no fault found";
            EXPECT_EQ(m_monkey->Finding().rfind(c.finding, 0), 0u) << m_monkey->Finding();
            TearDown();
            SetUp();
        }
    }

    // What the player met: the overlay opened from the settings lay under
    // them and took none of the taps, while the back key went to it.
    class SceneOrderTest : public Testing::BootFixture
    {
    };

    TEST_F(SceneOrderTest, TheOverlayOpenedFromTheSettingsDrawsAboveThemAndTheBackKeyLeavesEachInTurn)
    {
        Boot();
        ASSERT_TRUE(Play(FirstStartScript()));
        const std::string script = Testing::TestFolder() + "/settings-overlay.play";
        std::ofstream(script) << "tap SettingsButton\nwait-for SettingsProfile 600\nwait 60\ntap SettingsProfile\nwait-for ProfileTab 600\nwait 90\nquit\n";
        ASSERT_TRUE(Play(script));
        ASSERT_EQ(ActiveScene(), DazudodarUvevoro::SceneIdentifiers::k_overlay);
        const std::vector<Platform::RaycastResult> hits = Platform::EventSystem::RaycastAll({540, 960});
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject->GetScene()->GetName(), DazudodarUvevoro::SceneIdentifiers::k_overlay) << hits.front().gameObject->GetName();
        for (const char* after : {"Settings", DazudodarUvevoro::SceneIdentifiers::k_mainMenu})
        {
            Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
            ASSERT_TRUE(FramesUntilScene(after, 600)) << ActiveScene();
        }
    }
}
