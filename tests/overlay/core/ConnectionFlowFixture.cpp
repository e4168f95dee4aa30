/*
 * Builds a simulated device on which a test can run the connection flow, with local platform
 * services, a local back-end and the game's services. SetUp installs the process-wide pieces and
 * TearDown removes them. StartFlowDevice rebuilds the services and takes fresh pointers to them,
 * StartFlow begins the flow, and StepUntilDone carries it to its end, accepting the terms on the
 * way. Calling StartFlowDevice again plays a restart: the back-end is reopened from its folder and
 * database, while service pointers from the earlier run must not be used any more. Further helpers
 * tap popups, load a scene under the overlay and create another player.
 */
#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/data/MetadataService.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "overlay/social/SocialPages.h"
#include "overlay/support/OverlayServices.h"
#include "platform/ads/LocalAds.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/attribution/LocalDeepLinks.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    namespace
    {
        const Json::JsonDictionary& EnglishFrameworkTexts()
        {
            // Parsed once and kept for the whole process, so the reference handed out stays valid.
            // A file without a "Text" object gives the empty dictionary, and ExpectText then
            // compares with the key alone.
            static const Json::JsonValue file = [] {
                std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/Localisation/English/Framework.json");
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                return Json::JsonWrapper::Deserialize(text);
            }();
            static const Json::JsonDictionary empty;
            const Json::JsonDictionary* texts = file["Text"].TryObject();
            return texts ? *texts : empty;
        }
    }

    void ConnectionFlowFixture::SetUp()
    {
        OnlineFixture::SetUp();
        auto analytics = std::make_unique<Platform::LocalAnalytics>();
        // The plain pointer is taken before ownership moves away, and is good until TearDown
        // installs null.
        m_analytics = analytics.get();
        Platform::Analytics::Install(std::move(analytics));
        Platform::Ads::Install(std::make_unique<Platform::LocalAds>());
        Platform::Notifications::Install(std::make_unique<Platform::LocalNotifications>());
        Platform::DeepLinks::Install(std::make_unique<Platform::LocalDeepLinks>());
        // The settings and the defaults below are static and would otherwise carry over from an
        // earlier test in the same process.
        GameSettings::ResetInstance();
        ASSERT_NE(GameSettings::Instance(), nullptr);
        MetadataService::ClearDefaultLoaders();
        PopupService::ResetStatics();
        PopupView::ResetStatics();
        Platform::Application::SetVersion("1.0.0");
    }

    void ConnectionFlowFixture::TearDown()
    {
        // The base goes down first, while the platform services are still installed for whatever
        // it shuts down.
        OnlineFixture::TearDown();
        // These hooks are static and the restart hook captures this fixture, so one left behind
        // would point to a destroyed object.
        TestOverlayGlobalDirector::s_before = nullptr;
        TestOverlayGlobalDirector::s_after = nullptr;
        TestOverlayGlobalDirector::s_onRestart = nullptr;
        MetadataService::ClearDefaultLoaders();
        GameSettings::ResetInstance();
        Platform::Analytics::Install(nullptr);
        Platform::Ads::Install(nullptr);
        Platform::Notifications::Install(nullptr);
        Platform::DeepLinks::Install(nullptr);
    }

    // Installs a new back-end over the fixture's folder and database. Platform::Backend owns it,
    // and m_backend is only a view that is good until the next install. If opening fails, the
    // assertion leaves before m_backend is changed.
    void ConnectionFlowFixture::InstallFlowBackend()
    {
        // The client of the previous run goes first, so that the new one gets
        // its endpoint's port and the addresses a cached manifest names stay good.
        Platform::Backend::Install(nullptr);
        Platform::LocalBackend::Options options;
        options.folder = m_root + "/backend";
        options.databaseFile = m_database;
        options.titleId = GameSettings::Instance()->m_gameID;
        auto backend = std::make_unique<Platform::LocalBackend>(options);
        ASSERT_TRUE(backend->Open());
        m_backend = backend.get();
        Platform::Backend::Install(std::move(backend));
    }

    // Takes the old run apart, then builds the new one without starting the flow, so a test can
    // still act before any player data is read. The order counts: the engine and director are
    // reset before the store is closed, and the hooks are set before the director starts, because
    // it calls them while registering services.
    void ConnectionFlowFixture::StartFlowDevice()
    {
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::DeviceStore::Close();
        TestOverlayGlobalDirector::Use();
        RegisterOverlayPopupTemplates();
        InstallFlowBackend();
        SignIn();
        // As the game registers them: its per-game bank after the overlay's
        // services and the progress record last, so that the bank's and the
        // record's changes of one frame go into one write of the player's data.
        TestOverlayGlobalDirector::s_after = [](ServiceSupplier& services) {
            auto* bank = services.RegisterService<UserBankService>();
            for (const std::string& currencyID : OverlayBankIdentifiers::k_currencies) bank->RegisterCurrency(currencyID);
            services.RegisterService<TestProgressService>();
        };
        // A restart asked for by the game is only counted here; a test performs one itself by
        // calling StartFlowDevice again.
        TestOverlayGlobalDirector::s_onRestart = [this] { ++m_restarts; };
        StartGlobalDirectorWithRegistration();
        // The program's own writer cadence: jobs wake the writer.
        m_save = GlobalDirector::Service<SaveService>();
        m_data = GlobalDirector::Service<ServerDataService>();
        m_scripts = GlobalDirector::Service<CloudScriptService>();
        m_connection = GlobalDirector::Service<ConnectionService>();
        m_login = GlobalDirector::Service<LoginService>();
        m_social = GlobalDirector::Service<SocialService>();
        // The cast is unchecked and relies on the hook above having registered TestProgressService
        // as the progression service.
        m_progress = static_cast<TestProgressService*>(GlobalDirector::Service<PlayerProgressionService>());
        m_bank = GlobalDirector::Service<BankService>();
        m_popups = GlobalDirector::Service<PopupService>();
        m_userBank = GlobalDirector::Service<UserBankService>();
        m_globalBank = GlobalDirector::Service<GlobalBankService>();
        m_adminFlags = GlobalDirector::Service<AdminFlagService>();
        m_versions = GlobalDirector::Service<VersionControlService>();
        m_legal = GlobalDirector::Service<LegalService>();
        // Added before the flow runs, so that a new player's first record can include the credits.
        m_progress->AddStartCurrency(OverlayBankIdentifiers::k_currencyCredits, k_startCredits);
        // Cleared last, so that States and the restart count cover this run alone and not the
        // setup.
        m_log.Clear();
        m_restarts = 0;
    }

    // Rebuilds the path of the flow from the log, in order and with repeats. The text after the
    // prefix must equal a state's name in full. The loop runs from 0 to Done, so Done has to stay
    // the last value of the enum, or later states would be left out.
    std::vector<ConnectionService::State> ConnectionFlowFixture::States() const
    {
        static constexpr std::string_view k_prefix = "Connection flow: ";
        std::vector<ConnectionService::State> states;
        for (const std::string& message : m_log.Messages(Platform::LogLevel::Info))
        {
            if (!message.starts_with(k_prefix)) continue;
            for (int i = 0; i <= static_cast<int>(ConnectionService::State::Done); ++i)
                if (message.substr(k_prefix.size()) == ToString(static_cast<ConnectionService::State>(i)))
                    states.push_back(static_cast<ConnectionService::State>(i));
        }
        return states;
    }

    bool ConnectionFlowFixture::Visited(ConnectionService::State state) const
    {
        const std::vector<ConnectionService::State> states = States();
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    // Needs StartFlowDevice first, which provides the connection service.
    void ConnectionFlowFixture::StartFlow() { m_connection->Initialise(GameSettings::Instance()->m_gameID); }

    bool ConnectionFlowFixture::StartAndConnect()
    {
        StartFlowDevice();
        StartFlow();
        if (!StepUntilDone()) return false;
        // The start-up goes on only once the texts are there too, and on a
        // loaded machine the flow can reach Done before they are read.
        auto* texts = GlobalDirector::Service<LocalisationService>();
        // Without a localisation service there is nothing to wait for, and that counts as loaded.
        const bool loaded = !texts || StepUntil([texts] { return texts->IsLoaded(); });
        EXPECT_TRUE(loaded) << "the flow reached Done but the texts never loaded";
        return loaded;
    }

    // Returns true only if the flow reached Done with no popup but the terms. Another popup ends
    // the wait at once, so the failure names the state it stopped in and does not use up the time
    // limit.
    bool ConnectionFlowFixture::StepUntilDone(double realSeconds)
    {
        bool otherPopup = false;
        const bool done = StepUntil(
            [&] {
                if (m_connection->IsDone()) return true;
                std::vector<PopupView*> queue = m_popups->NormalQueue();
                // Only a popup at the front of the queue that is already shown counts; one still
                // on its way is looked at again in the next round.
                if (queue.empty() || !queue.front()->IsShown()) return false;
                if (!dynamic_cast<PopupPrivacyNoticeView*>(queue.front()))
                {
                    // Returning true merely ends the wait. The flag is what keeps this from
                    // passing as a finished flow.
                    otherPopup = true;
                    return true;
                }
                // This steps frames of its own inside the condition, and the popup is gone
                // afterwards, so the queue is fetched anew in the next round.
                AcceptTerms(WaitForPopup());
                return false;
            },
            realSeconds);
        EXPECT_FALSE(otherPopup) << "a popup other than the terms stopped the flow in state "
                                 << ToString(m_connection->GetState());
        return done && !otherPopup;
    }

    // Gives the shown popup at the front of the queue, or null if the time runs out or the popup
    // goes away while it is being presented.
    PopupView* ConnectionFlowFixture::WaitForPopup(double realSeconds)
    {
        PopupView* popup = nullptr;
        StepUntil(
            [&] {
                std::vector<PopupView*> queue = m_popups->NormalQueue();
                popup = !queue.empty() && queue.front()->IsShown() ? queue.front() : nullptr;
                return popup != nullptr;
            },
            realSeconds);
        if (!popup) return nullptr;
        // The present sequence ends before the buttons take presses.
        Platform::Handle<PopupView> handle(popup);
        // The popup may be destroyed during these frames. The handle then gives null, where the
        // plain pointer would be stale.
        Step(60);
        return handle.Get();
    }

    // Finds the button by its object name at any depth below the popup and taps it through the
    // event system. It then waits for the popup to be destroyed, so it suits only buttons that
    // close their popup.
    void ConnectionFlowFixture::Tap(PopupView* popup, const std::string& button)
    {
        ASSERT_NE(popup, nullptr);
        Platform::GameObject* object = popup->GetGameObject().FindDeep(button);
        ASSERT_NE(object, nullptr) << button;
        // Made before the tap, because the popup must not be reached through the plain pointer
        // afterwards.
        Platform::Handle<PopupView> handle(popup);
        ASSERT_TRUE(Platform::EventSystem::Tap(*object)) << button;
        EXPECT_TRUE(StepUntil([&] { return !handle.Get(); })) << "the popup stays after a tap on " << button;
    }

    void ConnectionFlowFixture::AcceptTerms(PopupView* popup)
    {
        // A null from a WaitForPopup that timed out stays null through the cast and fails at the
        // assertion below.
        auto* terms = dynamic_cast<PopupPrivacyNoticeView*>(popup);
        ASSERT_NE(terms, nullptr);
        // The toggle is tapped as a player would do it, and has to be on before the confirm button
        // is pressed.
        ASSERT_TRUE(Platform::EventSystem::Tap(terms->AgreeToggle()->GetGameObject()));
        Step(2);
        ASSERT_TRUE(terms->AgreeToggle()->IsOn());
        Tap(terms, "ConfirmButton");
    }

    void ConnectionFlowFixture::ExpectText(const Platform::UI::Label* label, const std::string& key)
    {
        ASSERT_NE(label, nullptr);
        const Json::JsonValue* english = EnglishFrameworkTexts().Find(key);
        // A key without an English text stands for itself. The label may show either the text or
        // the key, so the check holds whether or not the texts were loaded when the label was
        // filled.
        const std::string text = english && english->TryString() ? *english->TryString() : key;
        EXPECT_TRUE(label->GetText() == text || label->GetText() == key) << "'" << label->GetText() << "' for " << key;
    }

    // Registers the overlay's template, its scene and the social pages before loading, so they can
    // be found by path or name from then on. "Park" is an empty scene that takes the place of a
    // game's own, and two frames let the loaded objects start.
    void ConnectionFlowFixture::LoadSceneUnderOverlay()
    {
        OverlayLocalDirector::ResetStatics();
        Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
        Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
        SocialPages::Register();
        Platform::SceneManager::LoadSceneImmediate("Park");
        Step(2);
    }

    // Creates a player for a platform account through a second back-end on the same database. It
    // is not installed, so m_backend and the signed-in player stay as they are, and the new player
    // remains in the database after it is gone. Returns the player's id, or an empty string if the
    // login fails.
    std::string ConnectionFlowFixture::MakePlatformPlayer(const std::string& platformAccount)
    {
        Platform::LocalBackend::Options options;
        options.folder = m_root + "/backend";
        options.databaseFile = m_database;
        options.titleDataResource.clear();
        options.publisherDataResource.clear();
        // The installed back-end has the endpoint's port, so this one opens none.
        options.startEndpoint = false;
        Platform::LocalBackend other(options);
        EXPECT_TRUE(other.Open());
        Platform::BackendLoginRequest login;
        login.credential = Platform::BackendCredential::PlatformAccount;
        // The code is issued by the same instance that takes it in the login below.
        login.id = other.IssueServerAuthCode(platformAccount);
        login.titleId = GameSettings::Instance()->m_gameID;
        login.createAccount = true;
        auto reply = other.Login(login);
        EXPECT_TRUE(StepUntil([&] { return reply->IsDone(); }));
        EXPECT_FALSE(reply->IsError()) << reply->Error().message;
        return reply->IsError() ? std::string() : reply->Result().playerId;
    }
}
