// The petting zoo as the game builds it, over scripted days of the device
// clock: the pets' coins and the pet counters, the sticker board
// with its bypass and the arrival it leads to, the droppings, the farmer's
// greeting, and the counters' record as a device file anyone can edit.
#include "game/support/PettingFixture.h"

#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupView.h"
#include "game/activities/petting/PettingLocalModel.h"
#include "game/activities/petting/PopupPettingReward.h"
#include "game/meta/TutorialPopup.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;
using CoreFramework::Json::JsonWrapper;
using PettingScene = Murro::PettingSceneController;

namespace
{
    class PettingSceneTest : public Testing::PettingFixture
    {
    protected:
        // Selects the animal as a tap does and waits for its details.
        void Select(PettingController* animal)
        {
            // A fatal assertion here leaves only this helper, not the test that called it, so the
            // calling test goes on after a failed selection.
            ASSERT_NE(animal, nullptr);
            animal->OnAnimalTapped({540, 960});
            // The zoo can be absent, so it is checked before its state is read.
            ASSERT_TRUE(StepUntil([] { return Zoo() && Zoo()->InState(PettingScene::k_stateDetails); }, 5.0));
        }

        // One pet: the coins it banks at once.
        int32_t Pet()
        {
            // The reward is the difference in balance around one tap, with no time passing in
            // between, so it sees only what is banked at once. The tap goes to the animal chosen
            // by Select(), which has to come first.
            const int32_t before = m_bank->GetBalance("credits");
            Zoo()->GetSceneView()->OnPetTapped();
            return m_bank->GetBalance("credits") - before;
        }

        // The counters as the park's record keeps them, with the coins' balance.
        std::string Record() const { return JsonWrapper::Serialize(CoreFramework::Json::JsonValue(m_progress->m_pettingCounters)); }

        // Opens the sticker board and waits for it.
        PopupPettingReward* OpenBoard()
        {
            Zoo()->GetSceneView()->OnRewardTapped();
            // Gives null when the board never reaches the front, as when another popup is there
            // instead, so callers must check the result.
            if (!StepUntil([this] { return m_answers->FrontID() == PopupPettingReward::k_popupID; }, 5.0)) return nullptr;
            return dynamic_cast<PopupPettingReward*>(m_answers->Front());
        }

        void NextDay() { Advance(Platform::TimeSpan(1, 0, 0, 0)); }
    };

    TEST_F(PettingSceneTest, PetsPayInOrderAcrossDaysThenNothingUntilTheNextDayAndTheCoinsAreBankedAsTheyAreCounted)
    {
        StartZoo();
        // Starting from zero lets the balance be checked as a plain sum of the rewards: 5 + 10 +
        // 20 = 35.
        m_bank->SetBalance("credits", 0);
        ASSERT_NE(Enter(), nullptr);
        // Answers the popups that come up on entering, so that none is left in the way when the
        // animal is tapped.
        AnswerAll();
        Select(Animal("Goat"));
        EXPECT_EQ(Pet(), 5);
        // The pending balance is the part already in the bank that the counter has still to show.
        EXPECT_EQ(m_bank->GetPendingBalance("credits"), 5) << "the coins fly to the counter while already banked";
        EXPECT_EQ(Pet(), 10);
        EXPECT_EQ(Pet(), 20);
        EXPECT_EQ(Record(), R"({"Goat":{"A":3}})") << "counted and saved with its coins";
        Wait(4);
        EXPECT_EQ(m_bank->GetPendingBalance("credits"), 0) << "flushed once the coins landed";
        EXPECT_EQ(m_bank->GetBalance("credits"), 35);

        NextDay();
        // The count goes on over the change of day: three pets yesterday make this the fourth,
        // which pays 40 and not 5 again.
        EXPECT_EQ(Pet(), 40);
        EXPECT_FALSE(Zoo()->GetSceneView()->IsPettedOut());
        EXPECT_EQ(Pet(), 100);
        EXPECT_TRUE(Zoo()->GetSceneView()->IsPettedOut());
        EXPECT_EQ(Pet(), 0) << "petted out for the day";
        // The fifth pet cleared the count, so only the date is left in the record. It can be
        // compared with the present time because the clock has not been moved since that pet.
        EXPECT_EQ(Record(), R"({"Goat":{"D":")" + JsonWrapper::DateToString(Platform::Time::Now()) + R"("}})");
        // The five paid pets are reported; the sixth, which paid nothing, is not.
        EXPECT_EQ(EventCount("petting_tap"), 5);

        NextDay();
        // The date stamped by the fifth pet is now a day old, so the animal is ready and its count
        // begins again from 0.
        EXPECT_EQ(Pet(), 5) << "a new day starts the rewards again";
    }

    TEST_F(PettingSceneTest, TheCountersAnEarlierBuildKeptOnTheDeviceAreReadAndAnUnknownAnimalsCounterIsDropped)
    {
        StartZoo();
        // Saved before Enter(), because the zoo takes the counters over when it starts.
        m_saves->SaveData(PettingScene::k_keyPetting, JsonWrapper::Deserialize(R"({"Goat":{"A":4},"Unicorn":{"A":2}})"));
        ASSERT_NE(Enter(), nullptr);
        AnswerAll();
        ASSERT_EQ(Zoo()->Pets().count("Goat"), 1u);
        EXPECT_EQ(Zoo()->Pets().at("Goat").m_amount, 4);
        EXPECT_EQ(Zoo()->Pets().count("Unicorn"), 0u);
        EXPECT_TRUE(m_log.Contains("Unicorn"));
        Select(Animal("Goat"));
        // The 4 from the device counts as four pets made, so this one pays the fifth reward.
        EXPECT_EQ(Pet(), 100) << "the fifth pet";
        // The pet has just written the record, so this shows that the dropped counter is not
        // carried into it.
        EXPECT_EQ(Record().find("Unicorn"), std::string::npos);
    }

    TEST_F(PettingSceneTest, OneStickerADayTheBypassFallsWithEachAndTheSixthRevealsThenTheAnimalArrives)
    {
        StartZoo();
        m_bank->SetBalance("premium", 100);
        ASSERT_NE(Enter(), nullptr);
        AnswerAll();
        // The cost is 10 for each sticker still missing: 60 with none collected, and 10 once five
        // are in.
        EXPECT_EQ(Zoo()->BypassCost().m_value, 60);
        // The day also serves as the slot index, so the five days fill slots 0 to 4 and leave slot
        // 5 for the last sticker.
        for (int day = 0; day < 5; ++day)
        {
            SCOPED_TRACE(day);
            PopupPettingReward* board = OpenBoard();
            ASSERT_NE(board, nullptr);
            // The alert shows while a sticker is due, and goes as soon as the day's sticker is
            // taken.
            EXPECT_TRUE(Zoo()->GetSceneView()->IsAlertShown());
            board->OnStickerPressed(day);
            EXPECT_FALSE(Zoo()->GetSceneView()->IsAlertShown());
            EXPECT_EQ(m_petting->GetModel().m_stickers.size(), static_cast<size_t>(day + 1));
            // Slot 5 is still free on each of these days, so the press is refused because of the
            // day and not because the slot is taken.
            board->OnStickerPressed(5);
            EXPECT_EQ(m_petting->GetModel().m_stickers.size(), static_cast<size_t>(day + 1)) << "a second sticker the same day changes nothing";
            ASSERT_TRUE(m_answers->Confirm());
            NextDay();
            // The zoo is entered afresh each day, after the board has been confirmed and the clock
            // moved on.
            ASSERT_NE(Enter(), nullptr);
            AnswerAll();
        }
        EXPECT_EQ(Zoo()->BypassCost().m_value, 10);
        // Five days, five events: the refused second presses are not reported.
        EXPECT_EQ(EventCount("petting_sticker"), 5);

        PopupPettingReward* board = OpenBoard();
        ASSERT_NE(board, nullptr);
        // Read before the board is dismissed, because the dismissal unlocks this animal. The
        // arrival is compared with the id kept here.
        const std::string arriving = m_petting->ChooseNextAnimal()->m_id;
        board->OnStickerPressed(5);
        EXPECT_TRUE(board->IsRevealed());
        // With all six stickers in there is nothing left to buy.
        EXPECT_FALSE(board->IsBypassShown());
        ASSERT_TRUE(m_answers->Confirm());
        // The dismissal wins the animal and reloads the zoo with its arrival.
        ASSERT_TRUE(StepUntil([&arriving] { return Zoo() && Zoo()->GetNewAnimal().m_id == arriving; }, 5.0));
        EXPECT_TRUE(m_petting->IsAnimalUnlocked(arriving));
        EXPECT_TRUE(PettingLocalDirector::s_newAnimalID.empty()) << "the hand-over is cleared once read";
        // The joke comes some time after the reload, hence the longer wait.
        ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == TutorialPopup::k_popupID; }, 10.0)) << "the farmer's joke";
        auto* joke = dynamic_cast<TutorialPopup*>(m_answers->Front());
        ASSERT_NE(joke, nullptr);
        EXPECT_EQ(joke->PanelCount(), 3u);
        ASSERT_TRUE(m_answers->Talk());
        // The one animal the zoo started with, and the new arrival.
        EXPECT_EQ(Zoo()->Animals().size(), 2u);
        EXPECT_EQ(Animal(arriving)->GetCharacterView()->GetGameObject().IsActiveSelf(), true);
    }

    TEST_F(PettingSceneTest, TheBypassIsPaidThroughTheSpendingFlowAndRevealsTheBoard)
    {
        StartZoo();
        m_bank->SetBalance("premium", 100);
        ASSERT_NE(Enter(), nullptr);
        AnswerAll();
        PopupPettingReward* board = OpenBoard();
        ASSERT_NE(board, nullptr);
        board->OnStickerPressed(2);
        EXPECT_EQ(Zoo()->BypassCost().m_value, 50);
        // Only asks the question. The spending waits for the confirmation below.
        board->OnBypassPressed();
        // The question shows over the board.
        Wait(1);
        const std::vector<CoreFramework::PopupView*> shown = m_popups->NormalQueue();
        // The board stays in the queue under the question, so there are two popups and the
        // question is the last.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown.back()->GetGameObject().GetName(), "GameQuestionProminent");
        shown.back()->OnConfirmButtonPressed();
        Wait(1);
        // The price after one sticker is 50, which leaves 50 of the 100.
        EXPECT_EQ(m_bank->GetBalance("premium"), 50);
        // Only one sticker was collected, so it is the payment that makes the model ready.
        EXPECT_TRUE(m_petting->GetModel().IsReady());
        EXPECT_TRUE(board->IsRevealed());
        EXPECT_EQ(EventCount("petting_bypass"), 1);
    }

    TEST_F(PettingSceneTest, AFullZooTellsSoInsteadOfOpeningTheBoard)
    {
        StartZoo({"Goat", "Sheep", "Rabbit"});
        // Set before the reward button is tapped, so that the popup finds its header text when it
        // is built.
        GameTexts({{"PettingFullHeader", "A full petting zoo"}});
        ASSERT_NE(Enter(), nullptr);
        AnswerAll();
        Zoo()->GetSceneView()->OnRewardTapped();
        // Waits for whichever popup comes first and checks its id afterwards, so a board opened by
        // mistake is reported by name.
        ASSERT_TRUE(StepUntil([this] { return !m_answers->FrontID().empty(); }, 5.0));
        EXPECT_EQ(m_answers->FrontID(), "GameInfo");
        EXPECT_EQ(m_answers->Front()->HeaderLabel()->GetText(), "A full petting zoo");
        EXPECT_FALSE(Zoo()->GetSceneView()->IsAlertShown());
    }

    TEST_F(PettingSceneTest, TheFirstAnimalStandsAtTheOriginAndTheThirdWaitsBeforeItsFirstWalk)
    {
        StartZoo({"Goat", "Sheep", "Rabbit"});
        m_petting->ShowPettingZoo();
        // Stops as soon as the zoo exists, so the places read below are those from before the
        // first walk.
        ASSERT_TRUE(StepUntil([] { return Zoo() != nullptr; }, 10.0));
        ASSERT_EQ(Zoo()->Animals().size(), 3u);
        EXPECT_LT(Platform::Vector3::Distance(At(*Zoo()->Animals()[0]), {0, 0, 0}), 0.1f);
        std::vector<Platform::Vector3> start;
        for (const auto& animal : Zoo()->Animals()) start.push_back(At(*animal));
        std::vector<float> moved(3, 0.0f);
        for (int frame = 0; frame < 90; ++frame)
        {
            Step();
            // Keeps the greatest distance from the start over the 90 steps, so an animal that
            // walks off and comes back still counts as moved.
            for (size_t i = 0; i < 3; ++i) moved[i] = std::max(moved[i], Platform::Vector3::Distance(At(*Zoo()->Animals()[i]), start[i]));
        }
        EXPECT_GT(moved[0], 0.05f);
        EXPECT_LT(moved[2], 1e-4f) << "the third stands first";
        EXPECT_EQ(Zoo()->SceneVisitors()->VisitorCount(), 6) << "two visitors an animal";
        EXPECT_NE(Zoo()->Farmer(), nullptr);
    }

    TEST_F(PettingSceneTest, ADroppingComesEveryMinuteAndCleaningOneStartsTheMinuteAgain)
    {
        StartZoo();
        m_bank->SetBalance("credits", 0);
        // No greeting: the minute is counted from the zoo's start.
        PettingScene::s_shownGreetings = true;
        ASSERT_NE(Enter(), nullptr);
        // The first dropping is due at 60 seconds, so there is none at 59 and one at 61.
        Wait(59);
        EXPECT_TRUE(Zoo()->Droppings().empty());
        Wait(2);
        ASSERT_EQ(Zoo()->Droppings().size(), 1u);
        // Puts the tap about 101 seconds after the start. Without a restart the next dropping
        // would come at 120; with it, at about 161.
        Wait(40);
        DroppingView* dropping = Zoo()->Droppings().front().Get();
        ASSERT_NE(dropping, nullptr);
        dropping->OnTouchRequested.Invoke(dropping, {500, 500});
        EXPECT_TRUE(Zoo()->Droppings().empty());
        // This is about 131 seconds after the start, past the 120 of an unbroken count, so an
        // empty list proves the restart. The 31 seconds below then complete the new minute.
        Wait(30);
        EXPECT_TRUE(Zoo()->Droppings().empty()) << "the minute started again at the tap";
        Wait(31);
        EXPECT_EQ(Zoo()->Droppings().size(), 1u);
        // The balance began at 0, so this one coin comes from the dropping that was cleaned. The
        // second one still lies there and has paid nothing.
        EXPECT_EQ(m_bank->GetBalance("credits"), 1);
    }

    TEST_F(PettingSceneTest, TheFarmerGreetsOncePerRunAndAnEmptyZooTellsItsStory)
    {
        // An empty list of ids gives a zoo without animals, which shows the tumbleweed and tells
        // the welcome story in place of the greeting.
        StartZoo({});
        PettingScene* zoo = Enter();
        ASSERT_NE(zoo, nullptr);
        EXPECT_TRUE(zoo->GetSceneView()->IsTumbleweedShown());
        ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == TutorialPopup::k_popupID; }, 5.0)) << "the welcome story";
        ASSERT_TRUE(m_answers->Talk());

        // Begins a new run, so that the greeting is due again for the second half of the test.
        Restart();
        StartZoo();
        ASSERT_NE(Enter(), nullptr);
        ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == TutorialPopup::k_popupID; }, 5.0)) << "a sticker is due: the greeting";
        ASSERT_TRUE(m_answers->Talk());
        // Entered a second time without a restart, so the run is the same and the greeting has
        // already been given.
        ASSERT_NE(Enter(), nullptr);
        // Gives a greeting time to appear, so that finding no popup means none is coming.
        Wait(2);
        EXPECT_TRUE(m_answers->None()) << "once per run";
    }
}
