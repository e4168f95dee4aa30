/*
 * Runs the whole program inside a test, from the splash scene on, one frame at a time. SetUp
 * clears the static state and registers the scenes, Boot loads the first of them, and Frame steps
 * the engine and then waits for background work. Play and FramesUntilScene are loops around Frame
 * with a limit in frames, and the remaining methods read what the program has logged, loaded or
 * registered.
 */
#include "BootFixture.h"

#include "app/AppDirectors.h"
#include "app/PlayScript.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/RatingService.h"
#include "platform/ads/Ads.h"
#include "platform/analytics/Analytics.h"
#include "platform/attribution/DeepLinks.h"
#include "platform/backend/Backend.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpRequest.h"
#include "platform/notifications/Notifications.h"
#include "platform/push/PushMessages.h"
#include "platform/review/InAppReview.h"
#include "platform/social/PlatformSignIn.h"

#include <chrono>
#include <thread>

namespace Testing
{
    namespace
    {
        // Static state outlives a test when several run in one process, so it is put back here
        // both before and after each test. A new service that keeps static state needs its line
        // here, or one test could affect the next.
        void ResetPlatform()
        {
            Platform::Backend::Install(nullptr);
            Platform::PlatformSignIn::Install(nullptr);
            Platform::Analytics::Install(nullptr);
            Platform::Ads::Install(nullptr);
            Platform::Notifications::Install(nullptr);
            Platform::DeepLinks::Install(nullptr);
            Platform::PushMessages::Install(nullptr);
            Platform::InAppReview::Install(nullptr);
            DazudodarUvevoro::RatingService::ResetStatics();
            Platform::DeviceStore::Close();
            CoreFramework::GlobalDirector::ResetStatics();
            CoreFramework::MetadataService::ClearDefaultLoaders();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            DazudodarUvevoro::GameSettings::ResetInstance();
        }
    }

    void BootFixture::SetUp()
    {
        EngineFixture::SetUp();
        ResetPlatform();
        // Fixed, so that the texts and choices that depend on the language do not vary with the
        // machine.
        Platform::Application::SetSystemLanguage("English");
        // Boot loads its scene by a name from this set, so registering comes first.
        Murro::AppScenes::Register();
    }

    void BootFixture::TearDown()
    {
        // The program's end: every director goes, then the platform.
        Platform::Engine::Instance().Quit();
        EngineFixture::TearDown();
        // Comes last, because directors that are shutting down may still call the services cleared
        // here.
        ResetPlatform();
    }

    // Runs no frame itself; the caller steps on with Frame, Play or FramesUntilScene.
    void BootFixture::Boot() { Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_splash); }

    void BootFixture::Frame()
    {
        Step();
        // The next frame starts only once the transfers and file tasks in
        // flight have answered, so that a bound counted in frames holds on a
        // slow or loaded machine as on a fast one. The cap is a hang's, not a
        // slow machine's: it fails the test once, and later frames step on.
        if (m_workHung) return;
        // A steady clock, so that a change of the system time neither triggers the cap nor puts it
        // off.
        const auto start = std::chrono::steady_clock::now();
        // Both conditions are checked again on every pass, since a finished transfer may queue a
        // file task and a file task may start a transfer.
        while (Platform::HttpRequest::InFlightCount() > 0 || !Platform::ThreadPool::Shared().IsIdle())
        {
            if (std::chrono::steady_clock::now() - start > k_workCap)
            {
                m_workHung = true;
                // ADD_FAILURE marks the test as failed but does not leave it, which is why the
                // flag above has to stop later waits.
                ADD_FAILURE() << "transfers or file tasks still in flight after " << k_workCap.count()
                              << " s of waiting at one frame: " << Platform::HttpRequest::InFlightCount() << " transfers";
                return;
            }
            // A short sleep leaves the processor to the threads being waited for.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // Plays a script to its end and returns true only if it got there. Every other outcome (not
    // loaded, failed, out of frames) records a test failure with the path, so the caller needs no
    // message of its own.
    bool BootFixture::Play(const std::string& path, int maxFrames)
    {
        Murro::PlayScript::Failure failure;
        std::optional<Murro::PlayScript> script = Murro::PlayScript::Load(path, failure);
        if (!script)
        {
            ADD_FAILURE() << path << " line " << failure.line << ": " << failure.message;
            return false;
        }
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            // The script advances before the frame runs, so its input is there for that frame.
            // With maxFrames at 3 it advances three times, and a script that would finish on a
            // fourth advance counts as still running.
            Murro::PlayScript::Status status = script->Advance({});
            if (status == Murro::PlayScript::Status::Failed)
            {
                ADD_FAILURE() << path << " line " << script->GetFailure().line << ": " << script->GetFailure().message;
                return false;
            }
            if (status != Murro::PlayScript::Status::Running) return true;
            Frame();
        }
        ADD_FAILURE() << path << " still running after " << maxFrames << " frames";
        return false;
    }

    // Looks before it steps, so a scene that is already active costs no frame. Running out of
    // frames returns false without recording a failure; the caller decides what that means.
    bool BootFixture::FramesUntilScene(const std::string& scene, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (ActiveScene() == scene) return true;
            Frame();
        }
        // Looks once more for a scene that became active in the last frame. With maxFrames at 0
        // this is the only check.
        return ActiveScene() == scene;
    }

    int BootFixture::InfoCount(const std::string& prefix) const
    {
        int count = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. An empty prefix counts every line.
        for (const std::string& line : Infos()) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    std::string BootFixture::ActiveScene()
    {
        Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
        // An empty name stands for no active scene, which equals no named scene in a comparison.
        return scene ? scene->GetName() : std::string();
    }

    // The type names of the registered services, in the supplier's own index order. The supplier
    // has to exist already, so this is for use after Boot.
    std::vector<std::string> BootFixture::Registry()
    {
        std::vector<std::string> names;
        CoreFramework::ServiceSupplier* services = CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier();
        for (size_t i = 0; i < services->Count(); ++i) names.emplace_back(services->At(i)->GetType().name);
        return names;
    }

    const std::vector<std::string>& BootFixture::OverlayServiceNames()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid. The entries are full dotted type names, so a renamed service has to be renamed
        // here too.
        static const std::vector<std::string> k_names = {
            "CoreFramework.SceneService",           "CoreFramework.SaveService",
            "CoreFramework.TaskSchedulerService",   "CoreFramework.PopupService",
            "CoreFramework.WebRequestService",      "CoreFramework.ResourceDownloaderService",
            "CoreFramework.ServerTimeService",      "CoreFramework.MetadataService",
            "DazudodarUvevoro.ServerDataService",   "DazudodarUvevoro.CloudScriptService",
            "DazudodarUvevoro.VersionControlService", "DazudodarUvevoro.ConnectionService",
            "DazudodarUvevoro.LoginService",        "DazudodarUvevoro.ProfileService",
            "DazudodarUvevoro.FriendsService",      "DazudodarUvevoro.AchievementService",
            "CoreFramework.InputService",           "DazudodarUvevoro.MetricsService",
            "CoreFramework.ProfanityCheckerService", "DazudodarUvevoro.AttributionService",
            "DazudodarUvevoro.PushService",         "DazudodarUvevoro.LocalNotificationService",
            "DazudodarUvevoro.LegalService",        "DazudodarUvevoro.AdminFlagService",
            "DazudodarUvevoro.AudioService",        "DazudodarUvevoro.TimeService",
            "DazudodarUvevoro.ClashService",        "DazudodarUvevoro.GooglePlayService",
            // The packaged build settings turn leaderboards and ads on.
            "DazudodarUvevoro.LeaderboardService",  "DazudodarUvevoro.AdService",
            "DazudodarUvevoro.LocalisationService", "DazudodarUvevoro.UserMessageService",
            "CoreFramework.BankService",            "DazudodarUvevoro.GlobalBankService",
            "CoreFramework.MessageService",
        };
        return k_names;
    }

    // Starts at a folder fixed at compile time, so the script is read from the source tree,
    // whatever folder the tests run in. The result can be handed to Play.
    std::string BootFixture::FirstStartScript() { return std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start"; }
}
