#include "app/AppDirectors.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/SaveService.h"
#include "framework/ui/SceneService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace CoreFramework;

class BootTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GlobalDirector::ResetStatics();
        Murro::AppScenes::Register();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        GlobalDirector::ResetStatics();
    }

    std::vector<std::string> Infos() const { return m_log.Messages(Platform::LogLevel::Info); }
};

TEST_F(BootTest, BootsSwitchesBehindTheFadeAndQuitsInOrder)
{
    Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_boot);
    Step(150);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), Murro::AppScenes::k_lobby);
    ASSERT_NE(GlobalDirector::Service<SaveService>(), nullptr);

    Platform::Engine::Instance().SetApplicationPaused(true);
    Platform::Engine::Instance().Quit();
    const std::vector<std::string> expected = {
        "GlobalDirector registered",
        "GlobalDirector ready",
        "Boot scene ready",
        "Boot scene director disposed",
        "Lobby scene ready",
        "Switched to the lobby",
        "Lobby scene director disposed",
        "GlobalDirector disposed",
    };
    std::vector<std::string> seen;
    std::string registration;
    for (auto& line : Infos())
    {
        // The registration line lists every service; its order is checked on its own below.
        if (line.rfind("GlobalDirector registered ", 0) == 0)
        {
            registration = line;
            seen.push_back("GlobalDirector registered");
        }
        else if (std::find(expected.begin(), expected.end(), line) != expected.end())
            seen.push_back(line);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_NE(registration.find(" services: CoreFramework.SceneService, CoreFramework.SaveService, CoreFramework.TaskSchedulerService, "),
              std::string::npos) << registration;
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
}

TEST_F(BootTest, TheLobbyAsksAQuestionAndATapOnConfirmDecidesIt)
{
    Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_boot);
    // The question shows its texts once they are read over loopback HTTP, or
    // its keys after a while: which comes first depends on this machine's
    // speed against the frames, so either will do below.
    Platform::GameObject* confirm = nullptr;
    for (int frame = 0; frame < 600 && !confirm; ++frame)
    {
        Step();
        confirm = Platform::EventSystem::FindActiveObject("ConfirmButton");
    }
    ASSERT_NE(confirm, nullptr) << "the question shows";
    Step(30);

    // What a renderer draws of it, on the popup layer, inside the screen:
    // the texts, or their keys when the packaged texts came too late.
    std::vector<std::string> drawn;
    for (const Platform::UI::DrawItem& item : Platform::UI::Canvas::DrawList())
    {
        if (item.sortOrder != 20) continue;
        auto corners = item.graphic->GetRectTransform()->LaidOutWorldCorners();
        EXPECT_TRUE(corners[0].x >= 0 && corners[0].y >= 0 && corners[2].x <= 1080 && corners[2].y <= 1920)
            << item.graphic->GetGameObject().GetName();
        auto* label = dynamic_cast<Platform::UI::Label*>(item.graphic);
        if (label)
        {
            EXPECT_FALSE(label->GetText().empty()) << item.graphic->GetGameObject().GetName();
        }
        drawn.push_back(item.graphic->GetGameObject().GetName());
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"Dim", "Panel", "Header", "Body", "CancelButton", "Label", "ConfirmButton", "Label"}));

    m_log.Clear();
    ASSERT_TRUE(Platform::EventSystem::Tap(*confirm));
    Step(60);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Popup PopupYesNo decided: confirmed"));
    EXPECT_EQ(Platform::EventSystem::FindActiveObject("ConfirmButton"), nullptr) << "the popup is gone";
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
}
