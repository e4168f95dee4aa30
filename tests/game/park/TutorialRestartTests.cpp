// The tutorial's records over a restart on one device: the quests and the
// stories (progress record), the steps seen (device) and the end of the
// tutorial, as the next start finds them.
#include "game/support/ParkDeviceFixture.h"

#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/GamePopups.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using Ids = Murro::TutorialIdentifiers;

namespace
{
    class TutorialRestartTest : public Testing::ParkDeviceFixture
    {
    protected:
        // Fetches the service again at each start, since the pointer of the previous one is stale.
        // A missing service gives false, so the test stops at its ASSERT instead of using a null
        // pointer.
        bool Start()
        {
            GamePopups::RegisterTemplates();
            if (!StartPark()) return false;
            m_tutorial = GlobalDirector::Service<TutorialService>();
            return m_tutorial != nullptr;
        }

        // Every popup closed as it shows, until none is left.
        bool CloseAll()
        {
            return StepUntil([&] {
                // A copy, because asking a popup to close may change the queue during the loop.
                // The result is judged on this copy, so success needs a poll that found nothing at
                // all, including popups that followed others.
                std::vector<PopupView*> queue = m_popups->NormalQueue();
                for (PopupView* popup : queue)
                    if (popup->IsShown() && !popup->IsDismissing()) popup->RequestDismiss();
                return queue.empty();
            });
        }

        TutorialService* m_tutorial = nullptr;
    };

    TEST_F(TutorialRestartTest, TheNextStartFindsTheQuestsStoriesStepsAndTheTutorialsEndAsSaved)
    {
        ASSERT_TRUE(Start());
        ASSERT_FALSE(m_tutorial->IsTutorialComplete());
        bool greeted = false;
        m_tutorial->ShowGameStarted([&](bool shown) { greeted = shown; });
        // The callback may be null; this call is there to have the quest on record for the
        // restart.
        m_tutorial->ShowCollection(nullptr);
        ASSERT_TRUE(CloseAll());
        EXPECT_TRUE(greeted);
        // One above the threshold, so the main story has clearly passed its mark when the progress
        // is updated below.
        m_animals->AddAnimal("Elephant", Ids::k_mainThreshold + 1);
        m_tutorial->UpdateMainStoryProgress();
        // Read just before the step that ends the tutorial, so the difference below holds the
        // final reward and no earlier income.
        const int32_t credits = m_bank->GetBalance("credits");
        m_tutorial->ShowBabyFed();
        ASSERT_TRUE(CloseAll());
        ASSERT_TRUE(m_tutorial->IsTutorialComplete());
        EXPECT_EQ(m_bank->GetBalance("credits") - credits, TutorialService::k_tutorialEndAmount);
        const std::string written = Written();
        // Both keys must be in the record before the restart, or the checks after it would fail
        // without telling whether saving or loading was at fault.
        EXPECT_NE(written.find(R"("QD")"), std::string::npos) << written;
        EXPECT_NE(written.find(R"("ST")"), std::string::npos) << written;
        Pause();

        ASSERT_TRUE(Start());
        EXPECT_TRUE(m_tutorial->IsTutorialComplete());
        EXPECT_TRUE(m_tutorial->IsQuestDone(Ids::k_collection));
        // Quests and stories that were never touched must stay untouched, so a loader that marks
        // everything as done is caught too.
        EXPECT_FALSE(m_tutorial->IsQuestDone(Ids::k_dnaDrilling));
        EXPECT_EQ(m_tutorial->GetStoryProgress(Ids::k_indexMain), Ids::k_progressReach40);
        EXPECT_EQ(m_tutorial->GetStoryProgress(Ids::k_indexRanking), Ids::k_progressNone);
        EXPECT_TRUE(m_tutorial->IsEncountered(Ids::k_gameStarted)) << "the device's count";
        int calls = 0;
        // A quest already done calls back at once and queues no popup. The counter is checked
        // without a single frame passing in between.
        m_tutorial->ShowCollection([&] { ++calls; });
        EXPECT_EQ(calls, 1) << "the quest was had";
        EXPECT_TRUE(m_popups->NormalQueue().empty());
    }
}
