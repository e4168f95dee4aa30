// The real program booted in-process against the local back-end: the
// splash, the start-up with its curtain and connection flow, the park map
// it lifts the curtain over, and the registration of the overlay's global
// director.
#include "BootFixture.h"
#include "app/AppDirectors.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/MessageIdentifiers.h"
#include "framework/core/MessageService.h"
#include "game/model/PopupStartup.h"
#include "game/world/MainLocalDirector.h"
#include "overlay/core/AdminFlagService.h"
#include "overlay/core/ClashService.h"
#include "overlay/core/ConnectionService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/core/LegalService.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/OverlayGlobalDirector.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AdService.h"
#include "overlay/social/AttributionService.h"
#include "platform/core/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Bound by reference during static initialisation, before the first test runs, so the tests
    // below compare against the fixture's own list and not a copy of it.
    const std::vector<std::string>& k_overlayServices = Testing::BootFixture::OverlayServiceNames();

    using Testing::BootFixture;

    // A game's kinds of four overlay services, registered before the
    // overlay's step as a game's director does.
    class GameLegal : public LegalService
    {
    public:
        // This name is the text the registry reports for the service. The last test expects
        // "Testing.GameLegal" in the list where the overlay's own "DazudodarUvevoro.LegalService"
        // would otherwise stand.
        PLATFORM_TYPE(GameLegal, "Testing.GameLegal")
    };
    class GameClash : public ClashService
    {
    public:
        PLATFORM_TYPE(GameClash, "Testing.GameClash")
    };
    class GameAdminFlags : public AdminFlagService
    {
    public:
        PLATFORM_TYPE(GameAdminFlags, "Testing.GameAdminFlags")
    };
    class GameAttribution : public AttributionService
    {
    public:
        PLATFORM_TYPE(GameAttribution, "Testing.GameAttribution")
    };

    // Changes one start-up step of the overlay's director and inherits the rest, so the flow runs
    // the same way with four services swapped.
    class GameLikeDirector : public OverlayGlobalDirector
    {
    public:
        PLATFORM_TYPE(GameLikeDirector, "Testing.GameLikeDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameLegal>();
            m_serviceSupplier->RegisterService<GameClash>();
            m_serviceSupplier->RegisterService<GameAdminFlags>();
            m_serviceSupplier->RegisterService<GameAttribution>();
            // The overlay's step has to come last: by then the four base types already have an
            // instance, and the last test expects that no second one is added. Called first, it
            // would put the overlay's services ahead of the game's.
            OverlayGlobalDirector::OnStartAddServicesState();
        }
    };

    // Puts a template at the default director's path whose root gets the given Director component,
    // so the boot that follows runs that director and not the program's own. Call it before Boot,
    // as both callers do.
    template <class Director>
    void MakeGlobalDirector()
    {
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<Director>(); });
    }

    class BootTest : public Testing::BootFixture
    {
    };

    TEST_F(BootTest, TheFirstStartGoesFromTheSplashThroughStartupToTheParkMap)
    {
        Boot();
        ASSERT_TRUE(Play(FirstStartScript()));
        EXPECT_EQ(ActiveScene(), SceneIdentifiers::k_mainMenu);

        // Each entry is the beginning of an info line, so text that varies, such as a player's
        // number, can follow it. The order of the entries is the order the start-up must log them
        // in.
        const std::vector<std::string> milestones = {
            "GlobalDirector Murro.GameGlobalDirector ready with 62 services", "Definitions: ", "Splash scene ready", "Start-up scene ready",
            "Popup GameConnecting shown", "Popup GamePrivacyNotice shown", "Connection flow: Done", "Connected online as player ",
            "Start-up done: switching to MainMenu under the curtain", "Park map scene ready, under the cover",
            "Park map: panning to the entrance", "Start-up: the curtain has lifted over the park map",
        };
        // Reduces the log to the milestones it passed. A repeat directly after itself counts once,
        // but one that returns after another is added again: A, A, B gives A, B, while A, B, A
        // stays as three and fails the comparison.
        std::vector<std::string> seen;
        for (const std::string& line : Infos())
            for (const std::string& milestone : milestones)
                if (line.rfind(milestone, 0) == 0 && (seen.empty() || seen.back() != milestone)) seen.push_back(milestone);
        // Comparing whole vectors checks that no milestone is missing, out of order or repeated
        // later, and prints both lists on a failure.
        EXPECT_EQ(seen, milestones);
        EXPECT_EQ(m_log.Messages(Platform::LogLevel::Error), std::vector<std::string>{});
        // The achievement definitions, their texts and the games catalogue are among the downloads.
        for (const char* file : {"GameAchievements.json", "Games.json", "Localisation/English/GameAchievements.json"})
            EXPECT_TRUE(std::filesystem::exists(Platform::Application::TemporaryCachePath() + "/CacheData/" + file)) << file;
        EXPECT_EQ(InfoCount("Retention reminders set: 3 App, 4 Retention"), 1);
        EXPECT_TRUE(Murro::MainLocalDirector::s_playIntro);
        EXPECT_EQ(Platform::SceneManager::FindObjectOfType<Murro::PopupStartup>(true), nullptr) << "the curtain is gone";
    }

    TEST_F(BootTest, AFirstStartWhoseManifestsCannotBeReadReachesTheParkMapWithThePackagedEnglishTexts)
    {
        // The back-end answers, but its content folder is empty: every manifest is a 404.
        struct ContentFolder
        {
            // The final 1 overwrites a value already in the environment.
            explicit ContentFolder(const std::string& folder) { setenv("MURRO_CONTENT", folder.c_str(), 1); }
            // Runs on each way out of the test, also when a failed ASSERT returns early, so the
            // tests that follow in the same process do not inherit the empty folder.
            ~ContentFolder() { unsetenv("MURRO_CONTENT"); }
        } content(Testing::TestFolder("no-content"));
        // The variable has to be set by now, because the boot starts the connection flow that asks
        // the back-end for its manifests.
        Boot();
        ASSERT_TRUE(Play(FirstStartScript()));
        EXPECT_EQ(ActiveScene(), SceneIdentifiers::k_mainMenu);
        EXPECT_EQ(InfoCount("Connection flow: Done"), 1);

        auto* texts = GlobalDirector::Service<LocalisationService>();
        ASSERT_NE(texts, nullptr);
        ASSERT_TRUE(texts->IsLoaded());
        // Loaded texts without a downloaded manifest show that the texts came from the package,
        // which the cases below confirm word for word.
        EXPECT_FALSE(GlobalDirector::Service<ResourceDownloaderService>()->IsManifestDownloaded());
        struct Case
        {
            const char* category;
            const char* key;
        };
        // One key from each of three categories. The category is also the file's name, so
        // Framework is read from resources/Cache/Localisation/English/Framework.json in the source
        // tree.
        for (const Case c : {Case{"Framework", "TermsHeader"}, Case{"Game", "GameName"}, Case{"Animals", "Giraffe_long"}})
        {
            SCOPED_TRACE(c.key);
            std::ifstream in(std::string(MURRO_SOURCE_DIR) + "/resources/Cache/Localisation/English/" + c.category + ".json");
            const Json::JsonValue packaged = Json::JsonWrapper::Deserialize(std::string(std::istreambuf_iterator<char>(in), {}));
            const std::string* text = packaged["Text"][c.key].TryString();
            // Guards the dereference below. A key absent from the packaged file ends the whole
            // test here, not just this case.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(texts->GetText(c.category, c.key), *text);
        }
    }

    TEST_F(BootTest, TheOverlaysOwnDirectorRegistersItsServicesInOrderAndGoesBackToStartupOnEachRestart)
    {
        // Must precede Boot, which creates the director.
        MakeGlobalDirector<OverlayGlobalDirector>();
        Boot();
        ASSERT_TRUE(Play(FirstStartScript()));
        EXPECT_EQ(BootFixture::Registry(), k_overlayServices);
        EXPECT_NE(GlobalDirector::Service<AdService>(), nullptr) << "the packaged build turns ads on";

        // Two rounds, so that a restart is also tried from a state that a restart has left behind.
        for (int restart = 1; restart <= 2; ++restart)
        {
            SCOPED_TRACE("restart " + std::to_string(restart));
            GlobalDirector::Service<MessageService>()->PostMessage(MessageIdentifiers::k_restartGame);
            // Wait for the start-up scene first. The park map is still the active scene just after
            // the message is posted, so waiting for it straight away could succeed before the
            // restart has begun.
            ASSERT_TRUE(FramesUntilScene(SceneIdentifiers::k_startup));
            // The start-up restarts the flow, which logs in again and hands over again.
            ASSERT_TRUE(FramesUntilScene(SceneIdentifiers::k_mainMenu));
            EXPECT_TRUE(GlobalDirector::Service<ConnectionService>()->IsOnline());
        }
        // Three is the first boot plus the two restarts. A restart that skipped the start-up or
        // ran the flow twice would change one of the counts.
        EXPECT_EQ(InfoCount("Start-up scene ready"), 3);
        EXPECT_EQ(InfoCount("Connection flow: Done"), 3);
    }

    TEST_F(BootTest, AGameServiceRegisteredFirstUnderItsBaseTypeIsTheOneEveryLookupFinds)
    {
        MakeGlobalDirector<GameLikeDirector>();
        Boot();
        ASSERT_TRUE(Play(FirstStartScript())) << "the flow runs with the game's kinds";
        // The game's four come first, in the order GameLikeDirector registers them. The loop then
        // adds the overlay's list without the four base kinds they stand in for.
        std::vector<std::string> expected = {"Testing.GameLegal", "Testing.GameClash", "Testing.GameAdminFlags", "Testing.GameAttribution"};
        for (const std::string& name : k_overlayServices)
            if (name != "DazudodarUvevoro.LegalService" && name != "DazudodarUvevoro.ClashService" &&
                name != "DazudodarUvevoro.AdminFlagService" && name != "DazudodarUvevoro.AttributionService")
                expected.push_back(name);
        EXPECT_EQ(BootFixture::Registry(), expected) << "no second instance, and the game's keep their places";
        // Both sides are pointers, so this checks that the base type and the game's type lead to
        // the same instance, not just to equal ones.
        EXPECT_EQ(GlobalDirector::Service<LegalService>(), GlobalDirector::Service<GameLegal>());
        EXPECT_EQ(GlobalDirector::Service<ClashService>(), GlobalDirector::Service<GameClash>());
        EXPECT_EQ(GlobalDirector::Service<AdminFlagService>(), GlobalDirector::Service<GameAdminFlags>());
        EXPECT_EQ(GlobalDirector::Service<AttributionService>(), GlobalDirector::Service<GameAttribution>());
        // The comparison of the two legal lookups would also hold if both were null, and this
        // rules that out.
        EXPECT_NE(GlobalDirector::Service<GameLegal>(), nullptr);
    }
}
