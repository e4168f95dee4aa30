/*
 * Tests the panel shown for one adult of an enclosure: what it offers, its wake countdown, and the
 * purchases and the return started from it. Tests press buttons on the view and then read the
 * view, the bank, the animal counts and the popup queue. Panel builds the view and its controller,
 * and Show points them at an adult. Tests with several cases call Restart at the start of each
 * pass and dispose the panel at its end, so no case sees the state of another.
 */
#include "game/support/PanelFixture.h"

#include "framework/ui/SceneService.h"
#include "game/model/AnimalData.h"
#include "game/model/BreedingModel.h"
#include "game/world/enclosure/AnimalItemController.h"
#include "game/world/enclosure/AnimalItemView.h"

#include <gtest/gtest.h>

using namespace Murro;
using Platform::TimeSpan;

namespace
{
    class AnimalPanelTest : public Testing::PanelFixture
    {
    protected:
        // The caller must keep the returned pointer for as long as the panel is needed, as the
        // fixture stores only the view. Each call replaces m_view, so a test works with one panel
        // at a time.
        std::shared_ptr<AnimalItemController> Panel()
        {
            m_view = EnclosurePanelPrefabs::BuildAnimalPanel(*Holder("AnimalPanel"));
            auto panel = CoreFramework::Controller::Create<AnimalItemController>(m_director, m_view);
            Step(2);
            return panel;
        }

        // Frames pass after the adult is set, so that the view is read once it has been updated.
        void Show(AnimalItemController& panel, EnclosedController& adult)
        {
            panel.SetAnimal(&adult);
            Step(3);
        }

        // Null until Panel has run; it is not owned here.
        AnimalItemView* m_view = nullptr;
    };
}

// What the panel offers follows the species: how many adults can work, the
// hut, the mythical form and the tokens towards it.
TEST_F(AnimalPanelTest, CoversAndTokenTextFollowTheSpecies)
{
    struct Case
    {
        const char* name;
        const char* shown;
        // At least 1 when the Giraffe is shown, because the last regular adult is the one
        // selected.
        int regulars;
        int mythicals;
        // Must not exceed `regulars`, as the first adults of that list are tired by index.
        int tired;
        bool hutBusy;
        // Counted for the Giraffe, also in the case where its mythical form is shown.
        int tokens;
        bool breedCovered;
        bool upgradeCovered;
        bool returnShown;
        std::string tokenText;
        // Empty where the breed button is not pressed; otherwise the toast expected from pressing
        // it while covered.
        std::string breedHint;
    };
    // The Giraffe's mythical form costs 20 tokens at half a premium each.
    const Case cases[] = {
        {"one usable adult", "Giraffe", 1, 0, 0, false, 0, true, true, true, "0 / 20\n10 gems", "HintBreedAmount"},
        {"two usable adults while the hut is busy", "Giraffe", 4, 0, 0, true, 0, true, true, true, "0 / 20\n10 gems", "HintBreedBusy"},
        {"every adult tired", "Giraffe", 2, 0, 2, false, 5, true, true, false, "5 / 20\n8 gems", ""},
        {"tokens equal to the mythical cost", "Giraffe", 2, 0, 0, false, 20, false, false, true, "20 / 20", ""},
        {"a mythical adult counts the tokens alone", "Giraffe+", 1, 1, 0, false, 7, false, true, true, "7", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        auto regulars = Adults("Giraffe", c.regulars);
        auto mythicals = Adults("Giraffe+", c.mythicals);
        // Adults are tired from the front while the last one is shown. In the tired case 2 of 2
        // are asleep, so the shown adult sleeps too.
        for (int i = 0; i < c.tired; ++i) Tire(*regulars[static_cast<size_t>(i)]);
        // A breeding of five minutes in this enclosure is what makes the hut busy. The four adults
        // in that case rule out a lack of animals as the reason for the cover.
        if (c.hutBusy) m_categories->StartBreeding(k_enclosure, "Giraffe", "Giraffe", TimeSpan(0, 5, 0));
        m_animals->AddAnimalTokens("Giraffe", c.tokens);
        auto panel = Panel();
        // The mythical list may be empty, so its last adult is taken only when the case shows the
        // mythical form.
        Show(*panel, std::string(c.shown) == "Giraffe" ? *regulars.back() : *mythicals.back());

        // One regular and one mythical adult are enough to uncover breeding, so both forms count
        // towards the two that are needed.
        EXPECT_EQ(m_view->IsBreedCovered(), c.breedCovered);
        EXPECT_EQ(m_view->IsUpgradeCovered(), c.upgradeCovered);
        EXPECT_EQ(m_view->IsReturnShown(), c.returnShown);
        EXPECT_EQ(m_view->IsMythicalShown(), std::string(c.shown) == "Giraffe+");
        // With 5 of 20 tokens 15 are missing; at half a gem each that is 7.5, shown as 8. With all
        // 20 held the price line disappears.
        EXPECT_EQ(m_view->TokensText(), c.tokenText);
        if (!c.breedHint.empty())
        {
            // A covered button still reacts to a press: it explains itself with a toast and must
            // not pass the request on.
            int breeds = 0;
            panel->OnBreedRequested.Add([&breeds] { ++breeds; });
            m_view->OnBreedPressed();
            Step(2);
            EXPECT_EQ(Toast(), c.breedHint);
            EXPECT_EQ(breeds, 0);
        }
        panel->Dispose();
    }
}

TEST_F(AnimalPanelTest, TheBreedAndUpgradeButtonsAskTheScene)
{
    // Two rested adults and 20 tokens are the state in which neither button is covered.
    auto adults = Adults("Giraffe", 2);
    m_animals->AddAnimalTokens("Giraffe", 20);
    auto panel = Panel();
    Show(*panel, *adults[0]);
    int breeds = 0, upgrades = 0;
    panel->OnBreedRequested.Add([&breeds] { ++breeds; });
    panel->OnUpgradeRequested.Add([&upgrades] { ++upgrades; });
    m_view->OnBreedPressed();
    m_view->OnUpgradePressed();
    // No frame is stepped after the presses, so the requests must be raised within the press
    // itself.
    EXPECT_EQ(breeds, 1);
    EXPECT_EQ(upgrades, 1);
}

TEST_F(AnimalPanelTest, AMythicalAdultCannotBeUpgradedAgain)
{
    auto mythical = Adults("Giraffe+", 1);
    auto panel = Panel();
    Show(*panel, *mythical[0]);
    m_view->OnUpgradePressed();
    Step(2);
    EXPECT_EQ(Toast(), "Giraffe is mythical");
    // The toast replaces the purchase question, so nothing may be waiting for an answer.
    EXPECT_TRUE(m_popups->NormalQueue().empty());
}

// One food for every 20 seconds of sleep begun, counted in single precision.
TEST_F(AnimalPanelTest, WakingCostsOneFoodPerTwentySecondsBegun)
{
    // The division rounds up: 59 / 20 is 2.95 and costs 3, 60 is exactly 3, and 61 begins a fourth
    // unit. Half a second already costs 1, while zero and negative times cost nothing.
    const std::pair<double, int> cases[] = {{59, 3}, {60, 3}, {61, 4}, {0.5, 1}, {0, 0}, {-3, 0}};
    for (const auto& [seconds, food] : cases)
    {
        SCOPED_TRACE(seconds);
        const CoreFramework::CurrencyItem cost = AnimalItemController::GetWakeCost(TimeSpan::FromSeconds(seconds));
        EXPECT_EQ(cost.m_currencyID, "food");
        EXPECT_EQ(cost.m_value, food);
    }
}

// A tired adult counts down with its wake price; at zero it wakes by itself
// and the panel goes back to its buttons.
TEST_F(AnimalPanelTest, ASleepingAdultCountsDownAndWakesForFreeAtZero)
{
    auto adults = Adults("Giraffe", 2);
    Tire(*adults[0]);
    // The Giraffe sleeps 180 s: 119 s are left.
    Advance(TimeSpan::FromSeconds(61));
    // The panel is built after the clock has moved, so it has to work out the time left and cannot
    // start from the full sleep.
    auto panel = Panel();
    Show(*panel, *adults[0]);
    EXPECT_EQ(State(m_view), "Sleeping");
    // 119 / 20 is 5.95, which rounds up to 6 food.
    EXPECT_EQ(m_view->WakeUpText(), "wake skip 6 food in " + CoreFramework::TextUtils::GetTimeString(TimeSpan::FromSeconds(119)));
    EXPECT_EQ(m_view->ShownButtons(), std::vector<std::string>{"WakeButton"}) << "asleep, it neither breeds nor upgrades";

    // One second more than the 119 left, so the countdown has certainly passed zero.
    Advance(TimeSpan::FromSeconds(120));
    Step(3);
    EXPECT_EQ(State(m_view), "Idle");
    // Checks the model as well as the view: the adult itself has to be awake, not just drawn so.
    EXPECT_FALSE(adults[0]->GetEnclosedModel()->m_tired);
    EXPECT_EQ(m_view->ShownButtons(), (std::vector<std::string>{"BreedButton", "UpgradeButton"})) << "awake, the wake-up goes";
}

TEST_F(AnimalPanelTest, AWakePurchaseWakesTheAdultAndADeclinedOneKeepsItAsleep)
{
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm);
        Restart();
        auto adults = Adults("Giraffe", 1);
        Tire(*adults[0]);
        // More than the price, so the purchase cannot fail for lack of food.
        m_bank->SetBalance("food", 50);
        auto panel = Panel();
        Show(*panel, *adults[0]);
        m_view->OnWakePressed();
        // The countdown stands still while the question is open, and either answer must set it
        // going again.
        EXPECT_TRUE(panel->IsTimerPaused());
        ASSERT_EQ(m_answers->FrontID(), "GameQuestion");
        confirm ? m_answers->Confirm() : m_answers->Decline();
        Step(3);
        EXPECT_FALSE(panel->IsTimerPaused());
        EXPECT_EQ(adults[0]->GetEnclosedModel()->m_tired, !confirm);
        EXPECT_EQ(State(m_view), confirm ? "Idle" : "Sleeping");
        // 180 s of sleep: 9 food.
        EXPECT_EQ(m_bank->GetBalance("food"), confirm ? 41 : 50);
        panel->Dispose();
    }
}

// Short of tokens, the upgrade offers the missing ones for premium; paid,
// the adult turns mythical and the ceremony follows.
TEST_F(AnimalPanelTest, MissingTokensAreBoughtForTheUpgrade)
{
    for (bool pay : {false, true})
    {
        SCOPED_TRACE(pay);
        Restart();
        auto adults = Adults("Giraffe", 2);
        // 14 of 20 tokens leave 6 missing, which cost 3 gems at half a gem each; paying takes the
        // balance from 10 to 7.
        m_animals->AddAnimalTokens("Giraffe", 14);
        m_bank->SetBalance("premium", 10);
        auto panel = Panel();
        Show(*panel, *adults[0]);
        ASSERT_TRUE(m_view->IsUpgradeCovered());
        m_view->OnUpgradePressed();
        // The popup is checked for null first, because its body text is read through this pointer.
        CoreFramework::PopupView* question = m_answers->Front();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(m_answers->FrontID(), "GameQuestionProminent");
        EXPECT_EQ(question->BodyLabel()->GetText(), "6 short for 3 gems");
        pay ? m_answers->Confirm() : m_answers->Decline();
        Step(3);
        // The upgrade converts an adult and does not add one: 2 Giraffes become 1 and 1, so the
        // total stays 2.
        EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), pay ? 1 : 0);
        EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), pay ? 1 : 2);
        EXPECT_EQ(m_bank->GetBalance("premium"), pay ? 7 : 10);
        // The event belongs to the paid path alone; declining records nothing and shows a toast
        // about the shortage.
        EXPECT_EQ(EventCount("upgrade_skipped"), pay ? 1 : 0);
        if (!pay) { EXPECT_EQ(Toast(), "short of Giraffe"); }
        panel->Dispose();
    }
}

// Returned, the adult leaves the park for its reward; declined, nothing changes.
TEST_F(AnimalPanelTest, AReturnedAdultLeavesForItsReward)
{
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm);
        Restart();
        auto adults = Adults("Giraffe", 2);
        // Starts from zero so that the final balance is the reward alone, 20 credits.
        m_bank->SetBalance("credits", 0);
        auto panel = Panel();
        Show(*panel, *adults[0]);
        int returned = 0;
        panel->OnAnimalReturned.Add([&returned] { ++returned; });
        m_view->OnReturnPressed();
        ASSERT_EQ(m_answers->FrontID(), "GameQuestion");
        ASSERT_TRUE(confirm ? m_answers->Confirm() : m_answers->Decline());
        Step(2);
        EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), confirm ? 1 : 2);
        // The event must fire once on confirmation and not at all when declined, since listeners
        // take it to mean that the adult has gone.
        EXPECT_EQ(returned, confirm ? 1 : 0);
        EXPECT_EQ(m_bank->GetBalance("credits"), confirm ? 20 : 0);
        panel->Dispose();
    }
}

// A panel disposed while its purchase is open (its scene left or reloaded)
// is not called again; the player still gets what was paid for.
TEST_F(AnimalPanelTest, APurchaseAnsweredAfterThePanelIsGoneStillUpgrades)
{
    auto adults = Adults("Giraffe", 1);
    // 18 of 20 tokens leave 2 missing, so the purchase costs 1 gem and 10 becomes 9.
    m_animals->AddAnimalTokens("Giraffe", 18);
    m_bank->SetBalance("premium", 10);
    auto panel = Panel();
    Show(*panel, *adults[0]);
    m_view->OnUpgradePressed();
    ASSERT_NE(m_answers->Front(), nullptr);
    // The panel, its view and the adult all go while the question is still open, and frames pass
    // before the answer. The upgrade therefore cannot depend on any of the three.
    panel->Dispose();
    Platform::Object::Destroy(&m_view->GetGameObject());
    adults[0]->Dispose();
    Step(2);
    ASSERT_TRUE(m_answers->Confirm());
    Step(2);
    // The species count shows that the purchase was carried out, although the adult's controller
    // had been disposed.
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), 1);
    EXPECT_EQ(m_bank->GetBalance("premium"), 9);
}
