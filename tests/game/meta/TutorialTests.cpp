// The tutorial service on a park's rules: which steps show while the
// tutorial runs and which once it is over, the ranking story and the
// ranking-up dialogue, and the tutorial's end paying its credits.
#include "game/support/TutorialFixture.h"

#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/ParticleReward.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalSpeciesModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Ids = Murro::TutorialIdentifiers;

namespace
{
    class TutorialTest : public Testing::TutorialFixture
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs first because it makes the service and the models that the
            // texts and the tests rely on.
            TutorialFixture::SetUp();
            // Known texts let the ranking test compare what is shown word for word. "{0}" takes
            // the name of the class. "Zoo1" gets a name here while "Zoo0" gets none, and the
            // ranking test expects that one to show as its bare key.
            GameTexts({{TutorialService::k_keyRankingLevelUp, "now a {0}"}, {TutorialService::k_keyRankingTop, "{0} at the top"}, {"Zoo1", "class 1"}});
        }
    };

    TEST_F(TutorialTest, EachKindOfStepShowsByTheTutorialAndWhatWasSeenAndIsRecordedWhenItCloses)
    {
        using Ask = std::function<void(TutorialService&, std::function<void(bool)>)>;
        struct Case
        {
            const char* name;
            Ask ask;
            const char* popup;
            // Running and unseen, running and seen, over and unseen, over and seen.
            std::array<bool, 4> shows;
        };
        const Case cases[] = {
            {"a dialogue of the tutorial", [](TutorialService& t, auto done) { t.TryTutorialEncounter(Ids::k_gameStarted, done); },
             TutorialPopup::k_popupID, {true, false, false, false}},
            {"a popup of the tutorial", [](TutorialService& t, auto done) { t.TryTutorialPopup(Ids::k_collection, done); }, Ids::k_collection,
             {true, false, false, false}},
            {"a first encounter", [](TutorialService& t, auto done) { t.ShowFirstEncounterPopup(Ids::k_collection, done); }, Ids::k_collection,
             {true, false, true, false}},
            {"a quest", [](TutorialService& t, auto done) { t.ShowQuestPopup(Ids::k_collection, [done] { done(true); }); }, Ids::k_collection,
             {true, true, true, true}},
        };
        // The id under which each case is recorded, in the same order as the cases. It can't be
        // taken from the popup's name: the dialogue is recorded as k_gameStarted but shows in the
        // general TutorialPopup.
        const std::string seenID[] = {Ids::k_gameStarted, Ids::k_collection, Ids::k_collection, Ids::k_collection};
        int index = 0;
        for (const Case& c : cases)
        {
            const std::string id = seenID[index++];
            for (int state = 0; state < 4; ++state)
            {
                // The state number packs both conditions in the order of the shows array: 0 and 1
                // are running, 2 and 3 are over, and an odd number is seen. State 2, for example,
                // is over and unseen.
                const bool over = state >= 2, seen = state % 2 == 1;
                SCOPED_TRACE(std::string(c.name) + (over ? ", over" : ", running") + (seen ? ", seen" : ", unseen"));
                if (over) m_progress->SetTutorialCompleted();
                else m_progress->ResetTutorial();
                // An empty dictionary wipes the encounters. Without this and the clearing of the
                // quests below, a step closed in one state would still count as seen in the next.
                m_encounters->Deserialize(Json::JsonValue(Json::JsonWrapper::CreateJsonDictionary()));
                // The mark goes to the encounters alone. A quest goes by m_questsDone, which is
                // empty at this point, so the quest case is expected to show in all four states.
                if (seen) m_encounters->SetEncountered(id);
                m_progress->m_questsDone.clear();

                std::vector<bool> answers;
                c.ask(*m_tutorial, [&](bool shown) { answers.push_back(shown); });
                if (!c.shows[state])
                {
                    // A refused step must still answer, and before the call returns, or a caller
                    // waiting for it would be stuck.
                    EXPECT_EQ(answers, std::vector<bool>{false}) << "at once";
                    EXPECT_EQ(Queued(), "");
                    continue;
                }
                EXPECT_TRUE(answers.empty()) << "not before it has closed";
                EXPECT_EQ(Queued(), c.popup);
                ASSERT_TRUE(m_answers->Dismiss());
                EXPECT_EQ(answers, std::vector<bool>{true});
                // A quest is recorded in the list of done quests and the other kinds as
                // encounters, so either record will do here.
                EXPECT_TRUE(m_tutorial->IsEncountered(id) || m_tutorial->IsQuestDone(id)) << "recorded";
                // Asked again, it has been had.
                answers.clear();
                // After the first showing the three other kinds answer false. The quest also shows
                // nothing, but its lambda can only pass true.
                c.ask(*m_tutorial, [&](bool shown) { answers.push_back(shown); });
                if (std::string(c.name) != "a quest") EXPECT_EQ(answers, std::vector<bool>{false});
                else EXPECT_EQ(answers, std::vector<bool>{true}) << "the quest calls back at once once had";
                EXPECT_EQ(Queued(), "");
            }
        }

        // A step without its script or its popup calls back at once and records nothing.
        int calls = 0;
        // Both calls return no popup, so the callback is the one sign on which the caller can go
        // on. It has to come even though nothing was shown.
        EXPECT_EQ(m_tutorial->DisplayTutorialPopup("Tutorial_NoSuchScript", [&] { ++calls; }), nullptr);
        EXPECT_EQ(m_tutorial->ShowTutorialPopup("NoSuchPopup", [&] { ++calls; }), nullptr);
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(m_tutorial->IsEncountered("Tutorial_NoSuchScript"));
        EXPECT_EQ(Queued(), "");
    }

    TEST_F(TutorialTest, TheRankingStoryComesAtFiveAnimalsOnceAndThenEachRiseOfTheParksClass)
    {
        m_progress->SetTutorialCompleted();
        int calls = 0;
        // Runs one update, answers the popups it brings and returns what they showed, in order.
        // The callback must come exactly once per update, whether no popup came or five did.
        auto update = [&] {
            calls = 0;
            m_tutorial->UpdateRankingStoryProgress([&] { ++calls; });
            std::vector<std::string> shown = AnswerAll();
            EXPECT_EQ(calls, 1);
            return shown;
        };
        // The new park holds one adult.
        m_animals->AddAnimal("Elephant", 3);
        EXPECT_EQ(update(), std::vector<std::string>{}) << "four animals";
        EXPECT_EQ(m_tutorial->GetStoryProgress(Ids::k_indexRanking), 0);

        m_animals->AddAnimal("Elephant", 1);
        // The order is part of the check: two dialogues, the panel with the present class, then
        // two more dialogues.
        EXPECT_EQ(update(), (std::vector<std::string>{"TutorialPopup: StoryRanking1a", "TutorialPopup: StoryRanking1b", "StatsPanel: Zoo0",
                                                       "TutorialPopup: StoryRanking2a", "TutorialPopup: StoryRanking2b"}))
            << "five";
        EXPECT_EQ(m_tutorial->GetStoryProgress(Ids::k_indexRanking), 1);
        EXPECT_EQ(update(), std::vector<std::string>{}) << "told once; the class has not risen";

        // Releases raise the park's score to the next class: told once.
        m_animals->GetSpeciesModel("Elephant")->m_released = 20;
        // With the texts from SetUp, "now a {0}" and "{0} at the top" are filled with "class 1",
        // the text of "Zoo1".
        EXPECT_EQ(update(), (std::vector<std::string>{"TutorialPopup: now a class 1", "StatsPanel: class 1", "TutorialPopup: class 1 at the top"}));
        EXPECT_EQ(update(), std::vector<std::string>{});
    }

    TEST_F(TutorialTest, TheTutorialsEndSavesItsFlagThenBanksItsCreditsAsPendingWhileTheyFlyAndShowsThemOnLanding)
    {
        OpenPanelScene();
        int completed = 0;
        m_tutorial->OnTutorialCompleted.Add([&] { ++completed; });
        // The payment is checked as a difference, so the credits a new park starts with don't
        // matter.
        const int32_t before = m_bank->GetBalance("credits");

        m_tutorial->ShowBabyFed();
        EXPECT_EQ(Queued(), Ids::k_tutorialEnd);
        EXPECT_FALSE(m_tutorial->IsTutorialComplete()) << "not before the last step closes";
        ASSERT_TRUE(m_answers->Dismiss());

        // A game closed now keeps both the flag and the credits.
        EXPECT_TRUE(m_tutorial->IsTutorialComplete());
        EXPECT_TRUE(m_progress->IsSaveRequested());
        EXPECT_NE(Written().find(R"("TutoDone":true)"), std::string::npos) << Written();
        EXPECT_TRUE(m_tutorial->IsEncountered(Ids::k_tutorialEnd));
        EXPECT_EQ(completed, 1);
        // The whole amount is in the balance as soon as the popup closes, and the pending balance
        // marks the same amount as still in flight. The two are not to be added up.
        EXPECT_EQ(m_bank->GetBalance("credits") - before, TutorialService::k_tutorialEndAmount);
        EXPECT_EQ(m_bank->GetPendingBalance("credits"), TutorialService::k_tutorialEndAmount) << "the counter waits for the coins";
        EXPECT_FALSE(Platform::SceneManager::FindObjectsOfType<ParticleReward>().empty()) << "the coins fly";

        // Landing clears the pending amount and adds nothing. Had it paid again, the difference
        // below would be twice k_tutorialEndAmount.
        ASSERT_TRUE(StepUntil([this] { return m_bank->GetPendingBalance("credits") == 0; }, 5.0)) << "landed";
        EXPECT_EQ(m_bank->GetBalance("credits") - before, TutorialService::k_tutorialEndAmount) << "once";
        m_tutorial->ShowBabyFed();
        EXPECT_EQ(Queued(), "") << "the end comes once";
        EXPECT_EQ(completed, 1);
    }

    TEST_F(TutorialTest, TwoBabiesFedBeforeTheEndClosesEndTheTutorialOnceAndPayOnce)
    {
        OpenPanelScene();
        int completed = 0;
        m_tutorial->OnTutorialCompleted.Add([&] { ++completed; });
        const int32_t before = m_bank->GetBalance("credits");

        // The end is recorded as seen when its popup closes, so that record can't hold back the
        // second call here. The end that is still waiting in the queue has to do it, or two popups
        // would pay twice.
        m_tutorial->ShowBabyFed();
        m_tutorial->ShowBabyFed();
        EXPECT_EQ(m_popups->NormalQueue().size(), 1u) << "one end";
        ASSERT_TRUE(m_answers->Dismiss());
        ASSERT_TRUE(StepUntil([this] { return m_bank->GetPendingBalance("credits") == 0; }, 5.0));
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(m_bank->GetBalance("credits") - before, TutorialService::k_tutorialEndAmount);
    }
}
