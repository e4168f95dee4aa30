// The banner shop over a scene with banner poles, on the park's rules: the
// cells' looks, an owned pick that closes the shop, a purchase that keeps it
// open, refused and unaffordable purchases, a payment answered after the
// shop has gone, and the cells made one a frame.
#include "game/support/EnclosureFixture.h"

#include "framework/data/MetadataService.h"
#include "framework/data/SavableExtension.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/meta/BannerShopController.h"
#include "game/meta/BannerShopLocalDirector.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/ui/BannerShopItemView.h"
#include "game/meta/ui/BannerShopView.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/BannerService.h"
#include "game/model/GameTransactionService.h"
#include "game/world/ui/BannerView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Murro;

namespace
{
    // Name of the scene that stays active while the shop is loaded additively on top, so a closed
    // shop must leave this one active.
    constexpr const char* k_below = "PolesBelow";

    // Drives the real shop through its static hand-over. A test calls StartShopPark first, which
    // fills m_scenes and m_banners, then sets ownership and balances, and only then calls
    // OpenShop, because the cells take their first state from what is owned and flown when they
    // are made.
    class BannerShopTest : public Testing::EnclosureFixture
    {
    protected:
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            CoreFramework::MetadataService::SetDefaultLoader<BannerData, BannerDataLoader>();
            // The hand-over fields are static and outlive a test, so they are cleared here as well
            // as in TearDown; otherwise a test could start with another one's pole.
            BannerShopLocalDirector::ResetStatics();
            BannerShopLocalDirector::RegisterScene();
            // The scene registry can already hold this scene from an earlier test, hence the
            // check. The builder makes BannerPole0 and BannerPole1 each time the scene is loaded.
            if (!Platform::SceneManager::IsRegistered(k_below))
                Platform::SceneManager::RegisterScene(k_below, [](Platform::Scene&) {
                    for (int i = 0; i < 2; ++i) Platform::GameObject::Create("BannerPole" + std::to_string(i))->AddComponent<BannerView>();
                });
        }

        void TearDown() override
        {
            // Runs before the base teardown, so that s_bannerService does not keep pointing at a
            // service of the park being taken down when a test stopped between setting it and the
            // shop taking it.
            BannerShopLocalDirector::ResetStatics();
            EnclosureFixture::TearDown();
        }

        // A park past its tutorial with two enclosures (two poles in use),
        // the giraffe seen, and the scene of the poles active.
        void StartShopPark()
        {
            // The order matters: the services start, the enclosures open, the pole scene becomes
            // active, and only then are the poles registered. The ASSERT macros need a function
            // returning void, which is why OpenShop, returning a pointer, uses EXPECT.
            StartPark<BannerService, GameTransactionService>();
            FinishTutorial();
            for (const char* id : {"Savanna", "Arctic"}) Open(id);
            m_animals->SetAnimalDiscovered("Giraffe");
            m_scenes = CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>();
            m_scenes->SwitchToScene(k_below);
            ASSERT_TRUE(StepUntil([this] { return m_scenes->GetActiveScene() == k_below; }, 5.0));
            m_banners = CoreFramework::GlobalDirector::Service<BannerService>();
            // The service was already started with the park, before the enclosures opened.
            // Clearing the loaded flag and loading again has it read its data against the present
            // record; the test of the poles in use leaves this step out on purpose.
            m_banners->SetLoaded(false);
            CoreFramework::SavableExtension::Load(m_banners);
            m_banners->RegisterBanners(Poles());
            ASSERT_EQ(m_banners->VisibleBanners(), 2);
        }

        static std::vector<BannerView*> Poles()
        {
            std::vector<BannerView*> poles = Platform::SceneManager::FindObjectsOfType<BannerView>(true);
            // Sorting by name fixes which view is registered first, whatever order the search
            // returns. The comparison is textual, so it suits single digits: with more poles,
            // BannerPole10 would come before BannerPole2.
            std::sort(poles.begin(), poles.end(), [](BannerView* a, BannerView* b) { return a->GetGameObject().GetName() < b->GetGameObject().GetName(); });
            return poles;
        }

        // More banners for sale, free and not species banners, after the packaged ones.
        void AddBanners(int count)
        {
            auto* loader = dynamic_cast<BannerDataLoader*>(CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>()->GetLoader<BannerData>());
            ASSERT_NE(loader, nullptr);
            for (int i = 0; i < count; ++i)
            {
                auto banner = std::make_shared<BannerData>();
                banner->m_id = "FlagTest" + std::to_string(i);
                // Index and order start at 100 to stay clear of the packaged banners, whose
                // indices 0, 1 and 2 the tests use for ownership. With count 2 the new ones get
                // 100 and 101.
                banner->m_index = 100 + i;
                banner->m_order = 100 + i;
                banner->m_animal = false;
                // A price of zero is what makes the cell open as "Unlock" without the banner being
                // owned.
                banner->m_cost = CoreFramework::CurrencyItem("premium", 0);
                loader->AddItem(banner, "");
            }
        }

        // Opens the shop for the pole as the park map does; waits for its controller.
        BannerShopController* OpenShop(const std::string& pole, bool waitForCells = true)
        {
            // All three fields must be set before the scene is loaded, since the shop's director
            // takes them over and clears them. They therefore have to be filled again for each
            // opening.
            BannerShopLocalDirector::s_bannerID = pole;
            BannerShopLocalDirector::s_bannerItemID = m_banners->BannerOf(pole);
            BannerShopLocalDirector::s_bannerService = m_banners;
            m_scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_bannerShop);
            // Shop() is looked up afresh on each step because the director exists only once the
            // scene has loaded. A timeout is reported as a failure and the caller then gets null,
            // so callers assert on the result.
            EXPECT_TRUE(StepUntil([] { return Shop() && Shop()->InState(BannerShopController::k_stateIdle); }, 5.0));
            if (waitForCells && Shop())
            {
                // Cells are made one a frame, so Cell() may still give null for a listed banner
                // until this wait is over.
                EXPECT_TRUE(StepUntil([] { return !Shop()->IsCreatingBanners(); }, 5.0));
            }
            return Shop();
        }

        // Gives null with no director, with no controller yet, or once the controller is disposed,
        // so a shop on its way out is not taken for an open one. It is static so that the
        // captureless lambdas in OpenShop can call it.
        static BannerShopController* Shop()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<BannerShopLocalDirector>();
            BannerShopController* controller = director ? director->GetController() : nullptr;
            return controller && !controller->IsDisposed() ? controller : nullptr;
        }
        static BannerShopView* View() { return Platform::SceneManager::FindObjectOfType<BannerShopView>(); }
        static BannerShopItemView* Cell(const std::string& id) { return View() ? View()->Item(id) : nullptr; }
        bool ShopLoaded() const { return m_scenes->IsSceneLoaded(DazudodarUvevoro::SceneIdentifiers::k_bannerShop); }

        void SetBalance(const char* currency, int32_t amount)
        {
            // Emptying the account first makes the result exact whatever the park started with: a
            // balance of 500 set to 12 goes 500, 0, 12.
            m_bank->Withdraw(currency, m_bank->GetBalance(currency));
            m_bank->Deposit(currency, amount);
        }

        // Exactly one entry counts as owned, so a banner recorded twice fails too: for index 2,
        // {0, 2} is true and {2, 2} is false.
        bool Owns(int32_t index) const { return std::count(m_progress->m_banners.begin(), m_progress->m_banners.end(), index) == 1; }

        // Not owned. Both pointers stay null until StartShopPark or the test itself fills them,
        // and OpenShop and ShopLoaded use them unchecked.
        CoreFramework::SceneService* m_scenes = nullptr;
        BannerService* m_banners = nullptr;
    };
}

TEST_F(BannerShopTest, ThePolesBannerOpensSelectedOwnedAndFreeOnesUnlockedTheRestLockedAndTheHandOverIsCleared)
{
    StartShopPark();
    m_progress->m_banners.push_back(0);
    // Put on the other pole before the shop opens, to show that "Select" depends on the pole the
    // shop was opened for and not on a banner being flown somewhere.
    m_banners->SetBanner("Banner1", "FlagStripes01");
    m_progress->m_banners.push_back(1);
    AddBanners(1);
    BannerShopController* shop = OpenShop("Banner0");
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(BannerShopLocalDirector::s_bannerID.empty() && BannerShopLocalDirector::s_bannerItemID.empty());
    EXPECT_EQ(BannerShopLocalDirector::s_bannerService, nullptr);
    EXPECT_EQ(shop->BannerID(), "Banner0");

    struct Case
    {
        const char* id;
        const char* state;
    };
    const Case cases[] = {
        {"FlagVanilla01", "Select"}, // the pole's, owned
        {"FlagStripes01", "Unlock"}, // owned, on the other pole
        {"FlagTest0", "Unlock"},     // free
        {"Giraffe", "Lock"},         // for sale
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        BannerShopItemView* cell = Cell(c.id);
        ASSERT_NE(cell, nullptr);
        // Triggers() is the cell's whole history, so a single entry proves that it went straight
        // to its state without passing through another.
        EXPECT_EQ(cell->Triggers(), std::vector<std::string>{c.state});
    }
    EXPECT_EQ(shop->CurrentBanner(), Cell("FlagVanilla01"));
    // Three packaged banners and the one added above.
    EXPECT_EQ(View()->BannerItems().size(), 4u);
    EXPECT_FALSE(Cell("Giraffe")->CostText().empty());
    EXPECT_FALSE(Cell("Giraffe")->IsSpecialEventShown());
    EXPECT_TRUE(Cell("Giraffe")->m_bannerImage->GetSprite() && Cell("Giraffe")->m_bannerImage->GetGameObject().IsActiveSelf()) << "the flag's picture is packaged and shown";
}

TEST_F(BannerShopTest, AnOwnedOrFreePickGoesOnThePoleAndClosesTheShopWithoutAPopup)
{
    StartShopPark();
    m_progress->m_banners.push_back(1);
    AddBanners(1);
    // The second round starts from the result of the first: Banner1 flies FlagStripes01 when
    // FlagTest0 is picked, so a replaced flag is covered as well as the default one.
    for (const char* pick : {"FlagStripes01", "FlagTest0"})
    {
        SCOPED_TRACE(pick);
        BannerShopController* shop = OpenShop("Banner1");
        ASSERT_NE(shop, nullptr);
        Cell(pick)->OnPressed();
        EXPECT_TRUE(m_answers->None()) << "no question";
        EXPECT_EQ(m_banners->BannerOf("Banner1"), pick);
        EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault) << "only the shop's pole";
        EXPECT_TRUE(StepUntil([this] { return !ShopLoaded(); }, 5.0)) << "the shop closes";
        EXPECT_EQ(m_scenes->GetActiveScene(), k_below);
    }
    // Neither an owned pick nor one with a price of zero counts as a purchase.
    EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 0);
}

TEST_F(BannerShopTest, ANewParksPoleOpensOnTheDefaultFlagAndAPoleCanGoBackToIt)
{
    StartShopPark();
    ASSERT_TRUE(m_progress->m_banners.empty()) << "a new park owns no banner";
    m_progress->m_banners.push_back(1);
    // Only Banner0 is changed, so Banner1 still flies the default flag for the first half, and
    // Banner0 has something to go back from in the second.
    m_banners->SetBanner("Banner0", "FlagStripes01");

    BannerShopController* shop = OpenShop("Banner1");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(Cell(BannerService::k_bannerDefault), nullptr) << "the flag the pole flies is listed";
    EXPECT_EQ(Cell(BannerService::k_bannerDefault)->Triggers(), std::vector<std::string>{"Select"});
    EXPECT_EQ(shop->CurrentBanner(), Cell(BannerService::k_bannerDefault));
    m_scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_bannerShop, nullptr);
    // The old shop must be gone before the next opening, or OpenShop could find its controller
    // still idle and return that one.
    ASSERT_TRUE(StepUntil([this] { return !ShopLoaded(); }, 5.0));

    // The pole that flies another banner takes the default one back, free.
    ASSERT_NE(OpenShop("Banner0"), nullptr);
    ASSERT_NE(Cell(BannerService::k_bannerDefault), nullptr);
    // Index 0 was never added to the record, so the default flag is offered as free without being
    // owned.
    EXPECT_EQ(Cell(BannerService::k_bannerDefault)->Triggers(), std::vector<std::string>{"Unlock"});
    Cell(BannerService::k_bannerDefault)->OnPressed();
    EXPECT_TRUE(m_answers->None()) << "no question";
    EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault);
    EXPECT_TRUE(StepUntil([this] { return !ShopLoaded(); }, 5.0));
}

TEST_F(BannerShopTest, ABoughtBannerIsOwnedAndOnThePoleItsCellSelectedThePreviousIdleAndTheShopStaysOpen)
{
    StartShopPark();
    m_progress->m_banners.push_back(0);
    // FlagStripes01 costs 5 premium, so 12 leaves the 7 checked below.
    SetBalance("premium", 12);
    BannerShopController* shop = OpenShop("Banner0");
    ASSERT_NE(shop, nullptr);
    // Both cells are kept as pointers across the purchase, which works because the shop stays open
    // and updates these same cells instead of making new ones.
    BannerShopItemView* previous = Cell("FlagVanilla01");
    BannerShopItemView* bought = Cell("FlagStripes01");
    ASSERT_TRUE(previous && bought);

    bought->OnPressed();
    auto* question = dynamic_cast<PopupCustomQuestion*>(m_answers->Front());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(m_answers->FrontID(), CoreFramework::PopupIdentifiers::k_bannerPurchase);
    ASSERT_NE(question->Image(), nullptr);
    EXPECT_TRUE(question->Image()->GetSprite()) << "the question shows the flag";
    ASSERT_TRUE(m_answers->Confirm());

    EXPECT_EQ(m_bank->GetBalance("premium"), 7);
    EXPECT_TRUE(Owns(1));
    EXPECT_EQ(m_banners->BannerOf("Banner0"), "FlagStripes01");
    // "Lock" dates from the opening; the purchase adds "Unlock" and then "Select", in that order.
    EXPECT_EQ(bought->Triggers(), (std::vector<std::string>{"Lock", "Unlock", "Select"}));
    EXPECT_EQ(previous->Triggers(), (std::vector<std::string>{"Select", "Idle"}));
    EXPECT_EQ(shop->CurrentBanner(), bought);
    EXPECT_EQ(shop->BannerItemID(), "FlagStripes01");
    EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 1);
    // Gives a wrongly started closing thirty steps to show itself; checking at once would pass
    // even if the scene were about to unload.
    Step(30);
    EXPECT_TRUE(ShopLoaded()) << "the shop stays open after a purchase";
    EXPECT_EQ(Shop(), shop);

    // Now owned: a second tap puts it up and closes the shop, paying nothing.
    bought->OnPressed();
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(m_bank->GetBalance("premium"), 7);
    EXPECT_TRUE(StepUntil([this] { return !ShopLoaded(); }, 5.0));
}

TEST_F(BannerShopTest, ARefusedOrUnaffordablePurchaseChangesNothing)
{
    struct Case
    {
        const char* name;
        int32_t credits;
        // Given to the popups in this order, one for each question as it comes up.
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"refused", 5000, {"decline"}},
        // Short of coins: the conversion to premium closed, the question asked again and declined.
        {"unaffordable", 100, {"confirm", "back", "decline"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh park, so balances, ownership and the event count do not carry
        // over.
        Restart();
        StartShopPark();
        SetBalance("premium", 0);
        SetBalance("credits", c.credits);
        BannerShopController* shop = OpenShop("Banner0");
        ASSERT_NE(shop, nullptr);
        Cell("Giraffe")->OnPressed();
        m_answers->Answer(c.answers);
        Step(10);
        EXPECT_EQ(m_bank->GetBalance("credits"), c.credits);
        EXPECT_FALSE(Owns(2));
        EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault);
        // Still the one opening trigger: the cell must not unlock for a moment and lock again.
        EXPECT_EQ(Cell("Giraffe")->Triggers(), std::vector<std::string>{"Lock"});
        EXPECT_EQ(shop->CurrentBanner(), Cell("FlagVanilla01"));
        EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 0);
        EXPECT_TRUE(ShopLoaded());
    }
}

TEST_F(BannerShopTest, APaymentAnsweredAfterTheShopHasGoneKeepsTheBannerOwnedAndLeavesThePole)
{
    StartShopPark();
    SetBalance("premium", 10);
    ASSERT_NE(OpenShop("Banner0"), nullptr);
    Cell("FlagStripes01")->OnPressed();
    ASSERT_NE(m_answers->Front(), nullptr);
    // The shop is unloaded with its question still open, so the answer below reaches a purchase
    // whose controller and cells are gone.
    m_scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_bannerShop, nullptr);
    ASSERT_TRUE(StepUntil([this] { return !ShopLoaded(); }, 5.0));
    ASSERT_TRUE(m_answers->Confirm());
    EXPECT_EQ(m_bank->GetBalance("premium"), 5);
    EXPECT_TRUE(Owns(1)) << "what was paid for is the player's";
    EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault);
    // The purchase is still reported once, although no shop is left to show it.
    EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 1);
}

TEST_F(BannerShopTest, FortyBannersAppearOneAFrameInTheirOrder)
{
    StartShopPark();
    m_progress->m_banners.push_back(0);
    // Counted after index 0 is added, so the list is already the one the shop will use. With three
    // banners listed, 37 are added.
    AddBanners(40 - static_cast<int>(m_banners->GetAvailableBanners().size()));
    ASSERT_EQ(m_banners->GetAvailableBanners().size(), 40u);
    // Does not wait for the cells, since the loop below has to watch them appear.
    BannerShopController* shop = OpenShop("Banner0", false);
    ASSERT_NE(shop, nullptr);
    size_t seen = View()->BannerItems().size();
    EXPECT_LT(seen, 3u);
    int frames = 0;
    // The limit of 100 frames ends the loop if creation never finishes; the count of 40 below then
    // fails instead of the test hanging.
    while (shop->IsCreatingBanners() && frames < 100)
    {
        Step();
        ++frames;
        const size_t now = View()->BannerItems().size();
        EXPECT_LE(now, seen + 1) << "at most one cell a frame";
        seen = now;
    }
    // At most 2 cells exist when counting starts, so at one a frame the other 38 need at least 38
    // frames; the bound leaves one to spare.
    EXPECT_GE(frames, 37);
    ASSERT_EQ(View()->BannerItems().size(), 40u);
    // Room is reserved for the full number of cells, not just for those made so far.
    EXPECT_EQ(View()->BannersContent()->m_reservedItemCount, 40);
    std::vector<int32_t> orders;
    for (const auto& cell : View()->BannerItems()) orders.push_back(cell.Get()->GetBannerData()->m_order);
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
}

TEST_F(BannerShopTest, ThePolesInUseAreCountedWhenTheMapHandsThemOverEvenIfThePoleFileWasReadBeforeTheRecord)
{
    // The pole file is read as the service starts, before the park's record has come.
    StartPark<BannerService, GameTransactionService>();
    m_banners = CoreFramework::GlobalDirector::Service<BannerService>();
    // No enclosure is open yet, so no pole is in use.
    EXPECT_EQ(m_banners->VisibleBanners(), 0);
    FinishTutorial();
    for (const char* id : {"Savanna", "Arctic"}) Open(id);
    m_scenes = CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>();
    m_scenes->SwitchToScene(k_below);
    ASSERT_TRUE(StepUntil([this] { return m_scenes->GetActiveScene() == k_below; }, 5.0));
    // There is no reload here, unlike in StartShopPark: handing over the poles must by itself
    // bring the count from 0 to 2.
    m_banners->RegisterBanners(Poles());
    EXPECT_EQ(m_banners->VisibleBanners(), 2);
    for (BannerView* pole : Poles()) EXPECT_TRUE(pole->IsShown()) << pole->GetGameObject().GetName();
    ASSERT_NE(OpenShop("Banner1"), nullptr) << "a shown pole opens the shop";
}

TEST_F(BannerShopTest, ABannerIsChargedOnceWhenTappedTwiceOrOwnedMeanwhile)
{
    StartShopPark();
    SetBalance("premium", 12);
    ASSERT_NE(OpenShop("Banner0"), nullptr);
    // Declined, then asked for again.
    Cell("FlagStripes01")->OnPressed();
    ASSERT_TRUE(m_answers->Decline());
    // A second tap while the question is open asks nothing more.
    Cell("FlagStripes01")->OnPressed();
    // If this tap queued a second question, it would still be waiting after the single Confirm and
    // None() below would fail. The balance shows one payment: 12 - 5 = 7.
    Cell("FlagStripes01")->OnPressed();
    ASSERT_TRUE(m_answers->Confirm());
    Step(5);
    EXPECT_TRUE(m_answers->None());
    EXPECT_EQ(m_bank->GetBalance("premium"), 7);
    EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 1);

    // Given meanwhile (the starter pack brings the giraffe's): what was paid goes back.
    SetBalance("credits", 3000);
    Cell("Giraffe")->OnPressed();
    ASSERT_NE(m_answers->Front(), nullptr);
    // Index 2 is the giraffe's banner. It is added between the question and its answer, so the tap
    // began as a purchase but the confirmation finds the banner owned.
    m_progress->m_banners.push_back(2);
    ASSERT_TRUE(m_answers->Confirm());
    EXPECT_EQ(m_bank->GetBalance("credits"), 3000);
    // Owns() wants exactly one entry, so this also proves that the confirmation did not add the
    // banner a second time.
    EXPECT_TRUE(Owns(2));
    // Still the one from FlagStripes01; a payment that was returned is not reported as a purchase.
    EXPECT_EQ(EventCount(BannerShopController::k_eventBannerBought), 1);
    EXPECT_EQ(m_banners->BannerOf("Banner0"), "Giraffe") << "it still goes on the pole";
    EXPECT_EQ(Cell("Giraffe")->Triggers(), (std::vector<std::string>{"Lock", "Unlock", "Select"}));
}
