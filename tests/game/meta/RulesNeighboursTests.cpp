/*
 * Checks the two services next to the park's rules: the tutorial, which answers from the progress
 * record, the encounters and the animal counts, and the challenges, which advance when animals are
 * born or released. Each test changes the park through the animal service or the record and then
 * reads the neighbour's answer. The counts build up within a test, so its steps can't be reordered
 * without new numbers.
 */
#include "game/support/ParkFixture.h"

#include "game/meta/ChallengeModel.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // What the park's rules ask of the tutorial and report to the challenges.
    class RulesNeighboursTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            NewPark();
            m_tutorial = GlobalDirector::Service<TutorialService>();
            m_challenges = GlobalDirector::Service<ChallengeService>();
            // A minimal toast with just a panel and a body label, registered under the challenge
            // toast's name so that a reached objective has a template to show.
            m_popups->RegisterPopupTemplate(ChallengeService::k_toastChallenge, [](Platform::GameObject& root) {
                PopupView::Frame frame = PopupView::BuildFrame(root, {600, 300});
                auto* view = root.AddComponent<PopupView>();
                view->SetPanel(frame.panel);
                view->SetBodyLabel(frame.body);
            });
        }

        TutorialService* m_tutorial = nullptr;
        ChallengeService* m_challenges = nullptr;
    };
}

TEST_F(RulesNeighboursTest, TheTutorialAnswersFromTheRecordAndTheDevicesEncounters)
{
    EXPECT_FALSE(m_tutorial->IsTutorialComplete());
    EXPECT_FALSE(m_tutorial->IsDroppingDone());
    // The first encounter alone isn't enough; the answer turns true once the second is recorded
    // too.
    m_encounters->SetEncountered(TutorialIdentifiers::k_dropping);
    EXPECT_FALSE(m_tutorial->IsDroppingDone());
    m_encounters->SetEncountered(TutorialIdentifiers::k_cleaned);
    EXPECT_TRUE(m_tutorial->IsDroppingDone());

    // Engaged: the tutorial done and more than ten captures.
    m_animals->AddAnimal("Oryx", 9);
    // The nine added animals bring the captures to ten, so the new park counts one already. Ten is
    // the last value that isn't engaged, and the next capture tips it.
    m_progress->SetTutorialCompleted();
    EXPECT_EQ(m_animals->GetTotalCapturedCount(), 10);
    EXPECT_FALSE(m_tutorial->IsPlayerEngaged());
    m_animals->AddAnimal("Oryx", 1);
    EXPECT_TRUE(m_tutorial->IsPlayerEngaged());

    // The main story is reached with more than forty animals in the park.
    m_progress->m_stories.clear();
    // Eleven animals and 29 more make exactly 40, which still leaves the story at 0. The update
    // also refills the cleared list with two zeros.
    m_animals->AddAnimal("Elephant", 29);
    EXPECT_EQ(m_animals->GetTotalAnimalCount(), 40);
    m_tutorial->UpdateMainStoryProgress();
    EXPECT_EQ(m_progress->m_stories, (std::vector<int32_t>{0, 0}));
    m_animals->AddAnimal("Elephant", 1);
    m_tutorial->UpdateMainStoryProgress();
    EXPECT_EQ(m_tutorial->GetStoryProgress(TutorialIdentifiers::k_indexMain), 1);
    // An index past the two stored stories reads as 0.
    EXPECT_EQ(m_tutorial->GetStoryProgress(5), 0);

    // Quests are recorded by number and asked for by name. A name that matches no quest counts as
    // not done.
    m_progress->m_questsDone.push_back(2);
    EXPECT_TRUE(m_tutorial->IsQuestDone("Tutorial_DNAIncubator"));
    EXPECT_FALSE(m_tutorial->IsQuestDone("Tutorial_Collection"));
    EXPECT_FALSE(m_tutorial->IsQuestDone("Tutorial_Unknown"));
}

TEST_F(RulesNeighboursTest, TheRulesCountTowardsEveryActiveChallengeOfTheirType)
{
    // Covers a challenge with both dates, one without a start, one already over and one without an
    // end. Only the first has objectives, at 1 and 3.
    const Json::JsonValue definitions = Json::JsonWrapper::Deserialize(
        R"({"Babies":{"Type":"Baby","Start":"2024/04/30-00:00:00","End":"2024/05/10-00:00:00","Obj":[{"Target":1,"Reward":{"CurrencyID":"premium","Value":5}},{"Target":3,"Reward":{"CurrencyID":"premium","Value":9}}]},)"
        R"("MoreBabies":{"Type":"Baby","End":"2024/05/02-00:00:00"},)"
        R"("Past":{"Type":"Baby","Start":"2024/04/01-00:00:00","End":"2024/04/02-00:00:00"},)"
        R"("Releases":{"Type":"Release","Start":"2024/04/30-00:00:00"}})");
    // The index operator creates an empty entry, which the read must drop because the definitions
    // don't name it.
    m_progress->m_challenges["Gone"];
    m_challenges->ReadChallenges(definitions.TryObject());
    EXPECT_FALSE(m_progress->m_challenges.contains("Gone")) << "no longer on the server";
    EXPECT_FALSE(m_progress->m_challenges.contains("Past"));
    // Reminders an hour and a day before the end of each active challenge
    // with that long left: two, one for the one ending in twelve hours, two.
    EXPECT_EQ(NotificationCount("Challenge"), 5u);

    // Each baby counts in both baby challenges. The first reaches the target of 1 and two fall
    // short of 3, so there is one toast.
    m_animals->AddBaby("Giraffe");
    m_animals->AddBaby("Giraffe");
    EXPECT_EQ(m_challenges->GetChallengeModel("Babies")->m_progress, 2);
    EXPECT_EQ(m_challenges->GetChallengeModel("MoreBabies")->m_progress, 2);
    EXPECT_EQ(m_challenges->GetChallengeModel("Releases")->m_progress, 0);
    EXPECT_EQ(m_popups->ToastQueue().size(), 1u) << "one objective reached, announced once";

    // A release advances only the release challenge and takes nothing back from the births.
    m_animals->ReleaseBaby(m_animals->GetBabies("Giraffe").front());
    EXPECT_EQ(m_challenges->GetChallengeModel("Releases")->m_progress, 1);
    EXPECT_EQ(m_challenges->GetChallengeModel("Babies")->m_progress, 2);
    EXPECT_NE(Written().find(R"("CH":{"Babies":{"P":2},"MoreBabies":{"P":2},"Releases":{"P":1}})"), std::string::npos) << Written();
}
