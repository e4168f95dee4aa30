/*
 * Exercises the park's offer views: a video reward that grows with the park, videos collected
 * towards a premium, currency conversions, and the bottom strip's choice of one offer. The fixture
 * starts the rules over an empty record, and Make builds a view on an inactive object so that its
 * fields are set before it wakes. The tests call the view's handlers directly or answer its popups
 * through m_answers, then check the bank, the progress record and the counted events. Popup state
 * is static, so it is reset both before and after a test.
 */
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/RandomUtils.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ui/BottomOfferView.h"
#include "game/meta/ui/ConvertCurrencyView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/WatchForRewardByLevelView.h"
#include "game/meta/ui/WatchSeveralView.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // The videos' outcomes as the ad service reports them.
    struct ScriptedReward : WatchForRewardByLevelView
    {
        PLATFORM_TYPE(ScriptedReward, "Tests.ScriptedReward")
        using WatchForRewardView::OnAdWatched;
    };

    // The using-declaration makes OnAdWatched callable from the tests, so a video's outcome is a
    // plain call and no ad has to run.
    struct ScriptedSeveral : WatchSeveralView
    {
        PLATFORM_TYPE(ScriptedSeveral, "Tests.ScriptedSeveral")
        using WatchSeveralView::OnAdWatched;
    };

    class OffersTest : public Testing::ParkFixture
    {
    protected:
        // Statics left by an earlier test are cleared before the templates are registered, or the
        // new registrations would be lost with them. The services start before the empty record is
        // read, and the tutorial is completed after the read, so that the flag lands on the
        // progress the test goes on to use.
        void SetUp() override
        {
            ParkFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
            GamePopups::RegisterTemplates();
            ShopLocalDirector::ResetStatics();
            MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
            StartRules<GameTransactionService, VehicleService>();
            Read("{}");
            m_progress->SetTutorialCompleted();
            // Answering a popup takes frames, so the helper is lent the fixture's own stepping.
            // Both lambdas capture this and the popup queue is dereferenced here, so the line has
            // to follow the start of the services.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void TearDown() override
        {
            // Goes first because it was built on the popup queue and calls back into this fixture,
            // which the base teardown takes apart.
            m_answers.reset();
            ParkFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // Configured before it wakes, as a scene sets its components.
        // A seed makes the draws start as the component wakes.
        template <class T>
        T* Make(const std::function<void(T&)>& configure, std::optional<uint32_t> seed = std::nullopt)
        {
            Platform::GameObject* object = Platform::GameObject::Create(std::string(Platform::TypeNameOf<T>()));
            // An inactive object does not wake the component that is added to it, which leaves
            // room for configure to set the fields and buttons the view reads on waking.
            object->SetActive(false);
            T* component = object->AddComponent<T>();
            configure(*component);
            // Seeded after configure and right before activation, so that nothing run while
            // setting up can use up a draw meant for the component.
            if (seed) Platform::Random::InitState(*seed);
            object->SetActive(true);
            // One frame passes, so the caller receives a view that has also had its first update.
            Step();
            return component;
        }

        // Opens enclosures in the listed order until the park has count of them; those already
        // built are included. The bound of five ends the loop when opening does not raise the
        // number, and the assertion then reports it. A fatal assertion leaves only this helper, so
        // the calling test still runs on.
        void BuildEnclosures(int count)
        {
            const char* ids[] = {"Savanna", "Himalaya", "Arctic", "Meadow", "Islands"};
            for (int i = 0; static_cast<int>(m_categories->GetBuiltCategories().size()) < count && i < 5; ++i) Open(ids[i]);
            ASSERT_EQ(static_cast<int>(m_categories->GetBuiltCategories().size()), count);
        }

        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(OffersTest, AVideoRewardGrowsWithTheParkAndOnlyAWatchedVideoPays)
    {
        BuildEnclosures(4);
        ScriptedReward* view = Make<ScriptedReward>([](ScriptedReward& v) {
            v.m_currencyItem = CurrencyItem("food", 50);
            v.m_showConfirmationPopup = false;
            v.m_showRewardedPopup = false;
        });
        // The base is the 50 configured above. Four enclosures are three beyond the first, so the
        // reward is 50 + 3 * 2 = 56.
        EXPECT_EQ(view->GetReward(), CurrencyItem("food", 56)) << "50 and 2 for each of three more enclosures";
        std::vector<CurrencyItem> rewarded;
        view->OnRewarded.Add([&](const CurrencyItem& reward) { rewarded.push_back(reward); });
        // Starting from zero lets the later balance be read as exactly what the video paid.
        m_bank->SetBalance("food", 0);

        view->OnAdWatched(false);
        EXPECT_EQ(m_bank->GetBalance("food"), 0) << "a failed video grants nothing";
        EXPECT_TRUE(rewarded.empty());
        EXPECT_FALSE(view->IsWatching()) << "and allows a new attempt";
        view->OnAdWatched(true);
        EXPECT_EQ(m_bank->GetBalance("food"), 56);
        EXPECT_EQ(rewarded, std::vector<CurrencyItem>{CurrencyItem("food", 56)});
        // Two outcomes were reported but one event is counted: the failed video leaves no trace in
        // the metrics either.
        EXPECT_EQ(EventCount("watched_ad"), 1);
    }

    TEST_F(OffersTest, TwoVideosCollectOnePremiumAndTheExcessStaysAcrossARestart)
    {
        // Set before the view is made, so that it wakes with no videos behind it.
        m_progress->m_watchedShop = 0;
        auto make = [&] {
            return Make<ScriptedSeveral>([](ScriptedSeveral& v) {
                Platform::GameObject& object = v.GetGameObject();
                v.SetButton(object.CreateChild("Watch")->AddComponent<Platform::UI::Button>());
                v.m_collectButton = object.CreateChild("Collect")->AddComponent<Platform::UI::Button>();
            });
        };
        ScriptedSeveral* view = make();
        EXPECT_EQ(view->Reward(), CurrencyItem("premium", 1));
        EXPECT_EQ(view->WatchRequired(), 2);
        // One more than a collection needs: three watched against two required leaves one over,
        // which the rest of the test follows.
        for (int i = 0; i < 3; ++i) view->OnAdWatched(true);
        // Gives the view time to finish showing its progress before its buttons are checked.
        Step(90);
        EXPECT_EQ(m_progress->m_watchedShop, 3);
        EXPECT_TRUE(view->CanCollect());
        EXPECT_FALSE(view->m_watchButton.Get()->IsActiveSelf()) << "the watch button hides";

        m_bank->SetBalance("premium", 0);
        view->OnCollectReward();
        Step(90);
        EXPECT_EQ(m_bank->GetBalance("premium"), 1);
        EXPECT_EQ(view->Current(), 1) << "the third video counts towards the next";
        // The collection takes two videos off the record and does not clear it: 3 - 2 = 1.
        // Resetting to zero would lose a video the player has watched.
        EXPECT_EQ(m_progress->m_watchedShop, 1);
        EXPECT_TRUE(view->m_watchButton.Get()->IsActiveSelf());
        // Calls the handler directly, past whatever the button shows, so the refusal has to come
        // from the count itself.
        view->OnCollectReward();
        Step(5);
        EXPECT_EQ(m_bank->GetBalance("premium"), 1) << "one of two: nothing to collect";

        // The next run reads the saved record.
        const std::string saved = Written();
        // The old view goes before the record is read back, so the new one has to take its count
        // from the saved progress and not from a view still alive.
        Platform::Object::Destroy(&view->GetGameObject());
        Read(saved);
        view = make();
        EXPECT_EQ(view->Current(), 1);
        view->OnAdWatched(false);
        EXPECT_EQ(m_progress->m_watchedShop, 1) << "a failed video counts nothing";
    }

    TEST_F(OffersTest, ACollectionUsesUpItsVideosAsItIsBankedSoAShopClosedDuringTheFlightPaysOnce)
    {
        // Exactly one collection's worth, so a second payment could only come from counting the
        // same two videos twice.
        m_progress->m_watchedShop = 2;
        auto make = [&] {
            return Make<ScriptedSeveral>([](ScriptedSeveral& v) {
                Platform::GameObject& object = v.GetGameObject();
                v.SetButton(object.CreateChild("Watch")->AddComponent<Platform::UI::Button>());
                v.m_collectButton = object.CreateChild("Collect")->AddComponent<Platform::UI::Button>();
            });
        };
        ScriptedSeveral* view = make();
        Step(90);
        ASSERT_TRUE(view->CanCollect());
        m_bank->SetBalance("premium", 0);
        view->OnCollectReward();
        // A game closed in this frame finds the premium and the used videos in one record.
        EXPECT_EQ(m_bank->GetBalance("premium"), 1);
        // Checked with no Step after the collection: the videos are used up in the same call that
        // banks the premium. If the count waited for the flight to land, closing the shop in
        // between would leave both the premium and the videos.
        EXPECT_EQ(m_progress->m_watchedShop, 0);
        EXPECT_TRUE(m_progress->IsSaveRequested());

        // The shop closes while the premium flies, and opens again.
        Step(5);
        // Five frames in, the flight is still under way, and destroying the view takes away
        // anything that was waiting to finish it.
        Platform::Object::Destroy(&view->GetGameObject());
        Step(90);
        view = make();
        Step(90);
        EXPECT_FALSE(view->CanCollect()) << "the videos were used";
        // Collecting again on the reopened shop must find nothing, although this view never saw
        // the first collection.
        view->OnCollectReward();
        Step(90);
        EXPECT_EQ(m_bank->GetBalance("premium"), 1) << "paid once";
    }

    // The question outlives the view that asked it, so the exchange it confirms may not depend on
    // that view still being there.
    TEST_F(OffersTest, AConversionPaidAfterItsViewHasGoneGrantsWhatWasPaidFor)
    {
        ConvertCurrencyView* view = Make<ConvertCurrencyView>([](ConvertCurrencyView& v) {
            v.m_fromCurrency = CurrencyItem("premium", 5);
            v.m_toCurrency = CurrencyItem("credits", 500);
        });
        m_bank->SetBalance("premium", 7);
        m_bank->SetBalance("credits", 0);
        view->OnConvertRequested();
        // Its scene closes behind the question.
        Platform::Object::Destroy(&view->GetGameObject());
        // Lets the destruction take effect, so that the answer below arrives when the view is
        // really gone.
        Step();
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        // 7 premium less the price of 5 leaves 2, and the 500 credits arrive in full.
        EXPECT_EQ(m_bank->GetBalance("premium"), 2);
        EXPECT_EQ(m_bank->GetBalance("credits"), 500);
    }

    TEST_F(OffersTest, AConversionPaysOnlyWhenAffordedAndNeverDetoursToTheShop)
    {
        ConvertCurrencyView* view = Make<ConvertCurrencyView>([](ConvertCurrencyView& v) {
            v.m_fromCurrency = CurrencyItem("premium", 5);
            v.m_toCurrency = CurrencyItem("credits", 500);
        });
        std::vector<CurrencyItem> converted;
        view->OnConverted.Add([&](const CurrencyItem& item) { converted.push_back(item); });
        m_bank->SetBalance("premium", 7);
        m_bank->SetBalance("credits", 0);
        view->OnConvertRequested();
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        EXPECT_EQ(m_bank->GetBalance("premium"), 2);
        EXPECT_EQ(m_bank->GetBalance("credits"), 500);
        // Listeners are told what was received, not what was spent.
        EXPECT_EQ(converted, std::vector<CurrencyItem>{CurrencyItem("credits", 500)});
        EXPECT_EQ(EventCount("convert_credits"), 1);

        // Short: confirmed, then told over the question that it cannot be afforded.
        view->OnConvertRequested();
        // The remaining 2 premium are less than the price of 5. The question is still asked and
        // can be confirmed, so the refusal comes after the answer.
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        // Leaves time for a scene load to show itself, since a check in the same frame could pass
        // too early.
        Step(30);
        EXPECT_FALSE(GlobalDirector::Service<SceneService>()->IsSceneLoaded("Shop")) << "no detour to the shop";
        EXPECT_EQ(m_bank->GetBalance("premium"), 2);
        EXPECT_EQ(m_bank->GetBalance("credits"), 500);
        EXPECT_EQ(converted.size(), 1u);
        EXPECT_EQ(EventCount("convert_credits"), 1);
    }

    // A seed whose first draws of an even chance come out as given.
    uint32_t SeedFor(const std::vector<bool>& draws)
    {
        // Tries seeds in turn and replays the draws from each. Three draws at even chance fit
        // about one seed in eight, so the search is short. An empty list fits the first seed, 1.
        // Zero is never tried, which lets it mean that none was found.
        for (uint32_t seed = 1; seed < 100000; ++seed)
        {
            Platform::Random::InitState(seed);
            bool fits = true;
            // The short circuit stops drawing at the first miss. This does no harm, as the next
            // seed restarts the generator.
            for (bool success : draws) fits = fits && RandomUtils::IsRandomSuccess(0.5f) == success;
            if (fits) return seed;
        }
        return 0;
    }

    // The cases walk down the strip's order of choice: a draw each for the mythical pack, the tiny
    // pack and the invitation, then premium if it is low, food if it is low, and the credits last.
    // {false, true} thus misses the first and lands on the tiny pack.
    TEST_F(OffersTest, TheBottomStripShowsOneOfferByItsDrawsAndBalances)
    {
        struct Case
        {
            const char* name;
            bool enabled;
            bool allOffers;
            std::vector<bool> draws;
            int32_t premium;
            int32_t food;
            std::string shown;
        };
        // The balances sit on both sides of the limits: 29 premium is low and 30 is not, 99 food
        // is low and 100 is not. With only credits configured, food at 0 still gives the credits,
        // because there is no food offer to show.
        const Case cases[] = {
            {"a mythical pack", true, true, {true}, 100, 500, "Mythical"},
            {"a tiny pack", true, true, {false, true}, 100, 500, "Tiny"},
            {"the invitation", true, true, {false, false, true}, 100, 500, "Invite"},
            {"premium runs low", true, true, {false, false, false}, 29, 500, "Premium"},
            {"food runs low", true, true, {false, false, false}, 30, 99, "Food"},
            {"the credits", true, true, {false, false, false}, 30, 100, "Credits"},
            {"only credits configured", true, false, {false}, 30, 0, "Credits"},
            {"switched off", false, true, {}, 0, 0, ""},
        };
        for (const Case& c : cases)
        {
            m_bank->SetBalance("premium", c.premium);
            m_bank->SetBalance("food", c.food);
            // The search leaves the generator wherever its last try ended, so the seed is handed
            // to Make, which sets it again just before the strip wakes.
            const uint32_t seed = SeedFor(c.draws);
            ASSERT_NE(seed, 0u) << c.name;
            BottomOfferView* strip = Make<BottomOfferView>([&](BottomOfferView& v) {
                Platform::GameObject& object = v.GetGameObject();
                v.m_offersEnabled = c.enabled;
                v.m_creditsOffer = object.CreateChild("Credits")->AddComponent<ConvertCurrencyView>();
                // Leaves the other offers unset, which is how the strip looks in a scene that has
                // only the credits.
                if (!c.allOffers) return;
                v.m_mythicalOffer = object.CreateChild("Mythical");
                v.m_tinyOffer = object.CreateChild("Tiny");
                v.m_inviteOffer = object.CreateChild("Invite");
                v.m_premiumOffer = object.CreateChild("Premium");
                v.m_foodOffer = object.CreateChild("Food")->AddComponent<ConvertCurrencyView>();
            }, seed);
            EXPECT_EQ(strip->ShownOffer(), c.shown) << c.name;
            // The strip is removed and a frame passes, so the next case starts without this one's
            // objects.
            Platform::Object::Destroy(&strip->GetGameObject());
            Step();
        }
    }

    TEST_F(OffersTest, TheStripsInvitationSharesTheInvitationCountedAsFromTheStrip)
    {
        // Nothing is configured: the invitation needs none of the strip's offers.
        BottomOfferView* strip = Make<BottomOfferView>([](BottomOfferView&) {});
        strip->OnInviteTapped();
        auto* popup = dynamic_cast<PopupInvite*>(m_answers->Front());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ShareData().m_metricsEvent, "invite_bottom");
        // Only the metrics event tells the strip's invitation apart; the title and image match the
        // usual ones, so friends see the same share.
        EXPECT_EQ(popup->ShareData().m_title, PopupInvite::DefaultShareData("").m_title);
        EXPECT_EQ(popup->ShareData().m_imageUrl, m_settings->InviteImage());
    }
}
