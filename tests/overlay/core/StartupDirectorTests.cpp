// The start-up scene's director, the connecting popup and the loading view,
// with the two conditions of start-up (texts loaded, flow done) driven by
// hand. The director's run against the real flow is the program's boot
// (tests/app).
#include "framework/core/InputService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/StartupLocalDirector.h"
#include "overlay/core/ui/LoadingView.h"
#include "overlay/core/ui/PopupConnecting.h"
#include "platform/core/Application.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Leaves each test to start the services it needs; the helpers build a start-up scene whose
    // texts and connection flow advance only when the test calls them.
    class StartupDirectorTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            GameSettings::ResetInstance();
            // Clears loaders registered elsewhere first, so the text loader is the only default
            // one these tests run with.
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
        }
        void TearDown() override
        {
            // The director is taken down before the settings, loaders and device store that its
            // services may use.
            DirectorFixture::TearDown();
            GameSettings::ResetInstance();
            MetadataService::ClearDefaultLoaders();
            Platform::DeviceStore::Close();
        }

        // No downloader: the texts load only when the test says so, and the
        // flow is the test's too (marked started, so the director restarts it).
        void StartServices()
        {
            StartGlobalDirector<MetadataService, LocalisationService, ConnectionService>();
            m_texts = GlobalDirector::Service<LocalisationService>();
            m_connection = GlobalDirector::Service<ConnectionService>();
            m_connection->MarkInitialised();
        }

        // Enters "Startup" and steps until its director is ready.
        StartupLocalDirector* EnterStartup()
        {
            // The callback runs when the scene is loaded below, and builds the two objects the
            // director needs instead of reading them from a scene file.
            Platform::SceneManager::RegisterScene(SceneIdentifiers::k_startup, [this](Platform::Scene&) {
                Platform::GameObject* loading = Platform::GameObject::Create("Loading");
                m_loading = loading;
                // Starts inactive, so that finding it active later proves the director switched it
                // on.
                loading->SetActive(false);
                auto* director = Platform::GameObject::Create("StartupDirector")->AddComponent<StartupLocalDirector>();
                director->SetLoadingObject(loading);
            });
            Platform::SceneManager::LoadSceneImmediate(SceneIdentifiers::k_startup);
            auto* director = Platform::SceneManager::FindObjectOfType<StartupLocalDirector>();
            // Becoming ready may take several frames; the limit of 10 turns a director that never
            // gets there into a failed expectation instead of an endless loop. A missing director
            // ends the loop at once.
            for (int frame = 0; frame < 10 && director && !director->IsReady(); ++frame) Step();
            EXPECT_TRUE(director && director->IsReady());
            return director;
        }

        LocalisationService* m_texts = nullptr;
        ConnectionService* m_connection = nullptr;
        // A handle rather than a plain pointer, because the object belongs to the engine, which is
        // reset for each case.
        Platform::Handle<Platform::GameObject> m_loading;
    };

    // Start-up counts as connected once both conditions hold, in either order, and its callbacks
    // run exactly once. A missing game ID logs an error but does not keep the director from
    // connecting.
    TEST_F(StartupDirectorTest, ConnectsOnceWhicheverOfTextsAndFlowComesLast)
    {
        struct Case
        {
            const char* name;
            // Chooses which condition the test fulfils first; the other one follows after the
            // check that nothing has connected yet.
            bool textsFirst;
            bool withGameID;
            // Loaded before the scene, as when the scene is entered again after a restart.
            bool textsBeforeScene = false;
        } cases[] = {
            {"texts before the flow", true, true},
            {"flow before the texts", false, true},
            {"no game id", true, false},
            {"texts of an earlier entry", true, true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Every case begins with a fresh engine and fresh director statics, and the game ID is
            // set before the services start. Otherwise the previous case's scene and flow would
            // leak into this one.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            GameSettings::Instance()->m_gameID = c.withGameID ? "Murro" : "";
            StartServices();
            // The previous run of the flow had reached Done: a restarted flow
            // must reach it again before start-up counts as connected.
            m_connection->EnterDone();
            // The load is over before the director exists, so it has to look at the state of the
            // texts and cannot rely on an event alone.
            if (c.textsBeforeScene) m_texts->LoadCategories();
            // Leaves only what entering the scene logs, so the error checked below comes from this
            // case's director.
            m_log.Clear();
            StartupLocalDirector* director = EnterStartup();
            ASSERT_NE(director, nullptr);
            EXPECT_EQ(m_log.Contains(Platform::LogLevel::Error, StartupLocalDirector::k_errorNoGameID), !c.withGameID);
            EXPECT_FALSE(m_connection->IsDone()) << "the flow was restarted";
            Platform::GameObject* loading = m_loading.Get();
            ASSERT_NE(loading, nullptr);
            EXPECT_TRUE(loading->IsActiveSelf());
            int connected = 0;
            director->CallWhenConnected([&connected] { ++connected; });

            // Fulfils the first condition. Texts loaded before the scene already count as the
            // first, so in that case neither branch does anything.
            if (c.textsFirst && !c.textsBeforeScene) m_texts->LoadCategories();
            else if (!c.textsFirst) m_connection->EnterDone();
            // Gives the director a frame to react wrongly to a single condition.
            Step();
            EXPECT_EQ(connected, 0);
            EXPECT_FALSE(director->IsConnected());
            if (c.textsFirst) m_connection->EnterDone();
            else m_texts->LoadCategories();
            // No frame is stepped in between: the callback runs, and the loading object is hidden,
            // inside the call that fulfils the second condition.
            EXPECT_EQ(connected, 1);
            EXPECT_TRUE(director->IsConnected());
            EXPECT_FALSE(loading->IsActiveSelf());

            // The flow passing Done again changes nothing; a late caller runs at once.
            m_connection->EnterDone();
            m_texts->LoadCategories();
            EXPECT_EQ(connected, 1);
            int late = 0;
            // Registered after the connection, so it must be called straight away; nothing would
            // trigger it later.
            director->CallWhenConnected([&late] { ++late; });
            EXPECT_EQ(late, 1);
        }
    }

    TEST_F(StartupDirectorTest, TheConnectingPopupCyclesItsDotsAndShowsVersionAndPlayerID)
    {
        Platform::Application::SetVersion("2.3.4");
        // Stored before LoginService starts, so there is an ID for the popup to show once the
        // login is made.
        Platform::DeviceStore::SetString(LoginService::k_keyUserID, "PLAYER42");
        // Registered before the popup is queued, since the queue has to create it from its
        // template.
        PopupConnecting::RegisterTemplate();
        StartGlobalDirector<InputService, PopupService, LoginService>();
        auto* popup = GlobalDirector::Service<PopupService>()->QueuePopup<PopupConnecting>(PopupIdentifiers::k_popupConnecting);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->IsBackButtonEnabled()) << "the player cannot dismiss it";
        // Set before the label shows anything: taken as it is.
        popup->SetBodyText("Connecting");
        Step();
        EXPECT_EQ(popup->VersionNumberLabel()->GetText(), "2.3.4");
        EXPECT_EQ(popup->PlayerIDLabel()->GetText(), "") << "not before the login is made";
        GlobalDirector::Service<LoginService>()->OnConnected();
        // Read without another step, so the label has to be filled during OnConnected() itself.
        EXPECT_EQ(popup->PlayerIDLabel()->GetText(), "PLAYER42");

        // Holds the text without dots as the first entry; four half-second steps then make five
        // entries in all.
        std::vector<std::string> seen{popup->BodyLabel()->GetText()};
        for (int step = 0; step < 4; ++step)
        {
            Step(30); // 0.5 s
            seen.push_back(popup->BodyLabel()->GetText());
        }
        // After three dots the cycle returns to the bare text, so a full round takes four steps,
        // or 2 s.
        EXPECT_EQ(seen, (std::vector<std::string>{"Connecting", "Connecting.", "Connecting..", "Connecting...", "Connecting"}));

        // A body written into the label by the base becomes the text the dots follow.
        popup->SetBodyText("");
        popup->BodyLabel()->SetText("Loading");
        Step();
        EXPECT_EQ(popup->BodyBaseText(), "Loading");
    }

    TEST_F(StartupDirectorTest, TheLoadingViewFadesInAndOutAndStopsItsFadeWhenDestroyed)
    {
        // The view needs no service, only a running director.
        StartGlobalDirector<>();
        Platform::GameObject* object = Platform::GameObject::Create("Loading");
        // Added before the view, which looks for the layer on its own object.
        auto* group = object->AddComponent<Platform::UILayer>();
        auto* view = object->AddComponent<LoadingView>();
        ASSERT_EQ(view->GetCanvasGroup(), group) << "taken from its own object";
        // Hides without a fade, giving the Show() below a known inactive start.
        view->HideImmediate();
        EXPECT_FALSE(object->IsActiveSelf());

        int shown = 0, hidden = 0;
        view->Show([&shown] { ++shown; });
        EXPECT_TRUE(object->IsActiveSelf());
        // Show() activates the object at once, but the fade begins from fully transparent and
        // needs frames to advance.
        EXPECT_FLOAT_EQ(group->Opacity(), 0);
        Step(30);
        EXPECT_GT(group->Opacity(), 0);
        EXPECT_LT(group->Opacity(), 1);
        // Together with the 30 frames before, 62 have passed, a little over one second at 60
        // frames a second. The fade is still under way at 30 and complete by 62.
        Step(32);
        EXPECT_FLOAT_EQ(group->Opacity(), 1);
        EXPECT_EQ(shown, 1);

        view->Hide([&hidden] { ++hidden; });
        // The object is deactivated only at the end of the fade out, when the callback runs too.
        Step(62);
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(object->IsActiveSelf());

        view->Show([&shown] { ++shown; });
        // Ten frames leave the fade unfinished, so the object is destroyed in the middle of it.
        Step(10);
        Platform::Object::Destroy(object);
        // Long enough for the fade to have ended had it gone on; the count stays at the 1 from the
        // first Show().
        Step(60);
        EXPECT_EQ(shown, 1) << "a fade cut off by the destruction does not complete";
    }
}
