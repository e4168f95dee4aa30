// The overlay scene as the program builds it, loaded on top of a scene, with
// page controllers of the tests' own whose loads end when a test says so.
#include "framework/core/InputService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/ui/StateComponent.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/NavigationBar.h"
#include "overlay/core/ui/NavigationButton.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "overlay/core/ui/PageController.h"
#include "overlay/core/ui/PageView.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    std::vector<std::string> g_log;
    // Pages whose loads wait for Finish.
    std::map<PageType, bool> g_hold;
    std::map<PageType, std::deque<Platform::Action>> g_pending;

    template <PageType P>
    class TestPage : public PageController
    {
    public:
        TestPage(LocalDirector* director, PageView* view) : PageController(director, view) {}

        void SetPageData(const PageData& data) override
        {
            const std::string* text = std::any_cast<std::string>(&data);
            g_log.push_back(Name() + " data " + (text ? *text : "none"));
        }

    protected:
        void InitialiseInternal(Platform::Action callback) override { Load("init", std::move(callback)); }
        void RefreshInternal(Platform::Action callback) override { Load("refresh", std::move(callback)); }
        void OnBackButtonPressed() override { g_log.push_back(Name() + " back"); }

    private:
        static std::string Name() { return std::string(ToString(P)); }
        void Load(const char* what, Platform::Action callback)
        {
            g_log.push_back(Name() + " " + what);
            if (g_hold[P]) g_pending[P].push_back(std::move(callback));
            else callback();
        }
    };

    // A page with no back key of its own: the back key leaves the overlay from it.
    class PlainPage : public PageController
    {
    public:
        PlainPage(LocalDirector* director, PageView* view) : PageController(director, view) {}

    protected:
        void InitialiseInternal(Platform::Action callback) override { callback(); }
    };

    // Ends the page's oldest running load.
    void Finish(PageType page)
    {
        ASSERT_FALSE(g_pending[page].empty()) << ToString(page) << " has no load running";
        Platform::Action callback = g_pending[page].front();
        g_pending[page].pop_front();
        callback();
    }

    constexpr PageType k_mainPages[] = {PageType::Profile, PageType::Games, PageType::Friends, PageType::Achievements, PageType::Leaderboard};

    class OverlayPagesTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            g_hold.clear();
            g_pending.clear();
            OverlayLocalDirector::ResetStatics();
            PopupService::ResetStatics();
            GameSettings::ResetInstance();
            // The build hides one page here, whatever the packaged settings say.
            GameSettings::Instance()->m_leaderboardsDisplayed = false;
            Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) { Platform::GameObject::Create("Bench"); });
            Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
            Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
            PopupView::RegisterTemplate();
            OverlayLocalDirector::RegisterPageController<TestPage<PageType::Profile>>(PageType::Profile);
            OverlayLocalDirector::RegisterPageController<TestPage<PageType::Games>>(PageType::Games);
            OverlayLocalDirector::RegisterPageController<TestPage<PageType::Friends>>(PageType::Friends);
            OverlayLocalDirector::RegisterPageController<TestPage<PageType::Achievements>>(PageType::Achievements);
            OverlayLocalDirector::RegisterPageController<TestPage<PageType::Leaderboard>>(PageType::Leaderboard);
            Platform::SceneManager::LoadSceneImmediate("Park");
            StartGlobalDirector<SceneService, SaveService, InputService, PopupService, AudioService, ConnectionService>();
            // Logged in and the back-end's clock answers, but the start-up flow is not done yet.
            m_connection = GlobalDirector::Service<ConnectionService>();
            m_connection->MarkInitialised();
            m_connection->MarkLoggedIn();
            m_connection->OnServerTimeConnectionChanged(true);
        }

        void TearDown() override
        {
            OverlayLocalDirector::ResetStatics();
            PopupService::ResetStatics();
            DirectorFixture::TearDown();
        }

        static OverlayLocalDirector* Overlay() { return Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>(); }

        // Steps until the overlay's director is ready (it then waits for the connection).
        OverlayLocalDirector* WaitForOverlay()
        {
            EXPECT_TRUE(StepUntil([] { return Overlay() && Overlay()->IsReady(); }, 5));
            return Overlay();
        }

        OverlayLocalDirector* Open(PageType page)
        {
            OverlayLocalDirector::ShowOverlay(page);
            OverlayLocalDirector* overlay = WaitForOverlay();
            m_connection->EnterDone();
            return overlay;
        }

        // The page views shown, by object name.
        static std::vector<std::string> Shown()
        {
            std::vector<std::string> shown;
            for (const auto& [type, view] : Overlay()->GetPageViews())
                if (view && view->GetGameObject().IsActiveSelf()) shown.push_back(view->GetGameObject().GetName());
            return shown;
        }

        static NavigationButton* Tab(PageType page) { return Overlay()->GetNavigationBar()->GetButton(page); }

        // The look of each main page's tab: "selected", "idle" or "hidden".
        static std::vector<std::string> Tabs()
        {
            std::vector<std::string> looks;
            for (PageType page : k_mainPages)
            {
                NavigationButton* tab = Tab(page);
                looks.push_back(!tab->GetGameObject().IsActiveSelf() ? "hidden" : tab->GetComponent<StateComponent>()->GetCurrentState());
            }
            return looks;
        }

        static bool TabsUsable()
        {
            for (PageType page : k_mainPages)
                if (!Tab(page)->GetButton()->Interactable()) return false;
            return true;
        }

        static bool Playing(const std::string& clip)
        {
            for (auto& root : Platform::SceneManager::KeptScene()->RootObjects())
                if (root->IsAlive() && root->GetName() == AudioService::k_audioSourceName)
                    for (auto* player : root->GetComponents<Platform::AudioSource>())
                        if (player->IsPlaying() && player->Clip() && player->Clip()->Name() == clip) return true;
            return false;
        }

        static std::string Active() { return Platform::SceneManager::GetActiveScene()->GetName(); }

        ConnectionService* m_connection = nullptr;
    };
}

TEST_F(OverlayPagesTest, ShowOverlayLoadsTheSceneOnTopAndOpensTheStartPageOnceConnected)
{
    OverlayLocalDirector::ShowOverlay(PageType::Friends, std::string("from the park"));
    // While the scene loads, a second request is dropped: the first start page opens.
    OverlayLocalDirector::ShowOverlay(PageType::Games, std::string("dropped"));
    EXPECT_TRUE(OverlayLocalDirector::IsOverlayShowing());
    OverlayLocalDirector* overlay = WaitForOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Platform::SceneManager::SceneCount(), 2);
    EXPECT_EQ(Active(), SceneIdentifiers::k_overlay);

    // Built and covered, waiting for the connection: nothing loads yet, though the tabs answer.
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(overlay->IsLoading());
    EXPECT_TRUE(TabsUsable());
    EXPECT_TRUE(Shown().empty());
    // The build settings hide the leaderboard: no tab and no controller, whatever the table offers.
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"idle", "idle", "idle", "idle", "hidden"}));
    EXPECT_EQ(overlay->GetPageController(PageType::Leaderboard), nullptr);
    EXPECT_NE(overlay->GetPageController(PageType::Friends), nullptr);

    m_connection->EnterDone();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Friends data from the park", "Friends init", "Friends refresh"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"FriendsPage"}));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"idle", "idle", "selected", "idle", "hidden"}));
    EXPECT_FALSE(overlay->IsLoading());
    EXPECT_TRUE(TabsUsable());

    // Open already: the page is selected at once.
    g_log.clear();
    OverlayLocalDirector::ShowOverlay(PageType::Achievements);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Achievements data none", "Achievements init", "Achievements refresh"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"AchievementsPage"}));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"idle", "idle", "idle", "selected", "hidden"}));
}

// A tab pressed while the overlay still waits for the back-end loads
// nothing then; its page is the one that opens once connected.
TEST_F(OverlayPagesTest, ATabPressedBeforeTheConnectionOpensItsPageOnceConnected)
{
    OverlayLocalDirector::ShowOverlay(PageType::Friends);
    OverlayLocalDirector* overlay = WaitForOverlay();
    ASSERT_NE(overlay, nullptr);
    Tab(PageType::Games)->GetButton()->Press();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(overlay->IsLoading());
    m_connection->EnterDone();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Games data none", "Games init", "Games refresh"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"GamesPage"}));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"idle", "selected", "idle", "idle", "hidden"}));
}

TEST_F(OverlayPagesTest, PagesSwitchBehindTheLoadingCover)
{
    for (PageType page : k_mainPages) g_hold[page] = true;
    // No start page asked for: the scene's own (the profile).
    OverlayLocalDirector* overlay = Open(PageType::Undefined);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Profile data none", "Profile init"}));
    EXPECT_TRUE(overlay->IsLoading());

    // Another page while the first still loads: the first finishes out of sight.
    g_log.clear();
    overlay->RequestPageChange(PageType::Games);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Games data none", "Games init"}));
    Finish(PageType::Profile);
    Finish(PageType::Profile);
    EXPECT_EQ(overlay->GetPageController(PageType::Profile)->GetState(), PageController::State::Idling);
    EXPECT_TRUE(Shown().empty());
    // Its readiness frees the tab bar but leaves the cover to the current page.
    EXPECT_TRUE(TabsUsable());
    EXPECT_TRUE(overlay->IsLoading());
    Finish(PageType::Games);
    EXPECT_TRUE(overlay->IsLoading());
    Finish(PageType::Games);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"GamesPage"}));
    EXPECT_FALSE(overlay->IsLoading());

    // A page shown before only refreshes; its tab selects it, with the press sound.
    g_log.clear();
    Tab(PageType::Profile)->GetButton()->Press();
    EXPECT_TRUE(Playing("ButtonPressed"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"Profile data none", "Profile refresh"}));
    EXPECT_TRUE(overlay->IsLoading());
    EXPECT_TRUE(Shown().empty());
    Finish(PageType::Profile);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ProfilePage"}));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"selected", "idle", "idle", "idle", "hidden"}));
    EXPECT_FALSE(overlay->IsLoading());

    // A page without a controller hides every page and keeps the cover.
    overlay->RequestPageChange(PageType::GameDetail);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(overlay->IsLoading());
}

TEST_F(OverlayPagesTest, LoadingRequestsOfAPageCountOnlyForTheCurrentPagesClass)
{
    OverlayLocalDirector* overlay = Open(PageType::Friends);
    PageController* friends = overlay->GetPageController(PageType::Friends);
    PageController* games = overlay->GetPageController(PageType::Games);
    overlay->ShowLoading(games, true);
    EXPECT_FALSE(overlay->IsLoading());
    overlay->ShowLoading(friends, true);
    EXPECT_TRUE(overlay->IsLoading());
    EXPECT_FALSE(TabsUsable());
    overlay->HideLoading(games, true);
    EXPECT_TRUE(overlay->IsLoading());
    overlay->HideLoading(friends, true);
    EXPECT_FALSE(overlay->IsLoading());
    EXPECT_TRUE(TabsUsable());
}

TEST_F(OverlayPagesTest, TheBackKeyReachesTheIdlePageUnlessTheCoverOrAPopupShows)
{
    OverlayLocalDirector* overlay = Open(PageType::Friends);
    g_log.clear();
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Friends back"}));
    EXPECT_TRUE(Playing("ButtonPressed"));

    g_log.clear();
    overlay->SetLoadingVisible(true, false);
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_TRUE(g_log.empty());
    overlay->SetLoadingVisible(false, false);

    // A popup that leaves the back key alone still keeps it from the page.
    PopupView* popup = GlobalDirector::Service<PopupService>()->QueuePopup(PopupService::InfoID);
    ASSERT_NE(popup, nullptr);
    popup->DisableBackButton();
    Step(30);
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_TRUE(g_log.empty());
    Platform::Handle<PopupView> shown(popup);
    popup->RequestDismiss();
    ASSERT_TRUE(StepUntil([&] { return !shown; }, 5));
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Friends back"}));

    // A hidden page does not hear it.
    g_log.clear();
    overlay->RequestPageChange(PageType::Games);
    overlay->RequestPageChange(PageType::GameDetail);
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Games data none", "Games init", "Games refresh"}));
}

// The back key always leads out: while the first page still loads behind
// its cover (which says so, the tabs already answering), and from a main
// page that has nothing of its own to close.
TEST_F(OverlayPagesTest, TheBackKeyLeavesTheOverlayWhileItsFirstPageLoadsAndFromAMainPage)
{
    OverlayLocalDirector::RegisterPageController<PlainPage>(PageType::Achievements);
    struct Case
    {
        const char* name;
        PageType page;
        bool hold;
    } cases[] = {{"the first page loading", PageType::Profile, true}, {"an idle main page", PageType::Achievements, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_hold[c.page] = c.hold;
        OverlayLocalDirector* overlay = Open(c.page);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->IsLoading(), c.hold);
        EXPECT_TRUE(TabsUsable());
        if (c.hold)
        {
            EXPECT_TRUE(overlay->GetLoadingObject()->FindDeep("LoadingText")->IsActiveInHierarchy());
        }
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        Step();
        ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName(SceneIdentifiers::k_overlay); }, 5));
        Step();
        EXPECT_FALSE(OverlayLocalDirector::IsOverlayShowing());
        EXPECT_EQ(Active(), "Park");
        g_pending.clear();
    }
}

TEST_F(OverlayPagesTest, TheExitAnimationUnloadsTheOverlayAndRunsTheClosingCallbackOnce)
{
    int closed = 0;
    OverlayLocalDirector::ShowOverlay([&] { ++closed; }, PageType::Profile);
    OverlayLocalDirector* overlay = WaitForOverlay();
    m_connection->EnterDone();
    ASSERT_FALSE(overlay->IsLoading());

    // The close control, pressed twice while the exit plays.
    Platform::UI::Button* close = overlay->GetGameObject().Find("Panel/Header/CloseButton")->GetComponent<Platform::UI::Button>();
    close->Press();
    close->Press();
    EXPECT_TRUE(overlay->IsLoading());
    EXPECT_FALSE(TabsUsable());
    Step();
    EXPECT_EQ(overlay->GetComponent<Platform::Animator>()->GetCurrentStateName(), OverlayLocalDirector::k_animationOut);
    // The clip lasts 0.3 s; the scene stays until it has played.
    Step(12);
    EXPECT_TRUE(Platform::SceneManager::GetSceneByName(SceneIdentifiers::k_overlay));
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName(SceneIdentifiers::k_overlay); }, 5));
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(OverlayLocalDirector::IsOverlayShowing());
    EXPECT_EQ(Active(), "Park");

    // Opened again and left again: the callback has been used.
    overlay = Open(PageType::Games);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"GamesPage"}));
    overlay->OnExitOverlay();
    ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName(SceneIdentifiers::k_overlay); }, 5));
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Active(), "Park");
}

TEST_F(OverlayPagesTest, LeavingWhenTheOverlayIsTheOnlySceneOnlyPlaysTheSound)
{
    Platform::SceneManager::LoadSceneImmediate(SceneIdentifiers::k_overlay);
    OverlayLocalDirector* overlay = WaitForOverlay();
    m_connection->EnterDone();
    ASSERT_FALSE(overlay->IsLoading());
    overlay->OnExitOverlay();
    EXPECT_TRUE(Playing("ButtonPressed"));
    EXPECT_FALSE(overlay->IsLoading());
    Step(60);
    EXPECT_EQ(Overlay(), overlay);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ProfilePage"}));
}

TEST_F(OverlayPagesTest, PagesNobodyProvidesAreLeftOutWithTheirTabs)
{
    OverlayLocalDirector::k_pageControllers.erase(PageType::Games);
    OverlayLocalDirector::k_pageControllers.erase(PageType::Achievements);
    OverlayLocalDirector* overlay = Open(PageType::Profile);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"selected", "hidden", "idle", "hidden", "hidden"}));
    EXPECT_EQ(overlay->GetPageController(PageType::Games), nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ProfilePage"}));
    EXPECT_TRUE(m_log.Contains("OverlayLocalDirector: no page controller provided for Games, Achievements, GameDetail, AchievementDetail, "
                               "FriendProfile; those pages are left out"));
}

// Asked for a page nobody provides, the overlay would keep its cover up and
// its tabs locked for ever.
TEST_F(OverlayPagesTest, AnOverlayAskedForAPageNobodyProvidesOpensOnTheFirstItHas)
{
    OverlayLocalDirector::k_pageControllers.erase(PageType::Profile);
    OverlayLocalDirector::k_pageControllers.erase(PageType::Games);
    OverlayLocalDirector* overlay = Open(PageType::Profile);
    EXPECT_EQ(overlay->GetCurrentPage(), PageType::Friends);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"FriendsPage"}));
    EXPECT_FALSE(overlay->IsLoading());
    EXPECT_TRUE(Tab(PageType::Achievements)->GetButton()->Interactable());
}

TEST_F(OverlayPagesTest, ADisposedPageIgnoresTheEndOfItsLoad)
{
    g_hold[PageType::Friends] = true;
    Open(PageType::Friends);
    ASSERT_EQ(g_pending[PageType::Friends].size(), 1u);
    Platform::SceneManager::UnloadSceneAsync(SceneIdentifiers::k_overlay);
    ASSERT_TRUE(StepUntil([] { return !Overlay(); }, 5));
    EXPECT_FALSE(OverlayLocalDirector::IsOverlayShowing());
    // The load ends after the overlay went: the page must not take the back key again.
    g_log.clear();
    Finish(PageType::Friends);
    EXPECT_TRUE(g_log.empty());
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_TRUE(g_log.empty());
}
