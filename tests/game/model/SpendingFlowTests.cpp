/*
 * Runs purchases, currency conversions and time skips from request to final answer, pressing
 * buttons in the popups that come up on the way. A test sets the balances, calls the transaction
 * service, lets the PopupAnswers helper give the named answers, then compares the popups seen, the
 * callback's value and the bank. A request comes with a question to confirm or without one, and
 * that choice decides what a closed can't-afford popup or a trip to the shop leads to. Conversion
 * prices depend on the number of enclosures built, so the tables that vary it must run in their
 * order.
 */
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/GameTransactionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Platform::TimeSpan;

namespace
{
    using Balances = std::map<std::string, int32_t>;

    // Downloaded tuning, as the remote settings hand it over.
    struct TuningReader : GameSettingsService
    {
        using GameSettingsService::LoadSettings;
    };

    // The fixture adds popup templates, two park scenes and the shop to the park fixture.
    // m_answers refers to the popup service and to this fixture's stepping, so it is made last and
    // released first.
    class SpendingFlowTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
            GamePopups::RegisterTemplates();
            // Two park scenes with a top panel each, and the shop.
            ShopLocalDirector::ResetStatics();
            ShopLocalDirector::RegisterScene();
            // Both scenes get the same content and differ only in name: a purchase leaves from
            // ParkA, and ParkB stands for a scene that must not take up its question.
            for (const char* name : {"ParkA", "ParkB"})
                Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
                    auto* layer = Platform::GameObject::Create("Layer");
                    layer->AddComponent<Platform::UILayer>();
                    TopPanelView::Build(*layer, {"credits", "premium"});
                });
            StartRules<GameTransactionService>();
            // The tests count on the park they find after this empty record, which has one
            // enclosure built.
            Read("{}");
            m_spending = GlobalDirector::Service<GameTransactionService>();
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void TearDown() override
        {
            m_answers.reset();
            ParkFixture::TearDown();
            ShopLocalDirector::ResetStatics();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        void SetBalances(const Balances& balances)
        {
            // Zeroing these five first keeps a case independent of the one before it: one of them
            // that the case does not name is 0 and not a leftover.
            for (const char* id : {"credits", "premium", "food", "shard", "present"}) m_bank->SetBalance(id, 0);
            for (const auto& [id, amount] : balances) m_bank->SetBalance(id, amount);
        }

        // Reads back just the currencies named in the argument, so that the result can be compared
        // with it whole. A currency left out of a case's expected balances is not checked.
        Balances Bank(const Balances& shown) const
        {
            Balances now;
            for (const auto& entry : shown) now[entry.first] = m_bank->GetBalance(entry.first);
            return now;
        }

        static PopupData Question()
        {
            PopupData data;
            data.m_header = "Buy it?";
            data.m_body = "It is for sale.";
            return data;
        }

        GameTransactionService* m_spending = nullptr;
        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(SpendingFlowTest, EveryPurchaseEndsInOneAnswerAfterItsPopups)
    {
        struct Case
        {
            const char* name;
            Balances before;
            // The park size sets how many credits one premium buys: with two built, 1000 credits
            // cost 1 premium, while with one built 501 already cost 2.
            int builtEnclosures;
            TransactionData request;
            bool confirmed;
            // Buttons to press, one for each popup in turn; where a popup must come back, it gets
            // an answer of its own again.
            std::vector<std::string> answers;
            std::vector<std::string> popups;
            bool paid;
            Balances after;
        };
        auto costs = [](std::vector<CurrencyItem> list) { return TransactionData(std::move(list)); };
        // With 100 credits held, 700 are missing. That would normally bring up a conversion; with
        // m_showShop false the player gets a plain notice instead.
        TransactionData noShop(CurrencyItem("credits", 800));
        noShop.m_showShop = false;
        // Three missing presents cost 6 premium, so 10 falls to 4. With 4 shards, a price of 3 and
        // 3 is refused, as the amounts are added up to 6; checked one by one, each would have
        // passed. When premium itself is short, as with 5 of 10, the low-premium popup comes
        // before any conversion, and the credits that are also missing stay at 0.
        const Case cases[] = {

            {"paid after the confirmation", {{"credits", 500}}, 1, TransactionData(CurrencyItem("credits", 300)), true, {"confirm"},
             {"GameQuestion"}, true, {{"credits", 200}}},
            {"paid at once", {{"credits", 500}}, 1, TransactionData(CurrencyItem("credits", 300)), false, {}, {}, true, {{"credits", 200}}},
            {"declined", {{"credits", 500}}, 1, TransactionData(CurrencyItem("credits", 300)), true, {"decline"}, {"GameQuestion"}, false,
             {{"credits", 500}}},
            {"no cost at all", {{"credits", 500}}, 1, TransactionData(), true, {"confirm"}, {"GameQuestion"}, true, {{"credits", 500}}},
            {"short of premium only", {{"premium", 2}}, 1, TransactionData(CurrencyItem("premium", 5)), false, {"decline"},
             {"PopupLowPremium"}, false, {{"premium", 2}}},
            {"short of shards only: they cannot be bought", {{"shard", 1}, {"premium", 50}}, 1, TransactionData(CurrencyItem("shard", 3)),
             false, {"decline"}, {"GameQuestion"}, false, {{"shard", 1}, {"premium", 50}}},
            {"no shop offered", {{"credits", 100}}, 1, noShop, false, {"confirm"}, {"GameInfo"}, false, {{"credits", 100}}},
            {"a missing present", {{"premium", 10}}, 1, TransactionData(CurrencyItem("present", 3)), false, {"premium"},
             {"PopupConversionPresents"}, true, {{"present", 0}, {"premium", 4}}},
            {"premium short beside coins: nothing converted, nothing floored", {{"premium", 5}}, 1,
             costs({CurrencyItem("premium", 10), CurrencyItem("credits", 1000)}), false, {"decline"}, {"PopupLowPremium"}, false,
             {{"premium", 5}, {"credits", 0}}},
            {"conversion closed", {{"premium", 5}}, 1, TransactionData(CurrencyItem("credits", 100)), false, {"back"}, {"PopupConversion"},
             false, {{"premium", 5}, {"credits", 0}}},
            {"conversion with too little premium for it", {{"premium", 0}}, 1, TransactionData(CurrencyItem("food", 100)), false,
             {"premium", "decline"}, {"PopupConversion", "PopupLowPremium"}, false, {{"premium", 0}, {"food", 0}}},
            {"a closed can't-afford popup asks for the confirmation again", {{"premium", 1}}, 1, TransactionData(CurrencyItem("premium", 5)),
             true, {"confirm", "back", "decline"}, {"GameQuestion", "PopupLowPremium", "GameQuestion"}, false, {{"premium", 1}}},
            {"the shop chosen where none can open: asked again", {{"premium", 1}}, 1, TransactionData(CurrencyItem("premium", 5)), true,
             {"confirm", "confirm", "decline"}, {"GameQuestion", "PopupLowPremium", "GameQuestion"}, false, {{"premium", 1}}},
            {"a currency named twice needs both amounts", {{"premium", 0}, {"shard", 4}}, 1,
             costs({CurrencyItem("shard", 3), CurrencyItem("shard", 3)}), false, {"decline"}, {"GameQuestion"}, false, {{"shard", 4}}},
            {"both amounts of a currency named twice, paid", {{"shard", 6}}, 1, costs({CurrencyItem("shard", 3), CurrencyItem("shard", 3)}),
             false, {}, {}, true, {{"shard", 0}}},

            {"300 coins short with two enclosures built: 1 premium", {{"credits", 700}, {"premium", 5}}, 2,
             TransactionData(CurrencyItem("credits", 1000)), false, {"premium"}, {"PopupConversion"}, true, {{"credits", 0}, {"premium", 4}}},
            {"a currency named twice converts what both miss", {{"credits", 500}, {"premium", 5}}, 2,
             costs({CurrencyItem("credits", 1000), CurrencyItem("credits", 1000)}), false, {"premium"}, {"PopupConversion"}, true,
             {{"credits", 0}, {"premium", 3}}},
            {"the conversion spent premium the price needs: not paid, the coins stay", {{"premium", 3}}, 2,
             costs({CurrencyItem("premium", 3), CurrencyItem("credits", 1000)}), false, {"premium"}, {"PopupConversion"}, false,
             {{"premium", 2}, {"credits", 1000}}},        };
        // In the last row 1000 credits are bought for 1 of the 3 premium. The 2 that are left no
        // longer cover the premium part of the price, so the purchase fails, but the conversion is
        // not undone.
        for (const Case& c : cases)
        {
            SetBalances(c.before);
            // The cases of the larger park come last.
            if (c.builtEnclosures > 1 && !m_categories->IsCategoryBuilt("Himalaya")) Open("Himalaya");
            ASSERT_EQ(static_cast<int>(m_categories->GetBuiltCategories().size()), c.builtEnclosures) << c.name;
            m_answers->ClearSeen();

            // Empty until the callback runs, so an answer that never came is told apart from a
            // refusal.
            std::optional<bool> paid;
            if (c.confirmed) m_spending->TryToSpend(Question(), c.request, [&](bool answer) { paid = answer; });
            else m_spending->TryToSpend(c.request, [&](bool answer) { paid = answer; });
            EXPECT_TRUE(m_answers->Answer(c.answers)) << c.name;
            Step();
            EXPECT_EQ(m_answers->SeenIDs(), c.popups) << c.name;
            EXPECT_EQ(paid, std::optional<bool>(c.paid)) << c.name;
            EXPECT_TRUE(m_answers->None()) << c.name << ": nothing left open";
            EXPECT_EQ(Bank(c.after), c.after) << c.name;
            // A purchase that is over must not leave a scene noted for a return, not even in the
            // row that chose the shop where none could open.
            EXPECT_TRUE(m_spending->CantAffordScene().empty()) << c.name;
        }
    }

    TEST_F(SpendingFlowTest, AConversionAndASkipAreReported)
    {
        SetBalances({{"premium", 10}});
        // No food is held, so all 150 are missing and convert for 2 premium. The callback may be
        // null, here as in the skip below, which costs 4.
        m_spending->TryToSpend(TransactionData(CurrencyItem("food", 150)), nullptr);
        ASSERT_TRUE(m_answers->Answer({"premium"}));
        m_spending->TrySkipTime(TimeSpan::FromMinutes(30), nullptr);
        ASSERT_TRUE(m_answers->Answer({"premium"}));
        EXPECT_EQ(EventCount("convert_food_popup"), 1);
        EXPECT_EQ(EventCount("skipped_time"), 1);
        EXPECT_EQ(m_bank->GetBalance("premium"), 10 - 2 - 4);
    }

    TEST_F(SpendingFlowTest, PopupsNameWhatIsMissingAndWhatItCosts)
    {
        Open("Himalaya");
        SetBalances({{"credits", 700}, {"premium", 5}});
        m_spending->TryToSpend(TransactionData(CurrencyItem("credits", 1000)), nullptr);
        ASSERT_TRUE(m_answers->Answer({"back"}));
        // A seen popup is noted as its id and its body. The body must name the 300 credits missing
        // from 1000 and not the whole price.
        EXPECT_EQ(m_answers->Seen().front(), "PopupConversion: " + DazudodarUvevoro::LocalisationExtension::LocaliseGame(
                                                                     GameTextIdentifiers::k_convertBody,
                                                                     GameTextIdentifiers::LocaliseCosts({CurrencyItem("credits", 300)}),
                                                                     GameTextIdentifiers::LocaliseCost(CurrencyItem("premium", 1))));
        // Unlike the conversion popup, the notice for this request names the full price, 800
        // credits and 20 food, although 700 of the credits are held.
        TransactionData noShop(std::vector<CurrencyItem>{CurrencyItem("credits", 800), CurrencyItem("food", 20)});
        noShop.m_showShop = false;
        m_answers->ClearSeen();
        m_spending->TryToSpend(noShop, nullptr);
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        EXPECT_EQ(m_answers->Seen().front(), "GameInfo: " + DazudodarUvevoro::LocalisationExtension::LocaliseGame(
                                                              GameTextIdentifiers::k_cantAffordBodyNoShop, noShop.GetDisplayCost()));
        EXPECT_EQ(TransactionData().GetDisplayCost(), DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_free));
        EXPECT_TRUE(TransactionData().IsFree());
        // Entries with nothing to pay do not make a price: 0 credits leave a request free, 1
        // credit does not.
        EXPECT_TRUE(TransactionData(std::vector<CurrencyItem>{CurrencyItem("", 5), CurrencyItem("credits", 0)}).IsFree());
        EXPECT_FALSE(TransactionData(CurrencyItem("credits", 1)).IsFree());
    }

    TEST_F(SpendingFlowTest, ConversionPricesFollowTheTableAndTheParkSize)
    {
        struct Case
        {
            CurrencyItem missing;
            int built;
            int32_t premium;
        };
        // Prices round up to whole premium: with one enclosure 500 credits cost 1 and 501 cost 2.
        // A second enclosure makes credits cheaper, as 1200 then cost 2 and not 3. Premium and
        // shards give 0 because neither is sold for premium; that 0 does not mean they are free.
        const Case cases[] = {
            {{"credits", 500}, 1, 1}, {{"credits", 501}, 1, 2}, {{"present", 3}, 1, 6}, {{"food", 150}, 1, 2}, {{"energy", 6}, 1, 2},
            {{"cog", 1}, 1, 2},       {{"premium", 5}, 1, 0},   {{"shard", 5}, 1, 0},   {{"credits", 1200}, 2, 2}, {{"credits", 300}, 2, 1},
            {{"credits", 500}, 0, 1},
        };
        for (const Case& c : cases)
        {
            // The sizes must come in the order 1, 2, 0: an enclosure opened for one row stays open
            // for the next, and clearing the categories removes them all. A row of size 1 added at
            // the end would stop at the check below.
            if (c.built == 2 && !m_categories->IsCategoryBuilt("Himalaya")) Open("Himalaya");
            // No park has none; priced as if it had its first.
            if (c.built == 0) m_progress->m_categories.clear();
            ASSERT_EQ(static_cast<int>(m_categories->GetBuiltCategories().size()), c.built);
            EXPECT_EQ(m_spending->GetConversionCost(c.missing), CurrencyItem("premium", c.premium))
                << c.missing.m_currencyID << " " << c.missing.m_value << " with " << c.built << " built";
        }
    }

    TEST_F(SpendingFlowTest, SkipPricesCountTheWholeMinutesLeftAndDownloadedBandsNeverDivideByZero)
    {
        // Only whole minutes count: 1.9 is priced as 1 and is free, 59.9 as 59 and costs 6. At 60
        // another band takes over, so the price drops to 5 before it climbs again. A negative time
        // costs nothing.
        const std::pair<double, int32_t> prices[] = {{1, 0}, {1.9, 0}, {2, 1}, {10, 2}, {59, 6}, {59.9, 6}, {60, 5}, {120, 6}, {-5, 0}};
        for (const auto& [minutes, premium] : prices)
            EXPECT_EQ(m_spending->GetSkipCost(TimeSpan::FromMinutes(minutes)), CurrencyItem("premium", premium)) << minutes << " minutes";
        EXPECT_EQ(m_spending->GetAdSkipMinutes(TimeSpan::FromMinutes(90)), 60);
        EXPECT_EQ(m_spending->GetAdSkipMinutes(TimeSpan::FromMinutes(30)), 10);
        EXPECT_EQ(m_spending->GetAdSkipMinutes(TimeSpan::FromMinutes(1)), 10) << "a band of no amount";

        // LoadSettings is reached through the using-declaration in TuningReader. The pointer to
        // member it yields still belongs to GameSettingsService, so m_settings need not be a
        // TuningReader.
        const Json::JsonValue bands = Json::JsonWrapper::Deserialize(R"({"SkipCosts": [
            {"StartThreshold": 30, "StartAmount": 3, "Amount": 2, "Minutes": 0},
            {"StartThreshold": 0, "StartAmount": 2, "Amount": -1, "Minutes": 4}]})");
        (m_settings->*&TuningReader::LoadSettings)(*bands.TryObject());
        // 45 minutes fall in the band from 30. Its Minutes of 0 cannot divide anything, so no
        // steps are added to the start amount of 3.
        EXPECT_EQ(m_spending->GetSkipCost(TimeSpan::FromMinutes(45)), CurrencyItem("premium", 3)) << "no minutes: its start amount";
        EXPECT_EQ(m_spending->GetAdSkipMinutes(TimeSpan::FromMinutes(45)), 10);
        // 20 minutes fall in the band from 0, which starts at 2 and loses 1 for each 4 minutes: 2
        // - 5 = -3, held at 0.
        EXPECT_EQ(m_spending->GetSkipCost(TimeSpan::FromMinutes(20)), CurrencyItem("premium", 0)) << "never below nothing";
        EXPECT_EQ(m_spending->GetAdSkipMinutes(TimeSpan::FromMinutes(20)), 10);
    }

    // Both buttons of the skip offer say what they give: the video the
    // minutes it takes off (an hour from an hour left, else ten), the other
    // the premium price.
    TEST_F(SpendingFlowTest, TheSkipOffersButtonsNameTheVideosMinutesAndThePrice)
    {
        using DazudodarUvevoro::LocalisationExtension;
        for (const auto& [minutesLeft, adMinutes] : {std::pair{30.0, 10}, std::pair{90.0, 60}})
        {
            SCOPED_TRACE(minutesLeft);
            const TimeSpan left = TimeSpan::FromMinutes(minutesLeft);
            m_spending->TrySkipTime(left, nullptr);
            Step();
            auto* offer = dynamic_cast<DazudodarUvevoro::PopupMultiChoiceView*>(m_answers->Front());
            ASSERT_TRUE(offer);
            // Captions are keyed by button id, so the order of the buttons does not matter. A
            // button without a text leaves no entry, and looking it up below gives an empty
            // string.
            std::map<std::string, std::string> captions;
            for (const auto& handle : offer->Buttons())
                if (auto* button = handle.Get(); button && button->GetText()) captions[button->ID()] = button->GetText()->GetText();
            EXPECT_EQ(captions["Ad"], LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_skipButtonAction, adMinutes));
            EXPECT_EQ(captions["premium"], LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_skipButtonFlat,
                                                                              GameTextIdentifiers::LocaliseCost(m_spending->GetSkipCost(left))));
            // Guards the comparison above, which would also hold if both the caption and the
            // localised text were empty.
            EXPECT_FALSE(captions["Ad"].empty());
            ASSERT_TRUE(m_answers->Answer({"back"}));
        }
    }

    TEST_F(SpendingFlowTest, SkipsArePaidWithPremiumOrAreFreeAndAnAdSkipsNothingWithoutTheAdService)
    {
        struct Case
        {
            const char* name;
            double minutesLeft;
            // Selects TrySkipTimeNoAd, which is given its price by the caller and asks a plain
            // question instead of offering a choice.
            bool noAd;
            std::vector<std::string> answers;
            std::vector<std::string> popups;
            double skipped;
            int32_t premiumAfter;
        };
        // Thirty minutes cost 4 of the 10 premium, which leaves 6. One minute is free and skipped
        // without a popup. Without an ad service the ad button leads to a skip of 0, and nothing
        // is charged. Ten hours cost more than 10 premium, so choosing to pay leads to the
        // low-premium popup.
        const Case cases[] = {
            {"by premium", 30, false, {"premium"}, {"SkipTime"}, 30, 6},
            {"free under 2 minutes", 1, false, {}, {}, 1, 10},
            {"by ad, with no ad service", 30, false, {"Ad"}, {"SkipTime"}, 0, 10},
            {"closed", 30, false, {"back"}, {"SkipTime"}, 0, 10},
            {"no ad offered, confirmed", 30, true, {"confirm"}, {"GameQuestion"}, 30, 6},
            {"no ad offered, declined", 30, true, {"decline"}, {"GameQuestion"}, 0, 10},
            {"too poor", 600, false, {"premium", "decline"}, {"SkipTime", "PopupLowPremium"}, 0, 10},
        };
        for (const Case& c : cases)
        {
            SetBalances({{"premium", 10}});
            m_answers->ClearSeen();
            std::optional<TimeSpan> skipped;
            const TimeSpan left = TimeSpan::FromMinutes(c.minutesLeft);
            auto done = [&](TimeSpan span) { skipped = span; };
            if (c.noAd) m_spending->TrySkipTimeNoAd(left, m_spending->GetSkipCost(left), done);
            else m_spending->TrySkipTime(left, done);
            EXPECT_TRUE(m_answers->Answer(c.answers)) << c.name;
            Step();
            EXPECT_EQ(m_answers->SeenIDs(), c.popups) << c.name;
            EXPECT_EQ(skipped, std::optional<TimeSpan>(TimeSpan::FromMinutes(c.skipped))) << c.name;
            EXPECT_EQ(m_bank->GetBalance("premium"), c.premiumAfter) << c.name;
        }
        // Of these cases only the skips paid with premium are reported, one through each method.
        // The free skip of a minute, although granted, is not counted.
        EXPECT_EQ(EventCount("skipped_time"), 2);
    }

    // A confirmed purchase is held open while the player is in the shop and is asked again on
    // return, with the callback given at the start; one made without a question is answered false
    // as soon as the shop is chosen.
    TEST_F(SpendingFlowTest, TheShopDetourOffersThePaymentAgainOnlyBackInTheSceneItLeft)
    {
        m_progress->SetTutorialCompleted();
        auto* scenes = GlobalDirector::Service<SceneService>();
        auto switchTo = [&](const std::string& name) {
            scenes->SwitchToScene(name);
            return StepUntil([&] { return scenes->GetActiveScene() == name; });
        };
        ASSERT_TRUE(switchTo("ParkA"));
        SetBalances({{"premium", 1}});
        std::optional<bool> paid;
        m_spending->TryToSpend(Question(), TransactionData(CurrencyItem("premium", 5)), [&](bool answer) { paid = answer; });
        ASSERT_TRUE(m_answers->Answer({"confirm", "confirm"})) << "bought, then off to the shop";
        EXPECT_EQ(m_answers->SeenIDs(), (std::vector<std::string>{"GameQuestion", "PopupLowPremium"}));
        ASSERT_TRUE(StepUntil([&] { return scenes->GetActiveScene() == "Shop"; })) << "the shop opens on top";
        EXPECT_EQ(m_spending->CantAffordScene(), "ParkA");
        EXPECT_EQ(paid, std::nullopt) << "the answer waits for the player's return";

        // Left through another scene: nothing is asked there.
        ASSERT_TRUE(switchTo("ParkB"));
        Step(30);
        EXPECT_TRUE(m_answers->None()) << "another scene asks nothing";
        EXPECT_EQ(m_spending->CantAffordScene(), "ParkA");

        // Enough premium arrives while the player is away. The purchase is not requested again:
        // returning to ParkA alone brings the question back, and confirming it pays 5 of the 20.
        m_bank->SetBalance("premium", 20);
        ASSERT_TRUE(switchTo("ParkA"));
        m_answers->ClearSeen();
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        EXPECT_EQ(m_answers->SeenIDs(), (std::vector<std::string>{"GameQuestion"})) << "the confirmation again";
        EXPECT_EQ(paid, std::optional<bool>(true));
        EXPECT_EQ(m_bank->GetBalance("premium"), 15);
        EXPECT_TRUE(m_spending->CantAffordScene().empty());

        // Sent to the shop from a payment without confirmation: answered at
        // once, and the return asks nothing.
        paid.reset();
        SetBalances({{"premium", 1}});
        m_spending->TryToSpend(TransactionData(CurrencyItem("premium", 5)), [&](bool answer) { paid = answer; });
        ASSERT_TRUE(m_answers->Answer({"confirm"}));
        EXPECT_EQ(paid, std::optional<bool>(false));
        ASSERT_TRUE(StepUntil([&] { return scenes->GetActiveScene() == "Shop"; }));
        scenes->UnloadScene();
        ASSERT_TRUE(StepUntil([&] { return scenes->GetActiveScene() == "ParkA"; }));
        Step(30);
        EXPECT_TRUE(m_answers->None());
        EXPECT_TRUE(m_spending->CantAffordScene().empty());

        // Closing the shop makes the scene below active again: asked again there.
        paid.reset();
        // The premium stays at 1 this time. Declining the repeated question ends the purchase
        // before the balance matters, so no second low-premium popup is seen.
        SetBalances({{"premium", 1}});
        m_spending->TryToSpend(Question(), TransactionData(CurrencyItem("premium", 5)), [&](bool answer) { paid = answer; });
        ASSERT_TRUE(m_answers->Answer({"confirm", "confirm"}));
        ASSERT_TRUE(StepUntil([&] { return scenes->GetActiveScene() == "Shop"; }));
        scenes->UnloadScene();
        m_answers->ClearSeen();
        ASSERT_TRUE(m_answers->Answer({"decline"}));
        EXPECT_EQ(m_answers->SeenIDs(), (std::vector<std::string>{"GameQuestion"}));
        EXPECT_EQ(paid, std::optional<bool>(false));
        EXPECT_EQ(scenes->GetActiveScene(), "ParkA");
    }
}
