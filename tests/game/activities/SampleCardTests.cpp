/*
 * Checks an animal's sample card against the fixture's animal data: the count text, bar, state,
 * title and the three button events. Where a test needs tokens, a baby, a discovery or a changed
 * cost, it sets them first and then builds the card, because the card is initialised during
 * Card(). The presses are made by calling the card's own press methods, with listeners counting
 * what comes out.
 */
#include "game/support/PanelFixture.h"

#include "framework/ui/ProgressBar.h"
#include "game/activities/drilling/SampleItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    class SampleCardTest : public Testing::PanelFixture
    {
    protected:
        SampleItemView* Card(const std::string& animalID)
        {
            SampleItemView* card = SampleItemView::Build(*m_canvas, "Card", {0, 0});
            card->Initialise(animalID);
            // Lets the game run on before the card is read, so callers see it after its first
            // updates.
            Step(2);
            return card;
        }
    };
}

// A Giraffe egg costs 10 samples.
TEST_F(SampleCardTest, TheCardCountsSamplesAgainstTheIncubationCost)
{
    struct Case
    {
        // The id given to the card. It can differ from the id the tokens are added to: the card
        // for "Giraffe+" counts the tokens of "Giraffe".
        const char* shown;
        int tokens;
        std::string text;
        float bar;
        std::string state;
    };
    // 3 of 10 fills 0.3 of the bar. 14 of 10 would be 1.4, so the bar stops at 1.0 while the text
    // keeps the real count.
    const Case cases[] = {
        {"Giraffe", 3, "3 / 10", 0.3f, "disabled"},
        {"Giraffe", 10, "10 / 10", 1.0f, "none"},
        {"Giraffe", 14, "14 / 10", 1.0f, "none"},
        {"Giraffe+", 12, "12 / 10", 1.0f, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.shown) + " " + std::to_string(c.tokens));
        // Tokens add up, so each case needs a fresh game: without it the second case would start
        // from the first one's 3.
        Restart();
        m_animals->AddAnimalTokens("Giraffe", c.tokens);
        SampleItemView* card = Card(c.shown);
        EXPECT_EQ(card->ProgressText(), c.text);
        EXPECT_FLOAT_EQ(card->m_progressBar.Get()->GetProgress(), c.bar);
        EXPECT_EQ(card->State(), c.state);
        EXPECT_TRUE(card->IsForAnimal(c.shown));
        // The species' print shows above the count, and the count reads dark on the light track.
        Platform::UI::Image* print = card->m_printIcon.Get();
        ASSERT_NE(print, nullptr);
        EXPECT_TRUE(print->GetGameObject().IsActiveInHierarchy());
        EXPECT_TRUE(print->GetSprite());
        const Platform::Color32 ink = card->m_progressBar.Get()->Text()->GetColor();
        EXPECT_LT(static_cast<int>(ink.r) + ink.g + ink.b, 3 * 80) << "dark on the light track";
    }
}

TEST_F(SampleCardTest, ASpeciesIsNamedOnceItOrOneOfItsBabiesIsKnown)
{
    EXPECT_EQ(Card("Elephant")->Title(), "Unknown sample");
    // No discovery is recorded for the Elephant here, so the baby alone must be enough to name it.
    m_animals->AddBaby("Elephant");
    EXPECT_EQ(Card("Elephant")->Title(), "Elephant DNA");
    m_animals->SetAnimalDiscovered("Oryx");
    EXPECT_EQ(Card("Oryx")->Title(), "Oryx DNA");
}

TEST_F(SampleCardTest, TheCardsButtonsSpeakForItsSpecies)
{
    SampleItemView* card = Card("Elephant");
    std::vector<std::string> asked;
    int skips = 0, confirms = 0;
    card->OnIncubateRequested.Add([&asked](const std::string& id) { asked.push_back(id); });
    card->OnSkipRequested.Add([&skips] { ++skips; });
    card->OnConfirmRequested.Add([&confirms] { ++confirms; });
    card->OnIncubatePressed();
    card->SetStateActive();
    card->OnSkipPressed();
    card->SetStateReady();
    card->OnConfirmPressed();
    EXPECT_EQ(asked, std::vector<std::string>{"Elephant"});
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(confirms, 1);
    // Confirming only raises the event. The card stays in the state that was set last.
    EXPECT_EQ(card->State(), "ready");
}

// A species that hatches for no samples (a downloaded definition may say so).
TEST_F(SampleCardTest, AFreeIncubationShowsAFullBarWithoutDividingByZero)
{
    // Changed before the card is built. With 2 tokens over a cost of 0 the fraction has no value,
    // and the card has to show a full bar.
    m_animals->GetAnimalData("Oryx")->m_incubateCost = 0;
    m_animals->AddAnimalTokens("Oryx", 2);
    SampleItemView* card = Card("Oryx");
    EXPECT_FLOAT_EQ(card->m_progressBar.Get()->GetProgress(), 1.0f);
    EXPECT_EQ(card->ProgressText(), "2 / 0");
    EXPECT_EQ(card->State(), "none");
}
