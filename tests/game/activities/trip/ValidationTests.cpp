/*
 * Checks that an activity opened with unusable data leaves for its exit scene, and that a late
 * answer to a purchase question cannot touch a rebuilt scene. The refusal helper starts a trip,
 * damages one category, sets the directors' static fields and opens the scene twice. The purchase
 * test asks for an extra attempt, reopens the scene and then answers the question if it is still
 * in front.
 */
#include "game/support/TripFixture.h"

#include "game/activities/trip/TagView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Murro;

namespace
{
    class TripValidationTest : public Testing::TripFixture
    {
    protected:
        // Opens the scene with a broken Savanna and checks it ends at the exit scene, also when asked again.
        void ExpectRefused(const char* scene, const std::function<void(CategoryData&)>& breakIt, const char* exit)
        {
            StartTrip();
            // The damage is done after the trip has started and before the scene opens, so the
            // scene meets it when it starts.
            breakIt(*m_categories->GetCategoryData("Savanna"));
            // Both directors are filled because the caller may name a scene of either. The fields
            // are static and keep their values across the two attempts.
            RescueLocalDirector::s_categoryID = MurroLocalDirector::s_categoryID = "Savanna";
            RescueLocalDirector::s_target = MurroLocalDirector::s_target = "Giraffe";
            RescueLocalDirector::s_exitSceneID = exit;
            // The enclosure can itself be the exit scene, and then needs a category to show.
            EnclosureLocalDirector::s_categoryID = "Savanna";
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                m_scenes()->SwitchToScene(scene);
                // The refused scene must be seen first: the second attempt begins in the exit
                // scene, so waiting for the exit alone would pass at once.
                EXPECT_TRUE(StepUntil([scene] { return ActiveScene() == scene; }, 3.0)) << scene;
                EXPECT_TRUE(StepUntil([exit] { return ActiveScene() == exit; }, 3.0)) << scene << " did not leave for " << exit;
                EXPECT_EQ(RescueNow(), nullptr);
                EXPECT_EQ(EstimateNow(), nullptr);
            }
            Restart();
        }
    };
}

TEST_F(TripValidationTest, AnActivityWithoutWhatItNeedsLeavesForItsExitSceneEveryTime)
{
    const std::function<void(CategoryData&)> noTag = [](CategoryData& c) { c.m_tagData.reset(); };
    const std::function<void(CategoryData&)> noTargets = [](CategoryData& c) { c.m_tagData->m_hasTargets = false; };
    const std::function<void(CategoryData&)> emptyRange = [](CategoryData& c) { c.m_tagData->m_targetRange = CoreFramework::RangeInteger(4, 4); };
    const std::function<void(CategoryData&)> crowd = [](CategoryData& c) { c.m_tagData->m_targetRange = CoreFramework::RangeInteger(1, 5000); };
    const std::function<void(CategoryData&)> noEstimate = [](CategoryData& c) { c.m_murroData.reset(); };
    // Unlike the reset above, this leaves estimate data present but with its default values.
    const std::function<void(CategoryData&)> estimateWithoutTargets = [](CategoryData& c) { c.m_murroData = MurroData(); };
    const std::function<void(CategoryData&)> estimateCrowd = [](CategoryData& c) { c.m_murroData->m_targetRange = CoreFramework::RangeInteger(10, 201); };
    // The category is still found under its old key; only the id it carries is changed.
    const std::function<void(CategoryData&)> noWilderness = [](CategoryData& c) { c.m_id = "Nowhere"; };
    ExpectRefused("Tag", noTag, "MainMenu");
    ExpectRefused("Tag", noTargets, "MainMenu");
    // A different exit from the others shows that the scene follows the exit it was given.
    ExpectRefused("Tag", emptyRange, "Enclosure");
    ExpectRefused("Tag", crowd, "MainMenu");
    ExpectRefused("Murro", noEstimate, "MainMenu");
    ExpectRefused("Murro", estimateWithoutTargets, "MainMenu");
    ExpectRefused("Murro", estimateCrowd, "MainMenu");
    ExpectRefused("Protect", noWilderness, "MainMenu");
}

TEST_F(TripValidationTest, APaymentAnsweredAfterItsSceneWasReloadedChangesNothing)
{
    StartTrip();
    Premium(10);
    TagController* tag = Rescue<TagController>("Tag", "Savanna", "Giraffe");
    ASSERT_NE(tag, nullptr);
    tag->OnExtraRequested();
    ASSERT_EQ(m_answers->FrontID(), "GameQuestionProminent");
    // The scene is built anew while the question waits.
    TagController* again = OpenRescue<TagController>("Tag");
    ASSERT_NE(again, nullptr);
    // A different controller proves that the scene was really rebuilt; otherwise the checks below
    // would look at the one that asked.
    ASSERT_NE(again, tag);
    // The question may close with the old scene or outlive it. If it is still there it is
    // confirmed and given a few steps to take effect; either way the new controller must keep its
    // three attempts.
    if (m_answers->FrontID() == "GameQuestionProminent")
    {
        ASSERT_TRUE(m_answers->Confirm());
        Step(5);
    }
    EXPECT_EQ(again->AttemptsMax(), 3) << "the old scene's purchase never reaches the new one";
    EXPECT_TRUE(again->InState(RescueController::k_stateIdle));
}
