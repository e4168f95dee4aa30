#include "support/EngineFixture.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/Backend.h"
#include "platform/core/Culture.h"
#include "platform/core/Screen.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpRequest.h"
#include "platform/social/PlatformSignIn.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace Testing
{
    std::string TestFolder(const std::string& suffix)
    {
        const char* base = std::getenv("MURRO_TEST_TMP");
        std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path() / "murro-tests";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        for (char& c : name)
            if (c == '/') c = '_';
        std::filesystem::path folder = root / (name + suffix);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        return folder.string();
    }

    void EngineFixture::SetUp()
    {
        Platform::Log::SetConsole(std::getenv("MURRO_TEST_LOG") != nullptr);
        Platform::Engine::Reset();
        Platform::Time::Reset(true);
        Platform::Application::Reset();
        // A test that packed resources of its own leaves the folder behind.
        Platform::Application::SetResourcesFolder("");
        Platform::Screen::Reset();
        Platform::Culture::Reset();
        Platform::Resources::ClearLoaded();
        Platform::AudioClip::ClearLoaded();
        Platform::AudioMixer::UseSilentDevice();
        Platform::HttpRequest::SetTimeOutOverride(0);
        // A back-end left by an earlier test lives in that test's data folder.
        Platform::Backend::Install(nullptr);
        // A sign-in scripted by an earlier test.
        Platform::PlatformSignIn::Install(nullptr);
        // The store follows the data folder; a file left open from an earlier
        // test must not outlive the folder that is emptied below.
        Platform::DeviceStore::SetFolder("");
        Platform::DeviceStore::Close();
        m_dataFolder = TestFolder();
        Platform::Application::SetDataFolder(m_dataFolder);
        m_log.Clear();
    }

    void EngineFixture::TearDown()
    {
        Platform::Engine::Reset();
        // Tests without this fixture run after it in the same process.
        Platform::Application::SetResourcesFolder("");
    }

    void EngineFixture::Step(int frames, float delta) { Platform::Engine::Instance().StepFrames(frames, delta); }

    bool EngineFixture::StepUntil(const std::function<bool()>& condition, double realSeconds, float delta)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step(1, delta);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
}
