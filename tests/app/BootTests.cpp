#include "app/AppDirectors.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/SaveService.h"
#include "framework/ui/SceneService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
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
