// The overlay's global director with its feature switches on, and the
// splash scene's hand-over to "Startup". The registration with the switches
// off is checked on the real program's boot (tests/app/BootTests.cpp).
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/OverlaySplashLocalDirector.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AdService.h"
#include "overlay/social/LeaderboardService.h"
#include "overlay/social/MultiplayerService.h"
#include "overlay/support/OverlayServices.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/DirectorFixture.h"

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Fixture that hands each test default settings. GameSettings and the metadata loaders are
    // static state that outlives a single test, so both ends of a test reset what could leak into
    // the next one.
    class OverlayDirectorTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, and the settings are reset after it, so a test that
            // calls Instance() gets an object that no earlier test has changed.
            DirectorFixture::SetUp();
            GameSettings::ResetInstance();
        }
        void TearDown() override
        {
            DirectorFixture::TearDown();
            GameSettings::ResetInstance();
            MetadataService::ClearDefaultLoaders();
        }

        // Gives the type names in the supplier's own index order, so a test can check where a
        // service stands as well as that it exists.
        static std::vector<std::string> Names(const ServiceSupplier& services)
        {
            std::vector<std::string> names;
            for (size_t i = 0; i < services.Count(); ++i) names.emplace_back(services.At(i)->GetType().name);
            return names;
        }
    };

    TEST_F(OverlayDirectorTest, TheThreeSwitchesAddTheirServicesAfterThePlatformSignIn)
    {
        GameSettings* settings = GameSettings::Instance();
        ASSERT_NE(settings, nullptr);
        // The switches are set before the director starts, since the registration that reads them
        // runs as part of the start.
        settings->m_multiplayerEnabled = true;
        settings->m_leaderboardsEnabled = true;
        settings->m_adsEnabled = true;
        Testing::TestOverlayGlobalDirector::Use();
        GlobalDirector* director = StartGlobalDirectorWithRegistration();
        ASSERT_NE(director, nullptr);
        const std::vector<std::string> names = Names(*director->GetServiceSupplier());
        // The fixed positions catch a service that is added, dropped or moved. The three switched
        // services fill 28 to 30, between the sign-in at 27 and the localisation at 31.
        ASSERT_EQ(names.size(), 36u);
        EXPECT_EQ(names[27], "DazudodarUvevoro.GooglePlayService");
        EXPECT_EQ(names[28], "DazudodarUvevoro.MultiplayerService");
        EXPECT_EQ(names[29], "DazudodarUvevoro.LeaderboardService");
        EXPECT_EQ(names[30], "DazudodarUvevoro.AdService");
        EXPECT_EQ(names[31], "DazudodarUvevoro.LocalisationService");
        EXPECT_NE(GlobalDirector::Service<AdService>(), nullptr);
    }

    // The splash plays for its clip's length (1.5 s in
    // resources/Animations/Splash), then the scene is left for "Startup",
    // also when the animator's object is inactive and nothing plays.
    TEST_F(OverlayDirectorTest, TheSplashSwitchesToStartupAfterItsClipWhetherItPlayedOrNot)
    {
        for (bool active : {true, false})
        {
            SCOPED_TRACE(active ? "animator active" : "animator inactive");
            // The second pass needs an engine and a director without traces of the first, or the
            // scene and the service registration of the active case would still be there.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Testing::TestGlobalDirector::s_register = [](ServiceSupplier& services, FactorySupplier&) {
                services.RegisterService<SceneService>();
            };
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<Testing::TestGlobalDirector>(); });
            Platform::Animator* animator = nullptr;
            // The builder holds a reference to the local pointer and fills it when the scene is
            // loaded below, so the pointer must outlive that load.
            Platform::SceneManager::RegisterScene("Splash", [&animator, active](Platform::Scene&) {
                Platform::GameObject* art = Platform::GameObject::Create("SplashArt");
                animator = art->AddComponent<Platform::Animator>();
                animator->SetController(Platform::AnimatorController::Load("Animations/Splash"));
                art->SetActive(active);
                Platform::GameObject::Create("SplashDirector")->AddComponent<OverlaySplashLocalDirector>()->SetAnimator(animator);
            });
            Platform::SceneManager::RegisterScene(SceneIdentifiers::k_startup, [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Splash");
            ASSERT_NE(animator, nullptr);
            int frames = 0;
            // Ends at the first frame that shows the splash state, or after 10 frames. An inactive
            // animator never gets there, so that case uses up all 10, which the next check relies
            // on.
            for (; frames < 10 && !animator->GetCurrentStateInfo().IsName("Splash"); ++frames) Step();
            EXPECT_EQ(frames < 10, active) << "the splash state plays only on an active object";
            // The frames already stepped are subtracted, so both cases stand at 80 frames, short
            // of the clip's 90 at 60 frames a second. The 20 frames after that bring them to 100,
            // or 1.67 s, which is past its end.
            Step(80 - frames); // 1.33 s
            EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), "Splash");
            Step(20);
            EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), SceneIdentifiers::k_startup);
        }
    }
}
