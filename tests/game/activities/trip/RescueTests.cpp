/*
 * Plays the two rescue scenes, Tag and Protect, from opening to win or loss and checks lives,
 * prices, rewards and where things stand. A fixture test starts a trip, adjusts the park or the
 * category definitions if it needs to, and then opens a rescue, because the scene reads its
 * difficulty, targets and animal counts as it opens. The scenes take their settings from static
 * fields of the local director, aliased here as Hand, so a value set there carries over into the
 * next scene. Requests go to the controller or its view, game time is stepped until the awaited
 * state comes, and questions are answered through m_answers. One plain test at the middle parses
 * pattern data without a trip.
 */
#include "game/support/TripFixture.h"

#include "game/activities/trip/ProtectData.h"
#include "game/activities/trip/ProtectView.h"
#include "game/activities/trip/TagView.h"
#include "game/activities/trip/TripScenery.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/ToastHint.h"
#include "framework/data/JsonWrapper.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/CharacterView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Murro;
using Hand = Murro::RescueLocalDirector;

namespace
{
    // The helpers are static and reach the scene through the controller they are given, so they
    // work on whichever rescue a test has open at that moment.
    class RescueTest : public Testing::TripFixture
    {
    protected:
        // Every animal of the rescue stops where it is put (love keeps a wild animal still).
        static void Freeze(RescueController& rescue, Platform::Vector3 at)
        {
            for (const auto& animal : rescue.Animals())
            {
                animal->TriggerLove(1000);
                // The animals all land on one point, so a single throw either reaches the whole
                // group or misses it.
                animal->SetPosition(at);
            }
        }

        // Aims at the middle of the animals' tap boxes, standing at the camera's centre.
        static void GatherUnderCrosshair(RescueController& rescue)
        {
            // An animal's tap box has its middle 0.5 above the animal's position, so the animals
            // are put 0.5 lower: with the camera at (2, 3) they stand at (2, 2.5). The camera's
            // own depth is dropped, as the animals belong at z 0.
            Platform::Vector3 centre = rescue.GetCameraController()->GetCameraPosition();
            Freeze(rescue, {centre.x, centre.y - 0.5f, 0});
        }

        // Reads the label the player sees, which shows the lives left, while AttemptsCurrent
        // counts the lives used. With 2 lives and one miss the label says "1" and the counter also
        // says 1, but with 4 lives and one miss they are "3" and 1.
        static std::string Lives(RescueController& rescue) { return rescue.GetRescueView()->AttemptsText()->GetText(); }
    };
}

TEST_F(RescueTest, LivesFollowTheHandedOverDifficulty)
{
    StartTrip();
    for (auto [difficulty, lives] : {std::pair{Difficulty::Easy, 3}, std::pair{Difficulty::Medium, 2}, std::pair{Difficulty::Hard, 1}})
    {
        // The scene is opened anew for each difficulty within the same trip, so the pointer from
        // the round before must not be used again.
        TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe", difficulty);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->AttemptsMax(), lives);
        EXPECT_EQ(Lives(*tag), std::to_string(lives));
    }
}

TEST_F(RescueTest, AStartWithoutHandOverPlaysTheDefaultsAndWritesThemBack)
{
    StartTrip();
    // OpenRescue passes no category, target or difficulty, unlike Rescue, so what the fields hold
    // afterwards was written by the scene itself.
    TagController* tag = OpenRescue<TagController>("Tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(Hand::s_categoryID, "Savanna");
    EXPECT_EQ(Hand::s_target, "Giraffe");
    EXPECT_EQ(Hand::s_exitSceneID, "MainMenu");
    EXPECT_EQ(tag->GetExitScene(), "MainMenu");
    // A restart reads the same hand-over.
    tag->GetRescueView()->OnRestartPressed();
    TagController* again = OpenRescue<TagController>("Tag");
    ASSERT_NE(again, nullptr);
    // The old pointer is compared as an address and not followed, since the restart has replaced
    // its scene.
    EXPECT_NE(again, tag);
    EXPECT_EQ(again->PrimaryTarget(), "Giraffe");
    EXPECT_GE(again->TotalNumber(), 2);
    EXPECT_LE(again->TotalNumber(), 4);
}

TEST_F(RescueTest, OneThrowTagsEveryAnimalInItsCircleWinsAndFinishingGrantsTheAnimalAndTokens)
{
    StartTrip();
    // Fixing the text here makes the toast predictable: {0} is filled with the number tagged,
    // giving "3 at once!" for three animals.
    GameTexts({{"HintMultiTag", "{0} at once!"}});
    // This range has to give exactly 3, as the size check below relies on it; the upper end is not
    // drawn. It must be set before the scene opens and picks its number of animals.
    m_categories->GetCategoryData("Savanna")->m_tagData->m_targetRange = CoreFramework::RangeInteger(3, 4);
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(tag->Animals().size(), 3u);
    // A new park already holds a giraffe, so the rewards are checked as differences from these two
    // counts.
    const int before = m_categories->GetAnimalCount("Savanna");
    const int tokens = m_animals->GetAnimalTokens("Giraffe");
    GatherUnderCrosshair(*tag);
    tag->GetTagView()->OnTagPressed();
    // The throw plays out over several frames, so the win is awaited for up to 3 seconds instead
    // of being expected at once.
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateWin); }, 3.0));
    EXPECT_EQ(tag->RescuedAnimals().size(), 3u);
    EXPECT_EQ(tag->AttemptsCurrent(), 1) << "a net costs a life even when it tags";
    // The win zoom ends with the multi-tag toast.
    Wait(1.2);
    auto* toast = Platform::SceneManager::FindObjectOfType<ToastHintImage>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetGameObject().GetName(), "ToastPerfectFind");
    EXPECT_EQ(toast->BodyLabel()->GetText(), "3 at once!");

    // Back on the win screen finishes: the animal, 5 tokens per extra tagged animal, the ceremony.
    tag->GetRescueView()->OnBackTapped();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "Ceremony"; }, 3.0));
    // Three animals were tagged but the enclosure gains one; the other two are paid in tokens, 2 x
    // 5 = 10. From the scene change on, the tag pointer must not be used.
    EXPECT_EQ(m_categories->GetAnimalCount("Savanna"), before + 1);
    EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), tokens + 10);
    EXPECT_EQ(EventCount("tag_success"), 1);
}

TEST_F(RescueTest, AMissedNetCostsALifeAndTheLastOneLosesWhileDartsCostNothing)
{
    StartTrip();
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe", Difficulty::Medium);
    ASSERT_NE(tag, nullptr);
    // Far outside the crosshair's circle, so the throws of this test miss without depending on how
    // the animals wander.
    Freeze(*tag, {40, 40, 0});
    tag->OnTagRequested();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateIdle); }, 3.0));
    // Medium gives 2 lives: the first miss leaves 1 and play returns to Idle, the second leaves
    // none and ends in Lost.
    EXPECT_EQ(Lives(*tag), "1");
    tag->OnTagRequested();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateLost); }, 3.0));
    EXPECT_EQ(EventCount("tag_fail"), 1);

    // Lost opens the dart offer at once; paid, darts load with fresh lives and never use them.
    Premium(20);
    ASSERT_EQ(m_answers->FrontID(), "GameQuestionProminent");
    ASSERT_TRUE(m_answers->Confirm());
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateIdle); }, 3.0));
    EXPECT_TRUE(tag->PremiumAmmo());
    EXPECT_TRUE(tag->GetTagView()->ShowsPremiumAmmo());
    // The darts cost 5 of the 20 premium.
    EXPECT_EQ(m_bank->GetBalance("premium"), 15);
    // Buying darts resets the count instead of adding to it: the 2 lives of Medium become 3, and
    // the 2 used ones are forgotten.
    EXPECT_EQ(tag->AttemptsMax(), 3);
    EXPECT_EQ(tag->AttemptsCurrent(), 0);
    // Four misses are one more than the 3 lives, so if darts cost lives the state would turn to
    // Lost and the wait for Idle would fail.
    for (int throws = 0; throws < 4; ++throws)
    {
        tag->OnTagRequested();
        ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateIdle); }, 3.0));
    }
    EXPECT_EQ(tag->AttemptsCurrent(), 0);
}

TEST_F(RescueTest, ADeclinedDartOfferKeepsTheNetsAndExtraNetsResumePlay)
{
    StartTrip();
    // Hard gives a single life, so the first miss already loses.
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe", Difficulty::Hard);
    ASSERT_NE(tag, nullptr);
    Freeze(*tag, {40, 40, 0});
    tag->OnTagRequested();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateLost); }, 3.0));
    ASSERT_EQ(m_answers->FrontID(), "GameQuestionProminent");
    ASSERT_TRUE(m_answers->Decline());
    // A few frames pass so that an effect of the declined offer would have time to show before the
    // checks.
    Step(5);
    EXPECT_FALSE(tag->PremiumAmmo());
    EXPECT_FALSE(tag->GetTagView()->ShowsPremiumAmmo());
    EXPECT_TRUE(tag->InState(RescueController::k_stateLost));

    Premium(10);
    tag->GetTagView()->OnExtraPressed();
    ASSERT_TRUE(m_answers->Confirm());
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateIdle); }, 3.0));
    // Extra nets add 3 to the maximum and keep the used life: 1 + 3 = 4, less the one miss, leaves
    // 3 on the label. The darts, by contrast, start the count at 0 again.
    EXPECT_EQ(tag->AttemptsMax(), 4);
    EXPECT_EQ(Lives(*tag), "3");
}

TEST_F(RescueTest, TheFirstFailureOfTheTutorialLoadsDartsFree)
{
    StartTrip(false);
    m_encounters->SetEncountered("Tutorial_Tagging");
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe", Difficulty::Hard);
    ASSERT_NE(tag, nullptr);
    Freeze(*tag, {40, 40, 0});
    // Back in Idle does nothing while the tutorial runs.
    tag->GetRescueView()->OnBackTapped();
    Step(5);
    // Outside the tutorial the same tap in Idle asks whether to leave, so an empty queue of
    // questions shows that the tap was ignored.
    EXPECT_TRUE(m_answers->None());
    tag->OnTagRequested();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateLost); }, 3.0));
    // The loss is followed by a tutorial popup here, and answering it is what brings the scene
    // back to Idle with darts loaded.
    ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == TutorialPopup::k_popupID; }, 3.0));
    AnswerAll();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateIdle); }, 3.0));
    EXPECT_TRUE(tag->PremiumAmmo());
    // No premium was handed out in this test, and the balance is still 0 although the darts are
    // loaded.
    EXPECT_EQ(m_bank->GetBalance("premium"), 0);
}

TEST_F(RescueTest, TagSpeedsFollowTheEnclosuresAnimalsAndTheSlowBoosterSellsOnce)
{
    // A new park's Savanna holds one giraffe already.
    for (auto [count, factor] : {std::pair{1, 1.1f}, std::pair{2, 1.0f}, std::pair{4, 0.9f}, std::pair{5, 0.825f}, std::pair{7, 1.0f}})
    {
        StartTrip();
        // Tops the enclosure up to the wanted count: for 5 animals with one giraffe present it
        // adds 4, and for 1 it adds none.
        m_animals->AddAnimal("Giraffe", count - m_categories->GetAnimalCount("Savanna"));
        ASSERT_EQ(m_categories->GetAnimalCount("Savanna"), count);
        // Read before the scene opens, so it can be compared later with both the scene's scaled
        // data and the shared definition.
        const float base = m_categories->GetCategoryData("Savanna")->m_tagData->MoveLow().m_stepTime;
        TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
        ASSERT_NE(tag, nullptr);
        // The factor multiplies the step time, so 0.9 at four animals shortens a step and 1.1 at
        // one animal lengthens it. It does not fall steadily with the count: at seven animals it
        // is back at 1.0.
        EXPECT_FLOAT_EQ(tag->GetTagData().MoveLow().m_stepTime, base * factor) << count << " animals";
        EXPECT_FLOAT_EQ(m_categories->GetCategoryData("Savanna")->m_tagData->MoveLow().m_stepTime, base) << "the definition is never changed";
        // Seven animals have the factor 1.0, so the doubled step time below comes from the booster
        // alone.
        if (count == 7)
        {
            Premium(10);
            tag->OnSlowRequested();
            ASSERT_TRUE(m_answers->Confirm());
            Step(2);
            EXPECT_TRUE(tag->SlowedDown());
            EXPECT_FLOAT_EQ(tag->GetTagData().MoveLow().m_stepTime, base * 2);
            EXPECT_FALSE(tag->GetTagView()->ShowsSlowButton());
            // The booster took 3 of the 10 premium and 7 are left, enough for another. That no
            // question appears is therefore due to the earlier purchase and not to a lack of
            // premium.
            tag->OnSlowRequested();
            Step(5);
            EXPECT_TRUE(m_answers->None()) << "bought once per run";
            EXPECT_EQ(m_bank->GetBalance("premium"), 7);
        }
        // The next round needs a new park with its single giraffe, or the counts would start from
        // the animals added in this one.
        Restart();
    }
}

TEST_F(RescueTest, AnOddAnimalPaysOnceAndOnlyInIdle)
{
    StartTrip();
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
    ASSERT_NE(tag, nullptr);
    WildController& odd = *tag->Animals().front();
    odd.ShowOddity(true);
    // Pending credits are counted in, because they may reach the balance during the wait below and
    // would otherwise look like part of the reward.
    const int credits = m_bank->GetBalance("credits") + m_bank->GetPendingBalance("credits");
    const int reward = odd.GetAnimalData()->m_oddReward.m_value;
    tag->GetRescueView()->OnAnimalTapped(&odd, {100, 100});
    tag->GetRescueView()->OnAnimalTapped(&odd, {100, 100});
    Wait(3);
    // Two taps were made, but one reward has arrived and one event was sent.
    EXPECT_EQ(m_bank->GetBalance("credits"), credits + reward);
    EXPECT_EQ(EventCount("odd_found"), 1);
    // Outside Idle taps reach nobody.
    odd.ShowOddity(true);
    Freeze(*tag, {40, 40, 0});
    tag->OnTagRequested();
    // Two frames are enough to be in the middle of the throw but too few for it to end and return
    // to Idle. The oddity is showing again, so the state is what keeps this tap from paying.
    Step(2);
    tag->GetRescueView()->OnAnimalTapped(&odd, {100, 100});
    EXPECT_EQ(EventCount("odd_found"), 1);
}

TEST_F(RescueTest, LeavingAsksInIdleLeavesAtOnceWhenLostAndReturnsToTheTripsStart)
{
    StartTrip();
    // Must be set before the rescue opens, which then keeps this exit instead of falling back to
    // the main menu. The Enclosure scene takes its category from its own static field, set next.
    Hand::s_exitSceneID = "Enclosure";
    EnclosureLocalDirector::s_categoryID = "Savanna";
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe", Difficulty::Hard);
    ASSERT_NE(tag, nullptr);
    tag->GetRescueView()->OnBackTapped();
    ASSERT_EQ(m_answers->FrontID(), "GameQuestion");
    ASSERT_TRUE(m_answers->Decline());
    Step(3);
    EXPECT_EQ(ActiveScene(), "Tag");
    Freeze(*tag, {40, 40, 0});
    tag->OnTagRequested();
    ASSERT_TRUE(StepUntil([tag] { return tag->InState(RescueController::k_stateLost); }, 3.0));
    // Losing opens the dart offer by itself, so it has to be declined before the back tap. That
    // tap then leaves without a question, as nothing is confirmed before the scene changes.
    ASSERT_TRUE(m_answers->Decline());
    tag->GetRescueView()->OnBackTapped();
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == "Enclosure"; }, 3.0));
}

TEST(ProtectDataTest, RowsAreStoredNearestFirstAndMovementsDefault)
{
    ProtectData data;
    // The text lists the farthest row first and the parser turns the order round: the last line
    // "..V.." becomes row 0. MoveLow is left out on purpose to show its default step time of 1.0.
    data.Deserialize(CoreFramework::Json::JsonWrapper::Deserialize(R"({"Pattern": ["V...V", ".V.V.", "..V.."], "MoveHigh": {"StepTime": 0.5}})"));
    ASSERT_TRUE(data.HasPattern());
    EXPECT_EQ(data.Pattern(), (std::vector<std::string>{"..V..", ".V.V.", "V...V"}));
    EXPECT_FLOAT_EQ(data.MoveLow().m_stepTime, 1.0f);
    EXPECT_FLOAT_EQ(data.MoveHigh().m_stepTime, 0.5f);
    ProtectData empty;
    // An entry without "Pattern" still parses and simply reports that it has none.
    empty.Deserialize(CoreFramework::Json::JsonWrapper::Deserialize(R"({"MoveLow": {}})"));
    EXPECT_FALSE(empty.HasPattern());
}

TEST_F(RescueTest, PredatorsStandWhereTheirPatternSaysFromTheSetTheEnclosureEarned)
{
    StartTrip();
    // With the first argument false even 12 animals give Easy. With true the steps lie at 8 and
    // 10: 7 is Easy, 8 and 9 are Medium, 10 is Hard.
    EXPECT_EQ(ProtectController::PatternDifficulty(false, 12), Difficulty::Easy);
    for (auto [animals, expected] : {std::pair{7, Difficulty::Easy}, std::pair{8, Difficulty::Medium}, std::pair{9, Difficulty::Medium},
                                     std::pair{10, Difficulty::Hard}})
        EXPECT_EQ(ProtectController::PatternDifficulty(true, animals), expected) << animals;

    // Ten more on top of the giraffe already there make 11, past the step to Hard. They must be
    // added before the scene opens and chooses its pattern.
    m_animals->AddAnimal("Giraffe", 10);
    ProtectController* protect = Rescue<ProtectController>("Protect", "Savanna", "Giraffe", Difficulty::Medium);
    ASSERT_NE(protect, nullptr);
    EXPECT_EQ(protect->PatternDifficultyUsed(), Difficulty::Hard);
    EXPECT_NE(protect->PatternFile().find("ProtectHard"), std::string::npos);
    EXPECT_EQ(protect->AttemptsMax(), 2) << "the pattern's set leaves the lives alone";
    std::set<std::pair<float, float>> expected, placed;
    const auto& rows = protect->GetProtectData().Pattern();
    // Column j stands at x = j - 2 and row i at y = i + 1, so a V in the middle of row 0 is at (0,
    // 1). These are whole numbers, which floats hold exactly, so the sets can be compared without
    // a tolerance.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            if (rows[i][j] == 'V') expected.emplace(-2.0f + static_cast<float>(j), 1.0f + static_cast<float>(i));
    for (const auto& predator : protect->Predators()) placed.emplace(At(*predator).x, At(*predator).y);
    EXPECT_EQ(placed, expected);
    // Two predators on the same spot would merge into one entry of the set, so the total is
    // compared as well.
    EXPECT_EQ(protect->TotalNumber(), static_cast<int>(expected.size()));
    EXPECT_EQ(At(*protect->MainAnimal()).y, -2.0f);
}

TEST_F(RescueTest, TheAnimalMovesOneLaneAtATimeWithinTheFiveLanes)
{
    StartTrip();
    ProtectController* protect = Rescue<ProtectController>("Protect", "Savanna", "Giraffe");
    ASSERT_NE(protect, nullptr);
    WildController& animal = *protect->MainAnimal();
    // The animal starts in the middle lane at x 0, and the lanes run from -2 to 2. Both requests
    // come in the same frame, so the second meets a move still under way.
    protect->OnLeftRequested();
    protect->OnLeftRequested();
    Wait(0.5);
    EXPECT_NEAR(At(animal).x, -1.0f, 1e-4f) << "a second tap within 0.4 s does nothing";
    protect->OnLeftRequested();
    Wait(0.5);
    EXPECT_NEAR(At(animal).x, -2.0f, 1e-4f);
    protect->OnLeftRequested();
    // Checked before time passes: a move that had begun would block further ones, so being free to
    // move shows that none was started.
    EXPECT_TRUE(protect->CanMove()) << "no move past the last lane";
    Wait(0.5);
    EXPECT_NEAR(At(animal).x, -2.0f, 1e-4f);
}

TEST_F(RescueTest, AHitCostsOneLifePerRespiteAndALoseAfterAPauseEndsTheRunOnResuming)
{
    StartTrip();
    ProtectController* protect = Rescue<ProtectController>("Protect", "Savanna", "Giraffe");
    ASSERT_NE(protect, nullptr);
    // The offer of more lives is no part of a run until it is lost.
    auto* view = Platform::SceneManager::FindObjectOfType<ProtectView>();
    ASSERT_TRUE(view && view->BoosterHolder() && view->ExtraCostText());
    EXPECT_FALSE(view->BoosterHolder()->IsActiveSelf());
    protect->OnStartRequested();
    Step(2);
    ASSERT_TRUE(protect->InState(RescueController::k_stateRescuing));
    EXPECT_FALSE(view->BoosterHolder()->IsActiveSelf());
    PredatorController* predator = protect->Predators().front().get();
    Platform::GameObject* animal = &protect->MainAnimal()->GetCharacterView()->GetGameObject();
    // The collision is reported by hand, so the moment of the hit does not depend on where the
    // predators are. The second report falls into the respite after the first and costs nothing.
    protect->OnEnemyCollision(predator, animal);
    protect->OnEnemyCollision(predator, animal);
    EXPECT_EQ(protect->AttemptsCurrent(), 1);
    EXPECT_FALSE(protect->Perfect());
    // Long enough to outlast the respite, so the next hit counts again.
    Wait(2.1);
    protect->OnEnemyCollision(predator, animal);
    EXPECT_EQ(protect->AttemptsCurrent(), 2);

    // The last life: paused before the hurt effect ends, the run is lost once play resumes.
    Wait(2.1);
    protect->OnEnemyCollision(predator, animal);
    protect->OnPauseRequested();
    Wait(1.0);
    // Pausing puts the scene back to Idle, and the loss already earned by the third hit waits
    // there until play resumes.
    EXPECT_TRUE(protect->InState(RescueController::k_stateIdle));
    protect->OnStartRequested();
    ASSERT_TRUE(StepUntil([protect] { return protect->InState(RescueController::k_stateLost); }, 2.0));
    EXPECT_EQ(EventCount("protect_fail"), 1);
    // Lost, the offer stands with its price, to be asked again once its question is declined.
    EXPECT_TRUE(view->BoosterHolder()->IsActiveSelf());
    EXPECT_EQ(view->ExtraCostText()->GetText(), GameTextIdentifiers::LocaliseCost(CoreFramework::GlobalDirector::Service<GameSettingsService>()->TagExtraCost()));

    // The offer opens at once; paid, the rescue restarts with three lives.
    Premium(10);
    ASSERT_EQ(m_answers->FrontID(), "GameQuestionProminent");
    // Set to Hard so that the Easy found after the restart can only have been written by the
    // purchase.
    Hand::s_difficulty = Difficulty::Hard;
    ASSERT_TRUE(m_answers->Confirm());
    // The paid restart destroys this controller with its scene. Waiting until the weak pointer
    // expires ensures that RescueNow() returns the new controller and not the old one; protect
    // must not be used after that.
    std::weak_ptr<CoreFramework::Controller> old = protect->weak_from_this();
    ASSERT_TRUE(StepUntil([old] { return old.expired() && RescueNow() && RescueNow()->InState(RescueController::k_stateIdle); }, 5.0));
    EXPECT_EQ(Hand::s_difficulty, Difficulty::Easy);
    EXPECT_EQ(RescueNow()->AttemptsMax(), 3);
}

TEST_F(RescueTest, EveryPredatorPastTheFinishLineWinsPerfectOnTheEnginesOwnReports)
{
    StartTrip();
    ProtectController* protect = Rescue<ProtectController>("Protect", "Savanna", "Giraffe");
    ASSERT_NE(protect, nullptr);
    const int total = protect->TotalNumber();
    // Without predators the win would prove nothing, as there would be none to dodge.
    ASSERT_GT(total, 0);
    // Out of every lane: nothing touches it.
    protect->MainAnimal()->SetPosition({8, -2, 0});
    protect->OnStartRequested();
    // The predators have to travel past the finish line at their own pace, hence the long limit.
    // No collision or finish is reported by hand here.
    ASSERT_TRUE(StepUntil([protect] { return protect->InState(RescueController::k_stateWin); }, 60.0));
    EXPECT_EQ(protect->DodgedCount(), total);
    EXPECT_TRUE(protect->Perfect());
    EXPECT_EQ(protect->AttemptsCurrent(), 0);
}

// The crosshair follows the camera, and the camera follows a finger from the
// first moment the rescue takes input (no pan needed first).
TEST_F(RescueTest, ADragMovesTheCameraAndTheCrosshairFromTheStart)
{
    StartTrip();
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(tag->InState(RescueController::k_stateIdle));
    CameraController* camera = tag->GetCameraController();
    const Platform::Vector3 before = camera->GetCameraPosition();
    Platform::Input::InjectPointerDown({540, 960});
    // The press gets a frame of its own, so that the moves that follow are read as a drag from
    // that point.
    Step();
    for (int move = 1; move <= 6; ++move)
    {
        // Six moves of 50 take the finger from x 540 to 240, where it is also lifted, so the
        // release adds no movement.
        Platform::Input::InjectPointerMove({540.0f - 50 * move, 960});
        Step();
    }
    Platform::Input::InjectPointerUp({240, 960});
    // Leaves the camera time to settle, so that camera and crosshair are compared at rest.
    Step(30);
    const Platform::Vector3 after = camera->GetCameraPosition();
    EXPECT_GT(after.x - before.x, 1.0f) << "a finger moved left looks further right";
    const Platform::Vector3 crosshair = tag->GetTagView()->Target()->GetTransform().Position();
    EXPECT_FLOAT_EQ(crosshair.x, after.x);
    EXPECT_FLOAT_EQ(crosshair.y, after.y);
}

// The animals wander for as long as the player looks for them, and never
// beyond where the crosshair can follow.
TEST_F(RescueTest, TheAnimalsStayWhereTheCrosshairReaches)
{
    StartTrip();
    // Gives five animals, so more paths are watched in the same time.
    m_categories->GetCategoryData("Savanna")->m_tagData->m_targetRange = CoreFramework::RangeInteger(5, 6);
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
    ASSERT_NE(tag, nullptr);
    CameraController* camera = tag->GetCameraController();
    for (int second = 0; second < 40; ++second)
    {
        // Positions are sampled once a second for 40 seconds, and the first animal out of bounds
        // ends the test with the second at which it happened.
        Wait(1.0);
        for (const auto& animal : tag->Animals())
        {
            const Platform::Vector3 at = animal->GetCharacterView()->GetGameObject().GetTransform().Position();
            ASSERT_GE(at.x, camera->MinPosition().x - 0.5f) << second << " s";
            ASSERT_LE(at.x, camera->MaxPosition().x + 0.5f) << second << " s";
            // The tap box's middle lies 0.5 above the animal's position, so an animal 0.5 below
            // the camera's lowest point is still hit dead centre. At the top the same offset works
            // the other way, which is why the upper limit has no slack.
            ASSERT_GE(at.y, camera->MinPosition().y - 0.5f) << second << " s";
            ASSERT_LE(at.y, camera->MaxPosition().y) << second << " s";
        }
    }
}
