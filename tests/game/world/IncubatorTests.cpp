/*
 * Drives the incubator as a player would, from a tap on its view through the popup's sample card
 * to the confirm question, then checks the tokens, bank, nursery and occupied state behind it. The
 * helpers build on one another: Incubator() sets the view that Open() taps, and Open() gives the
 * popup that Incubate() needs. Tests add their tokens before building the incubator, and steps
 * between the actions let popups and states catch up before they are read.
 */
#include "game/support/PanelFixture.h"

#include "game/activities/drilling/SampleItemView.h"
#include "game/core/GameProgressService.h"
#include "game/model/IncubatorModel.h"
#include "game/world/enclosure/IncubatorController.h"
#include "game/world/enclosure/IncubatorView.h"

#include <gtest/gtest.h>

using namespace Murro;
using Platform::TimeSpan;

namespace
{
    // The Savanna's regular species are the Giraffe, the Elephant and the
    // Oryx; a Giraffe egg costs 10 tokens and hatches in 300 s.
    class IncubatorTest : public Testing::PanelFixture
    {
    protected:
        // Builds a new view and its controller and leaves the view in m_view for Open(). The
        // caller holds the returned pointer for as long as it uses the incubator.
        std::shared_ptr<IncubatorController> Incubator()
        {
            // The incubator's hint was read on another day.
            CoreFramework::GlobalDirector::Service<GameProgressService>()->m_questsDone.push_back(2);
            m_view = EnclosurePanelPrefabs::BuildIncubator(*Platform::GameObject::Create("Incubator"));
            auto incubator = CoreFramework::Controller::Create<IncubatorController>(m_director, m_view, m_categories->GetCategoryData(k_enclosure));
            Step(3);
            return incubator;
        }

        // Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning
        // void; after a failure the pointer is still returned.
        IncubatorPopupView* Open(IncubatorController& incubator)
        {
            m_view->OnTouchRequested();
            Step(2);
            EXPECT_EQ(m_answers->FrontID(), "Incubator");
            return incubator.GetPopupView();
        }

        // The card's incubate button, and the question confirmed.
        void Incubate(IncubatorPopupView& popup, const std::string& animalID)
        {
            // A failed ASSERT in this helper leaves the helper, not the test that called it, so
            // the test's later lines still run.
            SampleItemView* card = popup.GetSample(animalID);
            ASSERT_NE(card, nullptr);
            card->OnIncubatePressed();
            Step(2);
            // The question has to be on top before the tap, or the confirm button of another popup
            // could be pressed.
            ASSERT_EQ(TopID(), "IncubateRequest");
            ASSERT_TRUE(TapTop("ConfirmButton"));
        }

        // Set by Incubator() and not owned here; it must not be used once its game object is
        // destroyed.
        IncubatorView* m_view = nullptr;
    };
}

TEST_F(IncubatorTest, CardsShowTheSamplesOfEachRegularSpecies)
{
    m_animals->AddAnimalTokens("Giraffe", 3);
    m_animals->AddAnimalTokens("Elephant", 40);
    m_animals->SetAnimalDiscovered("Giraffe");
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    ASSERT_NE(popup, nullptr);
    SampleItemView* giraffe = popup->GetSample("Giraffe");
    SampleItemView* elephant = popup->GetSample("Elephant");
    ASSERT_TRUE(giraffe && elephant);
    EXPECT_EQ(giraffe->ProgressText(), "3 / 10");
    EXPECT_EQ(giraffe->State(), "disabled");
    EXPECT_EQ(giraffe->Title(), "Giraffe DNA");
    EXPECT_EQ(elephant->State(), "none");
    EXPECT_EQ(elephant->Title(), "Unknown sample") << "an undiscovered species has no name yet";
    // A species outside the enclosure's regular ones has no card, and the lookup answers null.
    EXPECT_EQ(popup->GetSample("Zebra"), nullptr);
}

// The boundary case: 10 tokens against a cost of 10 leave 0, with no purchase question in between.
TEST_F(IncubatorTest, ExactlyTheCostStartsAtOnceAndLeavesNoTokens)
{
    m_animals->AddAnimalTokens("Giraffe", 10);
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    Incubate(*popup, "Giraffe");
    Step(3);
    EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), 0);
    EXPECT_EQ(incubator->GetIncubatorModel()->m_animal, "Giraffe");
    EXPECT_EQ(State(m_view), "Active");
    ASSERT_NE(incubator->GetActiveSample(), nullptr);
    EXPECT_EQ(incubator->GetActiveSample()->State(), "active");
    EXPECT_EQ(popup->GetSample("Elephant")->State(), "disabled") << "the other cards keep their look";
}

// With 3 of 10 tokens the purchase is the premium price of 7 tokens; paid,
// the 3 owned go in too.
TEST_F(IncubatorTest, ShortOfTokensThePurchaseCostsTheMissingOnes)
{
    for (bool pay : {true, false})
    {
        SCOPED_TRACE(pay);
        // Each round needs a fresh start, since the paid round leaves the incubator occupied and
        // the unpaid one expects it free.
        Restart();
        m_animals->AddAnimalTokens("Giraffe", 3);
        m_animals->SetAnimalDiscovered("Giraffe");
        m_bank->SetBalance("premium", 20);
        auto incubator = Incubator();
        IncubatorPopupView* popup = Open(*incubator);
        Incubate(*popup, "Giraffe");
        CoreFramework::PopupView* question = Top();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetGameObject().GetName(), "GameQuestionProminent");
        // 10 needed less 3 owned leaves 7 to buy, priced at 4 gems, so paying takes the balance
        // from 20 to 16. Cancelling keeps both the 3 tokens and the 20 gems.
        EXPECT_EQ(question->BodyLabel()->GetText(), "7 short for 4 gems");
        TapTop(pay ? "ConfirmButton" : "CancelButton");
        Step(3);
        EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), pay ? 0 : 3);
        EXPECT_EQ(m_bank->GetBalance("premium"), pay ? 16 : 20);
        EXPECT_EQ(m_categories->IsIncubatorOccupied(k_enclosure), pay);
        EXPECT_EQ(EventCount("incubate_skipped"), pay ? 1 : 0);
        if (!pay) { EXPECT_EQ(Toast(), "short of Giraffe"); }
    }
}

// A skip of the whole time left counts the card down to zero within a
// second, then the incubator is ready and the card shows it.
TEST_F(IncubatorTest, AWholeSkipCountsDownThenFiresReady)
{
    m_animals->AddAnimalTokens("Giraffe", 10);
    m_bank->SetBalance("premium", 100);
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    Incubate(*popup, "Giraffe");
    Step(3);
    SampleItemView* card = incubator->GetActiveSample();
    ASSERT_NE(card, nullptr);
    card->OnSkipPressed();
    // The timer is already held while the price question waits for its answer, and runs again by
    // the time the card is ready.
    EXPECT_TRUE(incubator->IsTimerPaused());
    ASSERT_TRUE(TapTop("premium"));
    // Slightly longer than the one-second countdown; the steps after it let the ready state reach
    // the view and the card.
    Seconds(1.2f);
    Step(3);
    EXPECT_EQ(card->TimeLeftText(), CoreFramework::TextUtils::GetTimeString(TimeSpan::Zero()));
    EXPECT_EQ(State(m_view), "Ready");
    EXPECT_EQ(card->State(), "ready");
    EXPECT_FALSE(incubator->IsTimerPaused());
}

// Kept as designed: an incubation that ends while the popup is closed stays
// Active until the popup is opened; a tap then collects the baby.
TEST_F(IncubatorTest, AnIncubationEndedWhileClosedIsReadyOnTheNextOpening)
{
    m_animals->AddAnimalTokens("Giraffe", 10);
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    Incubate(*popup, "Giraffe");
    Step(3);
    // The popup has to be closed before the clock moves, or the end would be seen while it is
    // open.
    ASSERT_TRUE(m_answers->Dismiss());
    // Six minutes are 360 s, past the 300 s a Giraffe egg takes.
    Advance(TimeSpan(0, 6, 0));
    Step(3);
    EXPECT_EQ(State(m_view), "Active");
    Open(*incubator);
    Step(3);
    EXPECT_EQ(State(m_view), "Ready");
    ASSERT_TRUE(m_answers->Dismiss());

    // Two taps with no step between them: the second must not collect another baby.
    m_view->OnTouchRequested();
    m_view->OnTouchRequested();
    Step(2);
    EXPECT_EQ(m_animals->GetBabies("Giraffe").size(), 1u) << "collected once";
    EXPECT_FALSE(m_categories->IsIncubatorOccupied(k_enclosure));
}

// The two refusals differ: a busy incubator answers with a toast and takes no tokens, a full
// nursery with an info popup.
TEST_F(IncubatorTest, ABusyIncubatorOrAFullNurseryRefusesAnotherEgg)
{
    m_animals->AddAnimalTokens("Elephant", 40);
    m_animals->AddAnimalTokens("Giraffe", 10);
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    Incubate(*popup, "Giraffe");
    Step(3);
    popup->GetSample("Elephant")->OnIncubatePressed();
    Step(2);
    EXPECT_EQ(Toast(), "HintIncubatorBusy");
    EXPECT_EQ(m_animals->GetAnimalTokens("Elephant"), 40);

    // Frees the incubator first, so that the next refusal comes from the nursery and not from the
    // running egg.
    m_categories->EndIncubating(k_enclosure);
    // Four Oryx babies block an Elephant egg: the places are shared between species.
    for (int i = 0; i < 4; ++i) m_animals->AddBaby("Oryx");
    popup->GetSample("Elephant")->OnIncubatePressed();
    Step(2);
    EXPECT_EQ(TopID(), "GameInfo");
}

// A purchase answered after the scene has gone (a shop detour) still starts
// what was paid for; the incubator that asked is not touched.
TEST_F(IncubatorTest, APurchaseAnsweredAfterTheIncubatorIsGoneStillStarts)
{
    m_animals->AddAnimalTokens("Giraffe", 3);
    m_bank->SetBalance("premium", 20);
    auto incubator = Incubator();
    IncubatorPopupView* popup = Open(*incubator);
    Incubate(*popup, "Giraffe");
    ASSERT_EQ(TopID(), "GameQuestionProminent");
    // The question stays open while the controller is disposed and its view destroyed; the step
    // lets that finish before the answer comes. From here on the checks read the services, not the
    // popup or m_view.
    incubator->Dispose();
    Platform::Object::Destroy(&m_view->GetGameObject());
    Step(2);
    ASSERT_TRUE(TapTop("ConfirmButton"));
    Step(2);
    EXPECT_TRUE(m_categories->IsIncubatorOccupied(k_enclosure));
    // The 3 owned tokens were used along with the 7 bought ones.
    EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), 0);
}
