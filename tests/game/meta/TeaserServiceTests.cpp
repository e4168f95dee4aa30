// Which teaser an established player sees on the park map and in an
// enclosure, how often, and where its answer leads.
#include "game/support/EnclosureFixture.h"
#include "game/support/UnlockFixture.h"

#include "framework/ui/SceneService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TeaserService.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/ShopView.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "overlay/social/RatingService.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Murro;
using CoreFramework::GlobalDirector;
using CoreFramework::PopupIdentifiers;
using DazudodarUvevoro::RatingService;

namespace
{
    // Drives the teaser service through a fixture that rebuilds the game for a described player. A
    // test hands a Park to NewRun, which resets engine and statics, starts the services and sets
    // progress, packs and balances. AskPark or AskEnclosure then asks for a teaser and returns the
    // id of the popup that joined the queue. From there the tests check the order of candidates,
    // the interval between them, their texts and where an answer leads. NewRun must come before an
    // ask, since it sets the service pointer the asks use. A second fixture at the end lets an
    // entered enclosure ask by itself.
    constexpr const char* k_rate = "PopupRate";
    constexpr const char* k_panelScene = "TeaserPark";

    // The player's park when the teasers are asked for. By default: past
    // the tutorial, four enclosures built, the starter pack bought, nothing
    // else owned, no premium and no shards, the game never rated.
    struct Park
    {
        // The cases fill this struct with designated initialisers, so a field left out keeps the
        // default given here. A changed default therefore changes the meaning of the cases that do
        // not name the field, and the initialisers must follow the order of declaration.
        bool tutorialDone = true;
        int built = 4;
        bool starterPack = true;
        bool starterPackExpired = false;
        bool mythical = false;
        bool tiny = false;
        bool booster = false;
        bool sea = false;
        int premium = 0;
        int shards = 0;
        bool rated = false;
    };

    // The template goes under the popup templates path with the popup's id as its last part, and
    // offers the three choices the rating service names. NewRun calls this after its engine reset,
    // so the template belongs to the engine state the run uses.
    void RegisterRatingPopup()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_rate, [](Platform::GameObject& root) {
            DazudodarUvevoro::PopupMultiChoiceView::BuildTemplate(root,
                                                                  {RatingService::k_choiceRate, RatingService::k_choiceNever, RatingService::k_choiceLater});
        });
    }

    class TeaserTest : public Testing::UnlockFixture
    {
    protected:
        // The statics outlive the fixture object. One test writes the shop's currency focus
        // directly, so without the reset that value would reach the next test in the same process.
        void TearDown() override
        {
            ShopLocalDirector::ResetStatics();
            RatingService::ResetStatics();
            UnlockFixture::TearDown();
        }

        // A new run of the game over that park: every teaser unseen, no teaser time stamped.
        template <class... Extra>
        void NewRun(const Park& park)
        {
            // Engine and statics are cleared before the new park starts its services, so nothing a
            // service sets up at its start is wiped again. Pointers a test took from an earlier
            // run must be fetched anew after this.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            RatingService::ResetStatics();
            ShopLocalDirector::ResetStatics();
            // Extra services go in front of the teaser and rating services. The text tests pass
            // the localisation service this way, and the other tests run without adding it.
            NewUnlockPark<Extra..., TeaserService, RatingService>();
            RegisterRatingPopup();
            m_teasers = GlobalDirector::Service<TeaserService>();
            // A fatal assertion leaves just this function, not the test that called it. The
            // failure is still recorded, but the caller's next lines run.
            ASSERT_NE(m_teasers, nullptr);
            if (park.tutorialDone) m_progress->SetTutorialCompleted();
            else m_progress->ResetTutorial();
            // The count is read again before each id, so enclosures the new park already has count
            // towards the wanted number. With built = 2 the loop opens ids while fewer than two
            // are built and passes over the rest.
            for (const char* id : {"Savanna", "Arctic", "Meadow", "Himalaya", "Islands", "Reef"})
                if (static_cast<int>(m_categories->GetBuiltCategories().size()) < park.built) Open(id);
            // The loop can only add enclosures. This catches both a park that starts with more
            // than the case wants and one that ends with fewer.
            ASSERT_EQ(static_cast<int>(m_categories->GetBuiltCategories().size()), park.built);
            m_progress->m_starterPack = park.starterPack;
            m_progress->m_starterPackExpired = park.starterPackExpired;
            m_progress->m_mythicalPack = park.mythical;
            m_progress->m_tinyPack = park.tiny;
            m_progress->m_boosterPack = park.booster;
            if (park.sea) m_vehicles->UnlockTopVehicle(TeaserService::k_vehicleSea);
            // Checked for both values: the unlock has to take effect when the case asks for it,
            // and a new park must not own the boat already when it does not.
            ASSERT_EQ(m_vehicles->IsUnlocked(TeaserService::k_vehicleSea), park.sea);
            // The balances are set, not added to, so the thresholds the cases sit on, such as 24
            // against 25 premium, do not depend on what a new park starts with.
            m_bank->SetBalance("premium", park.premium);
            m_bank->SetBalance("shard", park.shards);
            if (park.rated) m_progress->SetGameRated();
        }

        // The id of the popup the teaser queued, empty when none.
        std::string Queued(size_t before) const
        {
            // Compares the queue's length with the one noted before the ask, so a popup left from
            // an earlier ask is not taken for the new answer. It relies on a new popup joining at
            // the back, and on the object's name being the popup id.
            const std::vector<CoreFramework::PopupView*> queue = m_popups->NormalQueue();
            return queue.size() > before ? queue.back()->GetGameObject().GetName() : std::string();
        }

        // The park map's teaser; notes whether its callback ran at once.
        std::string AskPark(bool* calledAtOnce = nullptr, bool* called = nullptr)
        {
            const size_t before = m_popups->NormalQueue().size();
            // The callback may run long after this function has returned, when the popup is
            // answered. The flag is therefore the caller's variable or the fixture's member, not a
            // local. A caller that passes its own must keep it alive until the popup has been
            // answered.
            bool* flag = called ? called : &m_called;
            *flag = false;
            m_teasers->ShowMainMenuTeasers([flag] { *flag = true; });
            // Read straight after the ask with no step between, which separates a callback run
            // inside the call from one that waits for the popup to go.
            if (calledAtOnce) *calledAtOnce = *flag;
            return Queued(before);
        }

        std::string AskEnclosure()
        {
            const size_t before = m_popups->NormalQueue().size();
            m_teasers->ShowEnclosureTeasers();
            return Queued(before);
        }

        // A park scene with a top panel, and the shop's scene, for the answers that open the shop.
        void WithPanel()
        {
            // Call it after NewRun: the scene service is fetched from the director that run
            // started, and a pointer from the run before would be stale.
            ShopLocalDirector::RegisterScene();
            // The test's loop comes here once for each run, so the scene is registered only if it
            // is not known yet.
            if (!Platform::SceneManager::IsRegistered(k_panelScene))
                Platform::SceneManager::RegisterScene(k_panelScene, [](Platform::Scene&) {
                    auto* layer = Platform::GameObject::Create("Layer");
                    layer->AddComponent<Platform::UILayer>();
                    TopPanelView::Build(*layer, {"credits", "premium", "food"});
                });
            m_scenes = GlobalDirector::Service<CoreFramework::SceneService>();
            m_scenes->SwitchToScene(k_panelScene);
            // Waits for the panel as well as the scene, because the answers that lead to the shop
            // need a current panel to go through.
            ASSERT_TRUE(StepUntil([&] { return m_scenes->GetActiveScene() == k_panelScene && TopPanelView::Current(); }));
        }

        TeaserService* m_teasers = nullptr;
        // Null until WithPanel sets it, so tests without a panel must check it before use.
        CoreFramework::SceneService* m_scenes = nullptr;
        // Takes the park map's callback when a test does not pass a flag of its own.
        bool m_called = false;
    };

    TEST_F(TeaserTest, TheFirstCandidateThatHasSomethingToShowInTheParkMapsOrTheEnclosuresOrder)
    {
        // Neighbouring rows differ by little, so that each shows one step of the order. At 24
        // premium the low-premium popup comes before the boat in an enclosure, while at 25 the
        // boat is next. The row with 100 shards stays at the minimum, where the shard exchange is
        // not drawn and the answer is certain. The last row is rated, since otherwise the rating
        // prompt would appear in the enclosure and hide the missing low-premium teaser.
        struct Case
        {
            const char* name;
            Park park;
            // The popup id expected from the park map, empty for none. The rating and low-premium
            // popups do not occur in this column: the park map passes over them.
            std::string parkMap;
            std::string enclosure;
        } cases[] = {
            {"during the tutorial", {.tutorialDone = false, .starterPack = false}, "", ""},
            {"one enclosure built", {.built = 1, .starterPack = false}, "", ""},
            {"two built: the starter pack", {.built = 2, .starterPack = false}, "StarterPackTeaser", "StarterPackTeaser"},
            {"three built, the starter pack owned: only the rating, in an enclosure", {.built = 3}, "", k_rate},
            {"four built, the starter pack expired: the mythical pack", {.starterPack = false, .starterPackExpired = true}, "TeaserMythical",
             "TeaserMythical"},
            {"the mythical pack owned: the tiny pack", {.mythical = true}, "TeaserTiny", "TeaserTiny"},
            {"the mythical and tiny packs owned: the booster pack", {.mythical = true, .tiny = true}, "TeaserBooster", "TeaserBooster"},
            {"every pack owned, 25 premium: the boat", {.mythical = true, .tiny = true, .booster = true, .premium = 25}, "TeaserSea", "TeaserSea"},
            {"every pack owned, 24 premium: low premium before the boat, only in an enclosure",
             {.mythical = true, .tiny = true, .booster = true, .premium = 24, .shards = 100}, "TeaserSea", "PopupLowPremium"},
            {"everything owned, 25 premium: the rating, only in an enclosure",
             {.mythical = true, .tiny = true, .booster = true, .sea = true, .premium = 25}, "", k_rate},
            {"everything owned and the game rated: nothing",
             {.mythical = true, .tiny = true, .booster = true, .sea = true, .premium = 25, .rated = true}, "", ""},
            {"three built with low premium: no low-premium teaser", {.built = 3, .premium = 0, .rated = true}, "", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Two runs for one case, because the ask on the park map stamps the time even when it
            // finds nothing. An enclosure asked in the same run would stay silent for the next 120
            // seconds whatever the park holds.
            NewRun(c.park);
            bool atOnce = false;
            EXPECT_EQ(AskPark(&atOnce), c.parkMap) << "on the park map";
            EXPECT_EQ(atOnce, c.parkMap.empty()) << "the park map's callback runs at once only when nothing shows";
            NewRun(c.park);
            EXPECT_EQ(AskEnclosure(), c.enclosure) << "in an enclosure";
        }
    }

    // The first part pins the interval to 120 seconds with literal numbers, and the later parts
    // step by the service's own constant. Time is moved by hand, so the limit can be met exactly.
    TEST_F(TeaserTest, TeasersKeep120SecondsOfRealTimeApartAndTheParkMapShowsOnePerRun)
    {
        // Only the rating can show: the park map looks, finds nothing, and stamps the time all the same.
        NewRun({.built = 2});
        EXPECT_EQ(AskPark(), "");
        EXPECT_EQ(AskEnclosure(), "") << "at once after the park map looked";
        // Game time runs ten times faster; real time decides.
        Platform::Time::SetTimeScale(10.0f);
        // At a time scale of ten, 119.5 real seconds are 1195 game seconds. An interval measured
        // in game time would have been over long ago, so the refusal that follows shows which
        // clock counts. The half second after it reaches exactly 120, which is already enough.
        Platform::Time::AdvanceRealTime(119.5);
        EXPECT_FALSE(m_teasers->CanShowTeaser());
        EXPECT_EQ(AskEnclosure(), "");
        Platform::Time::AdvanceRealTime(0.5);
        EXPECT_TRUE(m_teasers->CanShowTeaser());
        EXPECT_EQ(AskEnclosure(), k_rate);
        // The scale goes back to normal so that the runs below are not affected by it.
        Platform::Time::SetTimeScale(1.0f);

        // A shown teaser stamps the time; each candidate shows once per run.
        NewRun({});
        EXPECT_EQ(AskEnclosure(), "TeaserMythical");
        EXPECT_EQ(AskEnclosure(), "") << "within the interval";
        std::vector<std::string> later;
        // The mythical pack was shown above, which leaves five candidates for six asks. The park
        // has no premium, so low premium comes before the boat, and no shards, so the exchange is
        // not drawn. The sixth ask finds nothing because a candidate does not come round again in
        // the same run.
        for (int i = 0; i < 6; ++i)
        {
            Platform::Time::AdvanceRealTime(TeaserService::k_intervalBetweenTeasers);
            later.push_back(AskEnclosure());
        }
        EXPECT_EQ(later, (std::vector<std::string>{"TeaserTiny", "TeaserBooster", "PopupLowPremium", "TeaserSea", k_rate, ""}));

        // The park map shows a teaser once in a run, however long it lasts.
        NewRun({});
        EXPECT_EQ(AskPark(), "TeaserMythical");
        Platform::Time::AdvanceRealTime(TeaserService::k_intervalBetweenTeasers);
        bool atOnce = false;
        // The interval has passed, so it is the once-in-a-run rule that stops the park map here.
        // Its callback must still run at once, or the code waiting for the teaser would hang.
        EXPECT_EQ(AskPark(&atOnce), "");
        EXPECT_TRUE(atOnce);
        EXPECT_EQ(AskEnclosure(), "TeaserTiny") << "the enclosures go on";
    }

    TEST_F(TeaserTest, ADeclinedStarterPackShowsNoMoreInTheRunAndTheParkMapGoesOnOnceItHasGone)
    {
        NewRun({.built = 2, .starterPack = false});
        // Starts as true so that the false expected below has to be written by the ask.
        bool atOnce = true;
        bool called = false;
        // The expiry is compared exactly, so the clock must not move between this line and the ask
        // that builds the tile. A step put between them would break the equality.
        const Platform::DateTime asked = Platform::Time::Now();
        ASSERT_EQ(AskPark(&atOnce, &called), "StarterPackTeaser");
        EXPECT_FALSE(atOnce);
        CoreFramework::PopupView* popup = m_answers->Front();
        ASSERT_NE(popup, nullptr);
        // Never started: the offer's whole length lies ahead.
        auto* tile = popup->GetGameObject().GetComponentInChildren<IAPStarterPackView>(true);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->ExpireTime(), asked + m_settings->StarterPackTime());
        EXPECT_FALSE(called) << "while the teaser is open";
        // Declining closes the teaser, and only then does the park map's callback run. The checks
        // on both sides of this line fix that order.
        ASSERT_TRUE(m_answers->Decline());
        EXPECT_TRUE(called);
        EXPECT_FALSE(m_scenes && m_scenes->IsSceneLoaded("Shop"));
        // The minimum date marks an offer that has not started. Showing the teaser must leave it
        // so; otherwise the countdown would begin before the player has seen the shop.
        EXPECT_EQ(m_progress->m_starterPackDate, Platform::DateTime::MinValue()) << "only the shop starts the offer";

        Platform::Time::AdvanceRealTime(TeaserService::k_intervalBetweenTeasers);
        // With two enclosures built and the starter pack refused, the rating is the one candidate
        // left, so its appearance also proves that the service went on past the pack.
        EXPECT_EQ(AskEnclosure(), k_rate) << "the starter pack is not asked again";
        // Asked for directly, outside the order of candidates, the pack is refused as well, and a
        // null popup is how the service says so.
        EXPECT_EQ(m_teasers->ShowStarterpack(), nullptr);

        // An offer under way counts down from its start.
        NewRun({.built = 2, .starterPack = false});
        m_progress->m_starterPackDate = Platform::Time::Now().AddHours(-10);
        ASSERT_EQ(AskEnclosure(), "StarterPackTeaser");
        tile = m_popups->NormalQueue().back()->GetGameObject().GetComponentInChildren<IAPStarterPackView>(true);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->ExpireTime(), m_progress->m_starterPackDate + m_settings->StarterPackTime());
    }

    // The choice between the two popups is drawn, so the test runs over many fixed seeds and looks
    // at the set of answers and at how often the exchange came up.
    TEST_F(TeaserTest, LowPremiumOffersTheShardExchangeHalfTheTimeAboveTheShardMinimum)
    {
        struct Case
        {
            int shards;
            std::set<std::string> seen;
        } cases[] = {
            {100, {"PopupLowPremium"}},
            {101, {"PopupLowPremium", "TeaserShards"}},
        };
        // Each pack is owned, so none comes ahead of the low-premium step, and 24 is one short of
        // the 25 at which that step is passed over.
        const Park lowPremium{.mythical = true, .tiny = true, .booster = true, .premium = 24};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.shards);
            std::set<std::string> seen;
            int exchanges = 0;
            constexpr int k_runs = 40;
            for (uint32_t seed = 1; seed <= k_runs; ++seed)
            {
                Park park = lowPremium;
                park.shards = c.shards;
                NewRun(park);
                // Seeded after NewRun and right before the ask, so numbers drawn while the park
                // starts cannot shift the result. The same forty seeds are used every time.
                Platform::Random::InitState(seed);
                const std::string shown = AskEnclosure();
                seen.insert(shown);
                if (shown == "TeaserShards") ++exchanges;
            }
            // The sets must match exactly. With 100 shards a single exchange among the forty runs
            // fails the test, and with 101 both popups must have appeared and nothing else.
            EXPECT_EQ(seen, c.seen);
            if (c.seen.size() > 1)
            {
                // A wide band around half: with 40 runs the limits are 8 and 32, both excluded, so
                // 9 to 31 exchanges pass. It catches a lopsided draw without tying the test to an
                // exact count.
                EXPECT_TRUE(exchanges > k_runs / 5 && exchanges < k_runs * 4 / 5) << exchanges << " of " << k_runs;
            }
        }
    }

    TEST_F(TeaserTest, TheShardExchangeTeaserOffersWhatTheExchangePays)
    {
        // With 250 shards the whole amount is offered. With 400 the offer stops at 300, so the
        // text must follow what the exchange really takes and not the balance.
        for (const auto& [shards, offered] : {std::pair{250, "250 shards for 250 gems"}, std::pair{400, "300 shards for 300 gems"}})
        {
            SCOPED_TRACE(shards);
            std::string shown;
            // The exchange is one of two possible answers, so seeds are tried until it comes up.
            // After twenty misses the assertion below the loop reports what was shown last.
            for (uint32_t seed = 1; seed <= 20 && shown != "TeaserShards"; ++seed)
            {
                NewRun<DazudodarUvevoro::LocalisationService>({.mythical = true, .tiny = true, .booster = true, .sea = true, .shards = shards});
                auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
                texts->LoadCategories();
                ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
                // Short templates make the composed body easy to check. In cost and reward {0} is
                // the currency's name and {1} the amount, so 250 shards read "250 shards", and the
                // body joins the two halves with "for". The texts must be in place before the ask,
                // which fills the body.
                GameTexts({{GameTextIdentifiers::k_teaserShardsBody, "{0} for {1}"}, {GameTextIdentifiers::k_cost, "{1} {0}"},
                           {GameTextIdentifiers::k_reward, "{1} {0}"}});
                Platform::Random::InitState(seed);
                shown = AskEnclosure();
            }
            ASSERT_EQ(shown, "TeaserShards");
            ASSERT_NE(m_popups->NormalQueue().back()->BodyLabel(), nullptr);
            EXPECT_EQ(m_popups->NormalQueue().back()->BodyLabel()->GetText(), offered);
        }
    }

    TEST_F(TeaserTest, EveryTeaserHasItsEnglishHeaderAndBody)
    {
        NewRun<DazudodarUvevoro::LocalisationService>({});
        auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
        texts->LoadCategories();
        ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
        // The packaged English texts.
        std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/Localisation/English/Game.json", std::ios::binary);
        const CoreFramework::Json::JsonValue file =
            CoreFramework::Json::JsonWrapper::Deserialize(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // Null when the file has no "Text" object, which is also how an unreadable file would show
        // up here.
        const CoreFramework::Json::JsonDictionary* english = file["Text"].TryObject();
        ASSERT_NE(english, nullptr);
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& [key, text] : *english)
            if (const std::string* value = text.TryString()) all.emplace_back(key, *value);
        GameTexts(all);
        // A key without its text answers itself: one word, no spaces.
        auto isText = [](const std::string& text) { return text.find(' ') != std::string::npos; };
        for (const char* id : {PopupIdentifiers::k_starterPackTeaser, PopupIdentifiers::k_teaserMythical, PopupIdentifiers::k_teaserTiny,
                               PopupIdentifiers::k_teaserBooster, PopupIdentifiers::k_teaserSea, PopupIdentifiers::k_teaserShards})
        {
            SCOPED_TRACE(id);
            // Queued directly and not through the teaser service, so neither the park's state nor
            // the interval keeps any of the six from being built.
            CoreFramework::PopupView* popup = m_popups->QueuePopup(id, true);
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->HeaderLabel() && popup->BodyLabel());
            EXPECT_FALSE(popup->HeaderLabel()->GetText().empty());
            // The shards' body is the service's, with the exchange.
            if (std::string(id) != PopupIdentifiers::k_teaserShards)
            {
                EXPECT_TRUE(isText(popup->BodyLabel()->GetText())) << popup->BodyLabel()->GetText();
            }
        }
        // These keys are looked up directly. An unknown key comes back unchanged, so an answer
        // different from the key means that the text exists. This covers the shard body skipped
        // above and the headers that the check for a space cannot judge.
        for (const char* key : {GameTextIdentifiers::k_teaserShardsBody, TeaserService::k_lowPremiumHeader, TeaserService::k_lowPremiumBody,
                                "TeaserShardsHeader", "TeaserBoosterHeader", "TeaserSeaHeader"})
            EXPECT_NE(DazudodarUvevoro::LocalisationExtension::LocaliseGame(key), key);
    }

    TEST_F(TeaserTest, AConfirmedTeaserOpensTheShopWhereItsOfferIsOrBuysTheBoat)
    {
        struct Case
        {
            const char* name;
            Park park;
            std::string teaser;
            // False for the boat alone, whose confirmation starts a purchase instead of opening
            // the shop.
            bool shop;
            // The shop section expected in focus, without its "Section_" prefix. Empty means no
            // section.
            std::string focus;
            // The pack whose information popup should open by itself, empty where the shop opens
            // without one.
            std::string pack;
        } cases[] = {
            {"the starter pack: the shop at its top", {.built = 2, .starterPack = false}, "StarterPackTeaser", true, "", ""},
            {"the mythical pack", {}, "TeaserMythical", true, "packs", "Mythical"},
            {"the tiny pack", {.mythical = true}, "TeaserTiny", true, "packs", "Tiny"},
            {"the booster pack", {.mythical = true, .tiny = true}, "TeaserBooster", true, "packs", "Booster"},
            {"low premium: the premium bundles", {.mythical = true, .tiny = true, .booster = true, .premium = 24, .shards = 100}, "PopupLowPremium",
             true, "premium", ""},
            {"the shard exchange: the section it is in", {.mythical = true, .tiny = true, .booster = true, .premium = 24, .shards = 150},
             "TeaserShards", true, "packs", ""},
            {"the boat: its price asked, no shop", {.mythical = true, .tiny = true, .booster = true, .premium = 25}, "TeaserSea", false, "", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The shard exchange is drawn: the first run that offers it.
            std::string shown;
            // Where nothing is drawn the first seed already gives the wanted teaser, so the loop
            // ends after one run. It also leaves the run that showed the teaser in place for the
            // answer below.
            for (uint32_t seed = 1; seed <= 20 && shown != c.teaser; ++seed)
            {
                NewRun(c.park);
                WithPanel();
                // A focus left over from an earlier visit. The starter pack expects no section at
                // all, so its confirmation has to clear this value and not merely leave it alone.
                ShopLocalDirector::s_currencyFocus = "food";
                Platform::Random::InitState(seed);
                shown = AskEnclosure();
            }
            ASSERT_EQ(shown, c.teaser);
            ASSERT_TRUE(m_answers->Confirm());
            Step(2);
            EXPECT_EQ(m_scenes->IsSceneLoaded("Shop"), c.shop);
            if (!c.shop)
            {
                // Its first level asks for two releases first.
                EXPECT_EQ(m_answers->FrontID(), PopupIdentifiers::k_gameInfo) << "the boat's purchase answers";
                continue;
            }
            ASSERT_TRUE(StepUntil([] { return ShopLocalDirector::OpenShopView() != nullptr; }));
            // The intro, then the snap to the section.
            Step(70);
            ShopView* shop = ShopLocalDirector::OpenShopView();
            ASSERT_NE(shop, nullptr);
            // For example, "packs" becomes "Section_packs", while an empty focus is compared as it
            // is, without the prefix.
            EXPECT_EQ(shop->FocusedSection(), c.focus.empty() ? "" : "Section_" + c.focus);
            if (!c.pack.empty())
            {
                // The popup id is the prefix and the pack's name together, as in "PackInfoTiny".
                // It must be in front without a further tap.
                EXPECT_EQ(m_answers->FrontID(), "PackInfo" + c.pack) << "the pack's information at once";
            }
        }
    }

    // Enters a real enclosure and leaves the asking to the game, so it tests the way from an idle
    // enclosure to the teaser service, which the tests above bypass by calling the service
    // themselves.
    class TeaserEnclosureTest : public Testing::EnclosureFixture
    {
    protected:
        void TearDown() override
        {
            RatingService::ResetStatics();
            EnclosureFixture::TearDown();
        }

        // Counts rating popups in the whole queue, since entering an enclosure may queue other
        // popups around them.
        int RatingPrompts() const
        {
            const std::vector<CoreFramework::PopupView*> queue = m_popups->NormalQueue();
            return static_cast<int>(std::count_if(queue.begin(), queue.end(), [](CoreFramework::PopupView* popup) {
                return popup->GetGameObject().GetName() == k_rate;
            }));
        }
    };

    TEST_F(TeaserEnclosureTest, AnIdleEnclosureAsksForItsTeaser)
    {
        // Two enclosures and the starter pack bought: the rating prompt is all there is.
        RatingService::ResetStatics();
        // Done before the park starts, as the prompt is built from this template without the test
        // taking part.
        RegisterRatingPopup();
        StartPark<TeaserService, RatingService>();
        FinishTutorial();
        Open("Arctic");
        m_progress->m_starterPack = true;
        m_animals->AddAnimal("Polarbear", 2);
        ASSERT_NE(Enter("Arctic"), nullptr);
        // Nothing here calls the teaser service. The prompt can only come from the enclosure
        // itself while the steps run.
        EXPECT_TRUE(StepUntil([this] { return RatingPrompts() == 1; }, 5.0)) << "the rating prompt once the enclosure is idle";
        // The rating service keeps this in a static, so the reset at the start of the test is what
        // makes it evidence of this prompt.
        EXPECT_TRUE(RatingService::Requested());
    }
}
