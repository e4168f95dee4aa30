// The top panel's reward flights to its counters and its way into the shop.
#include "support/DirectorFixture.h"

#include "framework/core/InputService.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "framework/ui/ScreenAudit.h"
#include "game/core/GameProgressService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ParticleReward.h"
#include "game/meta/ui/ShopView.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Sends rewards to the top panel's counters and follows them into the bank, then uses the same
    // counters to open the shop. The fixture registers a small park scene with a panel and starts
    // the services; OpenPark switches to that scene, and without it there is no panel, which one
    // test relies on. Banked rewards reach the balance at once, while a virtual balance holds them
    // back from the counter until the particles land. A listener on the credits counts deposits,
    // so a reward paid in parts or twice shows up. The shop's requests travel through statics,
    // which are reset around each test.
    constexpr const char* k_parkScene = "TopPanelPark";

    class TopPanelTest : public Testing::DirectorFixture
    {
    protected:
        // Templates, scenes and the text loader are registered before the director starts, so the
        // services find them ready. The listener comes last, because it needs the bank service
        // that start creates.
        void SetUp() override
        {
            DirectorFixture::SetUp();
            ShopLocalDirector::ResetStatics();
            ParticleUtils::RegisterTemplates();
            ShopLocalDirector::RegisterScene();
            // Registered scenes may outlast a single test, so the name is looked up before it is
            // registered again.
            if (!Platform::SceneManager::IsRegistered(k_parkScene))
                Platform::SceneManager::RegisterScene(k_parkScene, [](Platform::Scene&) {
                    Platform::GameObject* layer = Platform::GameObject::Create("Layer");
                    layer->AddComponent<Platform::UILayer>();
                    layer->AddComponent<Platform::UI::CanvasScaler>();
                    layer->AddComponent<Platform::UI::Raycaster>();
                    // The order matters: credits is the first counter, and a reward in a currency
                    // without a counter flies to the first one. Shards are left out on purpose of
                    // the list, which gives the tests such a currency.
                    TopPanelView::Build(*layer, {"credits", "premium", "food"});
                });
            if (m_withTexts) MetadataService::SetDefaultLoader<DazudodarUvevoro::LocalisedTextData, DazudodarUvevoro::LocalisedTextLoader>();
            // The two lists differ just in the localisation service at the end. A service added to
            // one belongs in the other too.
            if (m_withTexts)
                StartGlobalDirector<SceneService, InputService, BankService, MetadataService, TutorialService, GameProgressService,
                                    DazudodarUvevoro::LocalisationService>();
            else StartGlobalDirector<SceneService, InputService, BankService, MetadataService, TutorialService, GameProgressService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_scenes = GlobalDirector::Service<SceneService>();
            m_progress = GlobalDirector::Service<GameProgressService>();
            // Told of the pending amount's changes too: only a change of the balance is a deposit.
            m_bank->AddCurrencyListener("credits", [this](const std::string&, BankService::Balance) {
                // A reward of 250 paid in one go raises the count by one, while ten payments of 25
                // would raise it by ten. Comparing with the last balance filters out calls where
                // only the pending amount moved.
                if (m_bank->GetBalance("credits") != m_lastBalance) ++m_deposits;
                m_lastBalance = m_bank->GetBalance("credits");
            });
        }

        // The director goes down first and the statics are cleared after it, so anything the shop
        // writes while closing is cleared as well.
        void TearDown() override
        {
            DirectorFixture::TearDown();
            ShopLocalDirector::ResetStatics();
        }

        // Returns null when no panel appears within the wait, so callers assert on the result. The
        // check in here is a non-fatal one because a fatal assertion cannot be used in a function
        // that returns a value.
        TopPanelView* OpenPark(bool tutorialDone = true)
        {
            if (tutorialDone) m_progress->SetTutorialCompleted();
            m_scenes->SwitchToScene(k_parkScene);
            EXPECT_TRUE(StepUntil([] { return TopPanelView::Current() != nullptr; }, 2.0));
            return TopPanelView::Current();
        }

        // Null for a currency without a counter, such as shards. The tests use the result
        // unchecked, so they pass only currencies the park scene was built with.
        static TopPanelHolder* Holder(TopPanelView* panel, const std::string& currency)
        {
            for (TopPanelHolder* holder : panel->Holders())
                if (holder->m_currency == currency) return holder;
            return nullptr;
        }

        // Counts the particles in flight for all counters together, so a test must let one reward
        // land before it counts the next.
        static size_t Particles() { return Platform::SceneManager::FindObjectsOfType<ParticleReward>().size(); }

        static std::vector<std::string> Texts()
        {
            std::vector<std::string> texts;
            for (ParticleTextView* text : Platform::SceneManager::FindObjectsOfType<ParticleTextView>()) texts.push_back(text->Text());
            return texts;
        }

        // The scene can be active before its view exists, so both are required before a test
        // touches the shop.
        bool InShop() const { return m_scenes->GetActiveScene() == "Shop" && ShopLocalDirector::OpenShopView(); }

        // Read by SetUp, so a derived fixture has to set it in its constructor; later is too late.
        bool m_withTexts = false;
        BankService* m_bank = nullptr;
        SceneService* m_scenes = nullptr;
        GameProgressService* m_progress = nullptr;
        // Counts changes of the credits balance only. Deposits in other currencies do not show
        // here.
        int m_deposits = 0;
        int32_t m_lastBalance = 0;
    };

    TEST_F(TopPanelTest, ABankedRewardIsDepositedOnceAtOnceAndHeldBackFromItsCounterUntilTheLastOfAtMostTenParticlesLands)
    {
        TopPanelView* panel = OpenPark();
        ASSERT_NE(panel, nullptr);
        struct Case
        {
            int32_t amount;
            size_t particles;
            const char* text;
        };
        // What the earlier cases have paid in: 0, then 1, then 11. The counter should still show
        // this amount while the next reward is in the air.
        int32_t banked = 0;
        // The number of particles is the amount up to ten and stays at ten beyond, so 10 and 250
        // both send ten. The text carries the full amount either way.
        for (const Case& test : {Case{1, 1, "+1"}, Case{10, 10, "+10"}, Case{250, 10, "+250"}})
        {
            SCOPED_TRACE(test.amount);
            m_deposits = 0;
            int calls = 0;
            // The last punch of the previous reward may still hold its count.
            const int before = Holder(panel, "credits")->m_activeParticles;
            // No balance in this test is negative, so a callback that did not run cannot pass for
            // one that saw the right amount.
            int32_t shownAtCallback = -1;
            TopPanelView::BankRewardScreen({"credits", test.amount}, {540, 960, 0}, [&] {
                ++calls;
                shownAtCallback = m_bank->GetVirtualBalance("credits");
            });
            EXPECT_EQ(Particles(), test.particles);
            EXPECT_EQ(Texts(), std::vector<std::string>{test.text});
            EXPECT_EQ(Holder(panel, "credits")->m_activeParticles, before + static_cast<int>(test.particles));
            // No step has run since the call. In the second case the balance is already 11 while
            // the virtual balance checked below still says 1, and the ten between them are
            // pending.
            EXPECT_EQ(m_bank->GetBalance("credits"), banked + test.amount) << "banked before anything flies: a game closed now keeps it";
            Step(20);
            EXPECT_EQ(m_bank->GetVirtualBalance("credits"), banked) << "the counter waits for the particles";
            ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 3.0));
            banked += test.amount;
            EXPECT_EQ(shownAtCallback, banked) << "shown on the counter before the callback";
            EXPECT_EQ(m_bank->GetPendingBalance("credits"), 0);
            // The deposit was made at the start and the landing merely releases the pending
            // amount. A second payment on landing would make this two.
            EXPECT_EQ(m_deposits, 1) << "one deposit of the whole amount";
            EXPECT_EQ(Particles(), 0u) << "every particle has landed";
            // The next case expects its own text alone, so this one's must be gone first. The
            // extra steps also give a second callback the chance to show itself in the count
            // below.
            ASSERT_TRUE(StepUntil([] { return Platform::SceneManager::FindObjectsOfType<ParticleTextView>().empty(); }, 3.0))
                << "the text floats away";
            EXPECT_EQ(calls, 1);
        }
    }

    TEST_F(TopPanelTest, SpawnNeverDepositsNothingFliesForZeroAndAnUnknownCurrencyGoesToTheFirstCounter)
    {
        TopPanelView* panel = OpenPark();
        ASSERT_NE(panel, nullptr);
        bool spawned = false;
        // The spawn calls show a reward without paying it, for amounts that are banked elsewhere.
        // Twenty credits still send no more than ten particles.
        TopPanelView::SpawnRewardScreen({"credits", 20}, {540, 960, 0}, [&] { spawned = true; });
        EXPECT_EQ(Particles(), 10u);
        ASSERT_TRUE(StepUntil([&] { return spawned; }, 3.0));
        EXPECT_EQ(m_bank->GetBalance("credits"), 0);
        EXPECT_EQ(m_deposits, 0);

        bool zero = false;
        // The "+20" of the first reward may still be floating, so the number of texts is compared
        // with the one before the call and not with zero.
        const size_t texts = Texts().size();
        TopPanelView::BankRewardScreen({"credits", 0}, {540, 960, 0}, [&] { zero = true; });
        // With no particle to wait for, the callback has to run inside the call, or a caller
        // handing over an empty reward would wait for ever.
        EXPECT_TRUE(zero) << "at once";
        EXPECT_EQ(Particles(), 0u);
        EXPECT_EQ(Texts().size(), texts);

        bool shards = false;
        // The counter keeps a particle in its count until the punch after its landing is over, so
        // some may remain from the first reward. Only the three added now are checked.
        const int before = Holder(panel, "credits")->m_activeParticles;
        TopPanelView::BankRewardWorld({"shard", 3}, {0, 0, 0}, [&] { shards = true; });
        EXPECT_EQ(Holder(panel, "credits")->m_activeParticles, before + 3) << "no counter shows shards: the first one takes them";
        ASSERT_TRUE(StepUntil([&] { return shards; }, 3.0));
        // The credits counter merely receives the particles. The money goes to the shards.
        EXPECT_EQ(m_bank->GetBalance("shard"), 3);
    }

    TEST_F(TopPanelTest, TwoRewardsToOneCounterKeepItShownUntilTheLastPunchAndHideItOnce)
    {
        TopPanelView* panel = OpenPark();
        ASSERT_NE(panel, nullptr);
        TopPanelHolder* food = Holder(panel, "food");
        int done = 0;
        // Four particles fly, and twenty steps later six more set off for the same counter while
        // the first are under way. The counter must treat the two as one stay on screen.
        TopPanelView::BankRewardScreen({"food", 4}, {300, 900, 0}, [&] { ++done; });
        Step(20);
        TopPanelView::BankRewardScreen({"food", 6}, {700, 900, 0}, [&] { ++done; });
        EXPECT_EQ(food->ShownCount(), 1) << "shown by the first flight only";
        ASSERT_TRUE(StepUntil([&] { return done == 2; }, 3.0));
        // The callbacks come with the last landing, but the punch animation still runs after it.
        // Hiding the counter now would cut that animation off.
        EXPECT_EQ(food->HiddenCount(), 0) << "the last punch is still running";
        ASSERT_TRUE(StepUntil([&] { return food->m_activeParticles == 0; }, 2.0));
        // Time for the hide to happen after the last punch, and for a second one to show up if
        // each reward hid the counter by itself.
        Step(60);
        EXPECT_EQ(food->HiddenCount(), 1);
        EXPECT_EQ(m_bank->GetBalance("food"), 10);

        // A pinned counter stays as it is.
        TopPanelView::ShowCurrency("food");
        // The count of shows and hides stays at one each, so a reward to a pinned counter neither
        // brings it up again nor sends it away. A null callback is allowed.
        TopPanelView::BankRewardScreen({"food", 1}, {300, 900, 0}, nullptr);
        ASSERT_TRUE(StepUntil([&] { return food->m_activeParticles == 0; }, 3.0));
        EXPECT_EQ(food->ShownCount(), 1);
        EXPECT_EQ(food->HiddenCount(), 1);
    }

    TEST_F(TopPanelTest, ARewardWhoseSceneClosesMidFlightIsStillBanked)
    {
        ASSERT_NE(OpenPark(), nullptr);
        // The other scene has no panel, so the particles have no counter left to land on.
        if (!Platform::SceneManager::IsRegistered("TopPanelElsewhere"))
            Platform::SceneManager::RegisterScene("TopPanelElsewhere", [](Platform::Scene&) { Platform::GameObject::Create("Nothing"); });
        bool done = false;
        TopPanelView::BankRewardScreen({"credits", 5}, {540, 960, 0}, [&] { done = true; });
        // Few enough steps that the five particles are still on their way when the scene changes.
        Step(5);
        m_scenes->SwitchToScene("TopPanelElsewhere");
        // The callback must come even though the particles go with their scene, since the code
        // behind it may be waiting to go on.
        ASSERT_TRUE(StepUntil([&] { return done; }, 3.0));
        EXPECT_EQ(m_bank->GetBalance("credits"), 5);
        // The balance was paid at the start. What a closing scene could leave behind is the
        // pending part, which would keep a later counter five too low.
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 5) << "nothing stays held back";
        EXPECT_EQ(m_deposits, 1);
        EXPECT_EQ(TopPanelView::Current(), nullptr);
    }

    TEST_F(TopPanelTest, WithoutAPanelABankDepositsAtOnceAndASpawnOnlyCallsBack)
    {
        // The test does not open the park, so the static calls find no panel and have to manage
        // alone.
        ASSERT_EQ(TopPanelView::Current(), nullptr);
        int calls = 0;
        TopPanelView::BankRewardScreen({"credits", 40}, {0, 0, 0}, [&] {
            ++calls;
            EXPECT_EQ(m_bank->GetBalance("credits"), 40);
        });
        // The balance stays at 40 and not 80, as a spawn has nothing to pay in, with or without a
        // panel.
        TopPanelView::SpawnRewardWorld({"credits", 40}, {0, 0, 0}, [&] { ++calls; });
        TopPanelView::BankRewardWorld({"premium", 2}, {0, 0, 0}, nullptr);
        // No step has run yet, so both callbacks were made inside their calls.
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(m_bank->GetBalance("credits"), 40);
        EXPECT_EQ(m_bank->GetBalance("premium"), 2);

        // A marker to show whether the next call writes here. A pack or a focus stored without a
        // panel would lie in wait and steer the next visit to the shop.
        ShopLocalDirector::s_showPack = "Tiny";
        TopPanelView::ShowShopPack("Booster");
        TopPanelView::ShowShop("premium");
        Step(10);
        EXPECT_EQ(ShopLocalDirector::s_showPack, "Tiny") << "left as it was";
        EXPECT_TRUE(ShopLocalDirector::s_currencyFocus.empty());
        EXPECT_FALSE(m_scenes->IsSceneLoaded("Shop"));
    }

    TEST_F(TopPanelTest, ACounterTapLoadsTheShopOnceAndATapInsideItRefocusesIt)
    {
        TopPanelView* panel = OpenPark();
        ASSERT_NE(panel, nullptr);
        Platform::GameObject* premium = panel->GetGameObject().FindDeep("Counter_premium");
        ASSERT_NE(premium, nullptr);
        // Goes through the event system, as a finger would, where the later calls use the panel's
        // methods directly.
        ASSERT_TRUE(Platform::EventSystem::Tap(*premium));
        Step();
        EXPECT_TRUE(panel->IsLoading());
        EXPECT_EQ(ShopLocalDirector::s_currencyFocus, "premium");
        // The shop is still loading and will read the stored focus when it opens. Accepting the
        // second tap would change the target or load the scene twice.
        panel->OnCurrencyTapped("food");
        EXPECT_EQ(ShopLocalDirector::s_currencyFocus, "premium") << "a tap while the shop loads is ignored";

        ASSERT_TRUE(StepUntil([&] { return InShop(); }, 3.0));
        // Past the shop's intro: its sections take the focus when it is idle.
        Step(30);
        EXPECT_FALSE(panel->IsLoading());
        EXPECT_TRUE(panel->IsInShop());
        EXPECT_EQ(ShopLocalDirector::OpenShopView()->FocusedSection(), "Section_premium");
        // The shop is loaded on top of the park, which stays underneath. That is why the panel can
        // still be used and why closing the shop leads back to it.
        EXPECT_EQ(m_scenes->GetSceneCount(), 2);

        // Inside the shop the same call moves the focus of the open view and loads nothing, so the
        // number of scenes stays at two.
        TopPanelView::ShowShop("food");
        Step(3);
        EXPECT_EQ(ShopLocalDirector::OpenShopView()->FocusedSection(), "Section_food") << "refocused";
        EXPECT_EQ(m_scenes->GetSceneCount(), 2) << "not loaded again";

        Platform::GameObject* close = ShopLocalDirector::OpenShopView()->GetGameObject().FindDeep(ShopView::k_closeButton);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(Platform::EventSystem::Tap(*close));
        Step();
        ASSERT_TRUE(StepUntil([&] { return !m_scenes->IsSceneLoaded("Shop"); }, 3.0));
        // The unloading is over before the scene below has taken its place as the active one, so
        // two more steps are allowed.
        Step(2);
        EXPECT_EQ(m_scenes->GetActiveScene(), k_parkScene) << "the scene below is active again";
        EXPECT_FALSE(panel->IsInShop());

        TopPanelView::ShowShopPack("Booster");
        ASSERT_TRUE(StepUntil([&] { return InShop(); }, 3.0));
        // Past the shop's intro: its sections take the focus when it is idle.
        Step(30);
        EXPECT_EQ(ShopLocalDirector::OpenShopView()->FocusedSection(), "Section_packs");
        EXPECT_EQ(ShopLocalDirector::OpenShopView()->LastPackShown(), "Booster");
        // The request is emptied once used. If it stayed, the next plain visit to the shop would
        // open the booster pack again.
        EXPECT_TRUE(ShopLocalDirector::s_showPack.empty()) << "the shop took it";
    }

    // With the packaged texts: the counters read as a player sees them.
    class TopPanelTextsTest : public TopPanelTest
    {
    protected:
        // The test framework constructs the fixture before it calls SetUp, which picks the loader
        // and the services by this flag.
        TopPanelTextsTest() { m_withTexts = true; }
    };

    // A counter reads inside its box whatever the balance, and while a
    // reward lands on it: the screen audit finds neither a number broken
    // over two lines nor a white amount on a white flash.
    TEST_F(TopPanelTextsTest, ACounterReadsInItsBoxWithAHugeBalanceAndWhileARewardLands)
    {
        auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
        texts->LoadCategories();
        ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
        // The counters' texts as the packaged "Game" category gives them.
        auto* loader = GlobalDirector::Service<MetadataService>()->GetLoader<DazudodarUvevoro::LocalisedTextData>();
        ASSERT_NE(loader, nullptr);
        auto data = std::make_shared<DazudodarUvevoro::LocalisedTextData>();
        const std::string category = DazudodarUvevoro::LocalisedTextIdentifiers::k_categoryGame;
        data->SetId(category);
        data->m_text = {{"TopPanelCredits", "{0} coins"}, {"TopPanelPremium", "{0} gems"}, {"TopPanelFood", "{0} food"}};
        // The loaded category, if there is one, is taken out before its replacement goes in under
        // the same id, so the two do not meet.
        if (loader->IsLoaded(category)) loader->RemoveItem(category);
        loader->AddItem(std::move(data), "");
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        ASSERT_TRUE(renderer) << error;
        // The largest value a signed 32-bit balance can hold, and so the longest text a counter
        // has to fit. It is set before the park opens, so the panel starts with it.
        m_bank->SetBalance("credits", 2147483647);
        TopPanelView* panel = OpenPark();
        ASSERT_NE(panel, nullptr);
        // A dark park under the panel, as every scene has.
        Platform::GameObject* ground = Platform::GameObject::Create("Ground");
        // Sorted below the panel, so the audit judges the counters against a filled background and
        // not against an empty one.
        ground->AddComponent<Platform::UILayer>()->SetSortOrder(-1);
        ground->AddComponent<Platform::UI::CanvasScaler>();
        auto* groundRect = ground->CreateChild("Fill")->AddComponent<Platform::UI::RectTransform>();
        groundRect->Stretch();
        groundRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor({0.2f, 0.4f, 0.25f, 1});
        Step(60);
        // Makes sure the long text really is on the counter, with its separators and its word,
        // before the audit is asked about it. Otherwise an empty label would pass.
        ASSERT_EQ(Holder(panel, "credits")->GetGameObject().FindDeep("Amount")->GetComponent<Platform::UI::Label>()->GetText(), "2,147,483,647 coins");
        // Keeps the findings whose object path holds "Counter_" and drops the rest of the screen.
        // An empty string means none, and on failure the comparison prints the object and its
        // fault.
        auto findings = [&renderer] {
            std::string lines;
            for (const ScreenFinding& finding : ScreenAudit::Examine(*renderer))
                if (finding.object.find("Counter_") != std::string::npos) lines += finding.object + ": " + finding.fault + "\n";
            return lines;
        };
        EXPECT_EQ(findings(), "") << "the huge balance";
        // The reward goes to premium because credits stand at their upper limit, and it is
        // spawned, not banked, since only the light on the counter matters here.
        panel->SpawnRewardScreen(CurrencyItem("premium", 3), {540, 960, 0}, false, {});
        Platform::UI::Image* flash = Holder(panel, "premium")->m_flash.Get();
        // The flash fades in and out, so the steps stop as soon as it is clearly visible and the
        // audit sees that very frame.
        ASSERT_TRUE(StepUntil([flash] { return flash->GetColor().a > 0.3f; }, 5.0)) << "a landing lights the counter";
        EXPECT_EQ(findings(), "") << "while it is lit";
    }

    TEST_F(TopPanelTest, BeforeTheTutorialIsDoneATapOpensNothing)
    {
        TopPanelView* panel = OpenPark(false);
        ASSERT_NE(panel, nullptr);
        TopPanelView::ShowShop("");
        // Ten steps give a wrongly started load time to show, as the call by itself would not
        // reveal it.
        Step(10);
        EXPECT_FALSE(panel->IsLoading());
        EXPECT_FALSE(m_scenes->IsSceneLoaded("Shop"));
    }
}
