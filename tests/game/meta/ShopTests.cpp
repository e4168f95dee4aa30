/*
 * Opens the shop over a small park scene and works it by taps, checking what its sections, tiles
 * and popups show and what the bank, the store and the saved progress hold afterwards. The fixture
 * builds the services, texts and park scene. A test then enters through the top panel with Open(),
 * reads the view and leaves with Close(), which waits until the shop scene is gone so that the
 * next Open() gets a fresh visit. Popups are read and declined through m_answers. The last test
 * needs no scene and checks the reward burst positions as plain arithmetic.
 */
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/IAPService.h"
#include "game/meta/ShopController.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ShopPrefabs.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/IAPPackView.h"
#include "game/meta/ui/IAPShardsView.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/ShareView.h"
#include "game/meta/ui/ShopView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/PackService.h"
#include "overlay/core/LocalisationService.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Platform::TimeSpan;

namespace
{
    constexpr const char* k_park = "ShopPark";

    // The shop over a park scene with a top panel, its catalogue from the
    // store stand-in, no back-end.
    class ShopSceneTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            // Popup and shop statics outlive a single test, so they are reset before anything is
            // registered. A reset after the registrations could undo them.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
            GamePopups::RegisterTemplates();
            ShopLocalDirector::ResetStatics();
            ShopLocalDirector::RegisterScene();
            // The scene registration can still be there from an earlier test, so it is made only
            // when absent. The builder captures nothing and therefore does not depend on the
            // fixture that registered it.
            if (!Platform::SceneManager::IsRegistered(k_park))
                Platform::SceneManager::RegisterScene(k_park, [](Platform::Scene&) {
                    auto* layer = Platform::GameObject::Create("Layer");
                    layer->AddComponent<Platform::UILayer>();
                    TopPanelView::Build(*layer, {"credits", "premium", "food"});
                });
            auto store = std::make_unique<Platform::LocalStore>();
            // Taken before the move, which hands the store over and empties the unique_ptr. The
            // store is installed before the services that query it are started.
            m_store = store.get();
            Platform::Store::Install(std::move(store));
            StartRules<DazudodarUvevoro::LocalisationService, IAPService, PackService>();
            auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            texts->LoadCategories();
            // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
            // That is why m_answers is an optional, which may be reset even if it was never
            // filled.
            ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
            Read("{}");
            m_progress->OnConnected();
            // The starter pack is first offered on a visit after the tutorial, so the tests begin
            // with it completed.
            m_progress->SetTutorialCompleted();
            // Short known texts let the tests compare whole labels. The days format picks argument
            // 3, which gives "2 days" in the starter pack test.
            GameTexts({{"ShopShardMin", "at least {0}"}, {"ShopShardReward", "+{0}"}, {"StarterPackLastChance", "Last chance!"},
                       {"StarterPackTimer", "ends in {0}"}, {"StarterPackTimeFormatDays", "{3} days"}, {"ShopBoosterTitle", "Booster pack"},
                       {"NotificationStarterpackTitle", "The pack ends soon"}, {"NotificationStarterpackBody", "Last chance"},
                       {IAPPackView::k_buyFormat, "buy for {0}"}});
            m_scenes = GlobalDirector::Service<SceneService>();
            // The helper gets the fixture's own stepping functions, so waiting for a popup
            // advances the same frames as the rest of the test.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
            m_scenes->SwitchToScene(k_park);
            // Both conditions are needed, as Open() goes through the top panel that the park scene
            // builds.
            ASSERT_TRUE(StepUntil([&] { return m_scenes->GetActiveScene() == k_park && TopPanelView::Current(); }));
        }

        void TearDown() override
        {
            // Goes first, because the helper refers to the popup service and calls back into this
            // fixture, which the next line takes down.
            m_answers.reset();
            ParkFixture::TearDown();
            Platform::Store::Install(nullptr);
            ShopLocalDirector::ResetStatics();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // Opened from a counter (or a pack teaser) and idle, its tiles filled.
        ShopView* Open(const std::string& currency, const std::string& pack = "")
        {
            // A pack name takes precedence: when one is given, the currency is ignored.
            if (pack.empty()) TopPanelView::ShowShop(currency);
            else TopPanelView::ShowShopPack(pack);
            // The view is looked up anew on each poll because it does not exist until the scene
            // has loaded. The active premium_small tile serves as the sign that the catalogue has
            // filled the tiles.
            EXPECT_TRUE(StepUntil([&] {
                ShopView* view = ShopLocalDirector::OpenShopView();
                return view && view->Tile("premium_small") && view->Tile("premium_small")->GetGameObject().IsActiveSelf();
            }));
            // The intro, then the snap to the section.
            Step(70);
            return ShopLocalDirector::OpenShopView();
        }

        void Close()
        {
            // The assertions return from Close() alone, not from the test that called it, so a
            // failed close is recorded while the test goes on.
            ShopView* view = ShopLocalDirector::OpenShopView();
            ASSERT_NE(view, nullptr);
            Platform::GameObject* close = view->GetGameObject().FindDeep(ShopView::k_closeButton);
            ASSERT_NE(close, nullptr);
            ASSERT_TRUE(Platform::EventSystem::Tap(*close));
            // Without this wait the next Open() could find the view of the visit that is still
            // closing.
            ASSERT_TRUE(StepUntil([&] { return !m_scenes->IsSceneLoaded("Shop"); }));
            Step(2);
        }

        static bool TapBuy(IAPProductView* tile)
        {
            // A buy button is named with the prefix followed by its tile's own name. A null tile
            // or a missing button gives false, so callers can assert on the result directly.
            Platform::GameObject* buy = tile ? tile->GetGameObject().FindDeep(ShopPrefabs::k_buyPrefix + tile->GetGameObject().GetName()) : nullptr;
            return buy && Platform::EventSystem::Tap(*buy);
        }

        Platform::LocalStore* m_store = nullptr;
        SceneService* m_scenes = nullptr;
        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(ShopSceneTest, OpensOnTheCountersSectionOrWithThePacksInformation)
    {
        ShopView* view = Open("premium");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->FocusedSection(), "Section_premium");
        EXPECT_TRUE(m_answers->None()) << "no pack asked for";
        // The shop stays open here, so the same view has to change its section.
        TopPanelView::ShowShop("food");
        Step(3);
        EXPECT_EQ(view->FocusedSection(), "Section_food") << "a counter tapped while the shop is open";
        Close();
        EXPECT_EQ(m_scenes->GetActiveScene(), k_park) << "the scene below is active again";

        view = Open("", "Booster");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->FocusedSection(), "Section_packs");
        ASSERT_EQ(m_answers->FrontID(), ShopPrefabs::k_packInfoBooster) << "the pack's information opens at once";
        ASSERT_NE(m_answers->Front()->HeaderLabel(), nullptr);
        EXPECT_EQ(m_answers->Front()->HeaderLabel()->GetText(), "Booster pack");
        // Its answer buys the pack, and says for how much.
        EXPECT_EQ(m_answers->Front()->ConfirmButtonLabel()->GetText(), "buy for €2.99");
        ASSERT_TRUE(m_answers->Decline());
        // The catalogue query must still be the latest request the store received.
        EXPECT_EQ(m_store->Requests().back().rfind("QueryProducts", 0), 0u) << "declined: nothing bought";
        Close();

        // Every door to a pack opens on its card: the packs of vehicles not
        // owned yet show theirs when asked for, the starter pack is among the offers.
        struct Door
        {
            // A null popup marks a door that leads to a section only. The card and popup checks
            // are then skipped, and there is nothing to decline before closing.
            const char* pack;
            const char* section;
            const char* popup;
        } doors[] = {{"Mythical", "Section_packs", ShopPrefabs::k_packInfoMythical},
                     {"Tiny", "Section_packs", ShopPrefabs::k_packInfoTiny},
                     {"StarterPack", "Section_offers", nullptr}};
        for (const Door& door : doors)
        {
            SCOPED_TRACE(door.pack);
            view = Open("", door.pack);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->FocusedSection(), door.section);
            if (door.popup)
            {
                ASSERT_NE(view->Pack(door.pack), nullptr);
                EXPECT_TRUE(view->Pack(door.pack)->GetGameObject().IsActiveInHierarchy()) << "its card shows";
                ASSERT_EQ(m_answers->FrontID(), door.popup);
                ASSERT_TRUE(m_answers->Decline());
            }
            Close();
        }
    }

    TEST_F(ShopSceneTest, TheInvitationWidgetShowsTheReferralRewardAndOpensTheInvitationOnItsShareLayout)
    {
        // Set before the shop opens, so the widget's label is filled from this text.
        GameTexts({{"ShopInviteReward", "invite for {0}"}});
        ShopView* view = Open("offers");
        ASSERT_NE(view, nullptr);
        Platform::GameObject* widget = view->GetGameObject().FindDeep(ShopPrefabs::k_inviteWidget);
        ASSERT_NE(widget, nullptr);
        auto* share = widget->GetComponent<ShareView>();
        ASSERT_NE(share, nullptr);
        ASSERT_NE(share->m_rewardText.Get(), nullptr);
        // Only the start is compared, so the test does not depend on the size of the reward.
        EXPECT_EQ(share->m_rewardText->GetText().rfind("invite for ", 0), 0u) << share->m_rewardText->GetText();
        Platform::GameObject* button = widget->FindDeep(ShopPrefabs::k_inviteButton);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Platform::EventSystem::Tap(*button));
        // The cast gives null both when no popup is open and when a different one is in front.
        auto* invite = dynamic_cast<PopupInvite*>(m_answers->Front());
        ASSERT_NE(invite, nullptr);
        EXPECT_EQ(m_answers->FrontID(), PopupIdentifiers::k_inviteInfo);
        EXPECT_EQ(invite->State(), PopupInvite::k_stateShare);
    }

    // A tap on the centre of a control reaches that control, nothing laid over it.
    bool TapReaches(Platform::GameObject* control)
    {
        // Sends no tap, so the question can be asked without changing the shop. A missing control
        // or one without a screen rectangle counts as not reached. Only the first hit decides: a
        // control that is also hit, but behind another one, gives false.
        std::optional<Platform::Rect> rect = control ? Platform::EventSystem::ScreenRectOf(*control) : std::nullopt;
        if (!rect) return false;
        std::vector<Platform::RaycastResult> hits = Platform::EventSystem::RaycastAll(rect->Center());
        return !hits.empty() && Platform::EventSystem::GetEventHandler<Platform::IPointerClickHandler>(hits.front().gameObject.Get()) == control;
    }

    TEST_F(ShopSceneTest, TheVideosTileTakesTheWatchTapUntilItsVideosAreWatchedThenTheCollectTap)
    {
        // With 0 or 1 videos watched only the watch button may be reachable, with 2 only the
        // collect button. Checking both in each pass catches one button lying over the other.
        for (const int watched : {0, 1, 2})
        {
            SCOPED_TRACE(watched);
            // Set before Open(), so the tile is built from this count.
            m_progress->m_watchedShop = watched;
            ShopView* view = Open("offers");
            ASSERT_NE(view, nullptr);
            // Comes on top of the frames Open() already ran, so the tile is at rest before
            // positions on the screen are tested.
            Step(90);
            Platform::GameObject* tile = view->GetGameObject().FindDeep(ShopPrefabs::k_watchSeveral);
            ASSERT_NE(tile, nullptr);
            Platform::GameObject* watch = tile->FindDeep("WatchSeveralButton");
            Platform::GameObject* collect = tile->FindDeep("CollectButton");
            ASSERT_NE(watch, nullptr);
            ASSERT_NE(collect, nullptr);
            const bool ready = watched >= 2;
            EXPECT_EQ(watch->IsActiveSelf(), !ready);
            EXPECT_EQ(TapReaches(watch), !ready) << "the video can be started";
            EXPECT_EQ(TapReaches(collect), ready) << "the reward can be collected";
            Close();
        }
    }

    TEST_F(ShopSceneTest, TheShardExchangeTakesAtMostTheUpperBound)
    {
        struct Case
        {
            int32_t shards;
            bool covered;
            std::string offered;
            int32_t shardsAfter;
            int32_t premiumGained;
        };
        // Shards turn into premium one for one, between a minimum of 100 and a maximum of 300. 250
        // shards go completely, 90 are too few and leave the tile covered though it still reads
        // "+90", and 400 give 300 and leave 100.
        const Case cases[] = {
            {250, false, "+250", 0, 250},
            {90, true, "+90", 90, 0},
            {400, false, "+300", 100, 300},
        };
        // Balances are set afresh for each row but the event count keeps growing, so it is
        // compared with its value at the end of the row before.
        int32_t eventsBefore = 0;
        for (const Case& c : cases)
        {
            m_bank->SetBalance("shard", c.shards);
            m_bank->SetBalance("premium", 0);
            ShopView* view = Open("packs");
            ASSERT_NE(view, nullptr);
            IAPShardsView* tile = view->ShardPack();
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->IsCovered(), c.covered) << c.shards;
            EXPECT_EQ(tile->RewardText(), c.offered) << c.shards;
            if (c.covered)
            {
                EXPECT_EQ(tile->MinimumText(), "at least 100") << c.shards;
            }
            else
            {
                ASSERT_TRUE(TapBuy(tile)) << c.shards;
            }
            // Premium is credited to the counter only when its flight lands. In the covered row
            // nothing is pending and the condition holds at once.
            ASSERT_TRUE(StepUntil([&] { return m_bank->GetPendingBalance("premium") == 0; }, 6.0)) << "the flight lands";
            Step(10);
            EXPECT_EQ(m_bank->GetBalance("shard"), c.shardsAfter) << c.shards;
            EXPECT_EQ(m_bank->GetBalance("premium"), c.premiumGained) << c.shards;
            EXPECT_EQ(EventCount("shards_collect") - eventsBefore, c.covered ? 0 : 1) << c.shards;
            Close();
            eventsBefore = EventCount("shards_collect");
        }
    }

    TEST_F(ShopSceneTest, TheStarterPackRunsItsOfferOnceAndARefusalBuysNothing)
    {
        // The timeline from this visit: the reminder is due at 70 hours and the offer ends at 72.
        // A visit at 71 hours still sees it, one at 73 sees it for the last time, and the next
        // sees nothing.
        ShopView* view = Open("offers");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsStarterPackShown()) << "first visit after the tutorial";
        // The clock runs with the frames: the offer began when the shop filled its tiles.
        const Platform::DateTime expiry = view->StarterPack()->ExpireTime();
        // The tolerance of 0.01 hours is 36 seconds, room for the frames that opening the shop has
        // used up.
        EXPECT_NEAR((expiry - Platform::Time::Now()).TotalHours(), 72, 0.01);
        EXPECT_EQ(m_progress->m_starterPackDate + TimeSpan::FromHours(72), expiry);
        // Fatal on purpose: the lookup below dereferences the "Offer" entry, which must exist.
        ASSERT_EQ(NotificationCount("Offer"), 1u);
        EXPECT_EQ(NotificationAt("Offer"), m_progress->m_starterPackDate + TimeSpan::FromHours(70));
        // The device shows the reminder's texts, not their keys.
        auto* device = dynamic_cast<Platform::LocalNotifications*>(&Platform::Notifications::Instance());
        ASSERT_NE(device, nullptr);
        const int offerID = m_notifications->Notifications().find("Offer")->second.front().m_id;
        std::vector<std::pair<std::string, std::string>> offers;
        // The device may hold other reminders, so entries are matched by id. Comparing the whole
        // list also catches the offer being scheduled twice.
        for (const Platform::LocalNotifications::Entry& entry : device->Scheduled())
            if (entry.id == offerID) offers.emplace_back(entry.notification.title, entry.notification.text);
        EXPECT_EQ(offers, (std::vector<std::pair<std::string, std::string>>{{"The pack ends soon", "Last chance"}}));
        // Just under 72 hours is shown as 2 days and not 3, since only full days count.
        EXPECT_EQ(view->StarterPack()->TimerText(), "ends in 2 days") << "72 hours less the seconds the visit took";

        // Refused: no purchase goes to the store.
        ASSERT_TRUE(TapBuy(view->StarterPack()));
        ASSERT_EQ(m_answers->FrontID(), PopupIdentifiers::k_starterPack);
        ASSERT_TRUE(m_answers->Decline());
        Step(5);
        // The whole history is searched, not just the latest request, so a purchase followed by
        // another request would be found too.
        for (const std::string& request : m_store->Requests()) EXPECT_EQ(request.find("Purchase"), std::string::npos) << request;
        EXPECT_FALSE(m_progress->m_starterPack);
        Close();

        Advance(TimeSpan::FromHours(71));
        view = Open("offers");
        EXPECT_TRUE(view->IsStarterPackShown());
        EXPECT_EQ(view->StarterPack()->ExpireTime(), expiry) << "the offer keeps its end";
        Close();

        // 71 and 2 hours make 73, one hour past the end.
        Advance(TimeSpan::FromHours(2));
        view = Open("offers");
        EXPECT_TRUE(view->IsStarterPackShown()) << "once more after it ran out";
        EXPECT_EQ(view->StarterPack()->TimerText(), "Last chance!");
        EXPECT_TRUE(m_progress->m_starterPackExpired);
        EXPECT_EQ(NotificationCount("Offer"), 0u);
        Close();
        // No time is advanced between these two visits, so it is the last showing itself that uses
        // up the offer, not the clock.
        view = Open("offers");
        EXPECT_FALSE(view->IsStarterPackShown()) << "then never";
    }

    TEST(ShopBursts, ThreeRewardsFlyFromTheCentreThenRightThenLeft)
    {
        const Platform::Vector2 screen(1000, 2000);
        struct Case
        {
            size_t index;
            float x;
        };
        // On a width of 1000 the centre is 500 and the side step is a quarter, 250. Index 3 is on
        // the right again, so the sides keep alternating after the first three.
        const Case cases[] = {{0, 500}, {1, 750}, {2, 250}, {3, 750}};
        for (const Case& c : cases)
        {
            // The last argument moves a side burst up or down, and 0.5 is its neutral value: all
            // heights are then the middle of 2000.
            EXPECT_FLOAT_EQ(ShopController::BurstPosition(c.index, screen, 0.5f).x, c.x) << c.index;
            EXPECT_FLOAT_EQ(ShopController::BurstPosition(c.index, screen, 0.5f).y, 1000) << c.index;
        }
        EXPECT_FLOAT_EQ(ShopController::BurstPosition(0, screen, 1.0f).y, 1000) << "the first never moves";
        EXPECT_FLOAT_EQ(ShopController::BurstPosition(1, screen, 1.0f).y, 1250) << "up to a quarter of the width";
        // The lower end mirrors the upper one: 0 gives 1000 - 250 where 1 gives 1000 + 250. The
        // step comes from the width of 1000, as a quarter of the height would be 500.
        EXPECT_FLOAT_EQ(ShopController::BurstPosition(2, screen, 0.0f).y, 750);
    }
}
