// The ceremony preview: stepping through the enclosures and their species,
// and each ceremony button playing its ceremony and coming back here.
#include "game/support/UnlockFixture.h"

#include "framework/ui/SceneService.h"
#include "game/activities/ceremony/DebugCeremoniesView.h"
#include "game/model/CategoryData.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Murro;
using CoreFramework::GlobalDirector;
using Hand = Murro::CeremonyLocalDirector;
using Preview = Murro::DebugCeremoniesView;

namespace
{
    // Each test begins inside the preview scene, with its view ready. The chosen enclosure and
    // species live in statics of the view, which outlive the scene, so they are reset both before
    // the scene is entered and after the test.
    class DebugCeremoniesTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            Preview::ResetStatics();
            Preview::RegisterScene();
            NewUnlockPark();
            m_scenes = GlobalDirector::Service<CoreFramework::SceneService>();
            m_scenes->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_ceremonies);
            // A failed assertion in SetUp keeps the test body from running, so the tests may use
            // View() without checking it for null.
            ASSERT_TRUE(StepUntil([] { return View() && View()->IsReady(); }));
        }

        void TearDown() override
        {
            Preview::ResetStatics();
            UnlockFixture::TearDown();
        }

        // Looked up afresh on each call, because the view goes away with its scene; it is null
        // while another scene is active.
        static Preview* View() { return Platform::SceneManager::FindObjectOfType<Preview>(); }
        static std::string Shown(const Platform::Handle<Platform::UI::Label>& label) { return label.Get() ? label.Get()->GetText() : "none"; }

        CoreFramework::SceneService* m_scenes = nullptr;
    };
}

TEST_F(DebugCeremoniesTest, StartsOnOurContentAndWrapsOverEnclosuresAndSpecies)
{
    Preview& view = *View();
    EXPECT_EQ(Preview::m_categoryID, "Savanna");
    EXPECT_EQ(Preview::m_animalID, "Giraffe");
    EXPECT_NE(Shown(view.m_categoryText).find("Savanna"), std::string::npos) << Shown(view.m_categoryText);
    EXPECT_NE(Shown(view.m_animalText).find("Giraffe"), std::string::npos) << Shown(view.m_animalText);

    // The species button runs over Savanna's regular species and back to the first.
    const std::vector<std::string>& regulars = Category("Savanna")->m_regulars;
    ASSERT_GT(regulars.size(), 1u);
    // Starts at 1 because the first press moves on from index 0. With three species the expected
    // indexes would be 1, 2 and 0, so the last press proves the wrap.
    for (size_t step = 1; step <= regulars.size(); ++step)
    {
        view.OnAnimalPressed();
        EXPECT_EQ(Preview::m_animalID, regulars[step % regulars.size()]) << step;
    }

    const auto ordered = m_categories->GetOrderedCategories();
    // With a single enclosure the first and the last would be the same, and the wrap checks below
    // would prove nothing.
    ASSERT_GT(ordered.size(), 1u);
    ASSERT_EQ(ordered.front()->m_id, "Savanna");
    // Moves the species index away from 0, so that the 0 expected after the enclosure step shows a
    // real reset.
    view.OnAnimalPressed();
    view.OnCategoryPreviousPressed();
    EXPECT_EQ(Preview::m_categoryID, ordered.back()->m_id) << "previous on the first wraps to the last";
    EXPECT_EQ(Preview::m_animalIndex, 0);
    EXPECT_EQ(Preview::m_animalID, ordered.back()->m_regulars.front());
    view.OnCategoryNextPressed();
    EXPECT_EQ(Preview::m_categoryID, "Savanna") << "next on the last wraps to index 0";
    EXPECT_EQ(Preview::m_animalID, "Giraffe");
    view.OnCategoryNextPressed();
    EXPECT_EQ(Preview::m_categoryID, ordered[1]->m_id);
}

TEST_F(DebugCeremoniesTest, AnEnclosureWithoutRegularSpeciesKeepsTheSpecies)
{
    // After the last packaged enclosure.
    auto empty = std::make_shared<CategoryData>();
    empty->SetId("Empty");
    // The index sets the place in the order. The second half of the test relies on it: "Meadow"
    // comes right before this enclosure, and the step after it wraps to "Savanna".
    empty->m_index = 6;
    auto* loader = GlobalDirector::Service<CoreFramework::MetadataService>()->GetLoader<CategoryData>();
    ASSERT_TRUE(loader->AddItem(empty, ""));
    Preview& view = *View();
    // The choice is written straight into the statics. Index 1 is used because a wrong reset to 0
    // would then be seen.
    Preview::m_categoryID = "Empty";
    Preview::m_animalID = "Elephant";
    Preview::m_animalIndex = 1;
    view.OnAnimalPressed();
    EXPECT_EQ(Preview::m_animalID, "Elephant");
    EXPECT_EQ(Preview::m_animalIndex, 1);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Empty has no regular species"));

    // Stepped onto from the enclosure before it, the species stays too; the next step wraps on.
    Preview::m_categoryID = "Meadow";
    Preview::m_animalID = "Elephant";
    view.OnCategoryNextPressed();
    EXPECT_EQ(Preview::m_categoryID, "Empty");
    EXPECT_EQ(Preview::m_animalID, "Elephant");
    // Unlike the species button above, which left the index at 1, an enclosure step sets it to 0
    // even when the species is kept.
    EXPECT_EQ(Preview::m_animalIndex, 0);
    view.OnCategoryNextPressed();
    EXPECT_EQ(Preview::m_categoryID, "Savanna");
    EXPECT_EQ(Preview::m_animalID, "Giraffe");
}

TEST_F(DebugCeremoniesTest, EachCeremonyButtonPlaysItsCeremonyAndComesBackHere)
{
    struct Case
    {
        // A pointer to a member function, so the table can name the button handlers and the loop
        // can call each one on the same view.
        void (Preview::*press)();
        std::set<std::string> ceremonies;
    };
    const Case cases[] = {
        {&Preview::OnOpening, {"Opening"}},
        {&Preview::OnFieldTrip, {"FieldTripLand0", "FieldTripLand1", "FieldTripLand2", "FieldTripLand3"}},
        {&Preview::OnRescue, {"Rescue1", "Rescue2", "Rescue3"}},
        {&Preview::OnBirth, {"BirthMammal1", "BirthMammal2", "BirthMammal3"}},
        {&Preview::OnIncubate, {"Incubate"}},
        {&Preview::OnUpgrade, {"Mythical"}},
        {&Preview::OnRelease, {"Release1", "Release2", "Release3", "ReleaseExtinct"}},
        {&Preview::OnZany, {"Zany1", "Zany2", "Zany3", "Zany4"}},
    };
    Preview& view = *View();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(*c.ceremonies.begin());
        // Keeps the previous button's ceremony from passing for this one. No frame is stepped
        // inside the loop, so the requested scene change does not take the view away between
        // presses.
        Hand::ResetStatics();
        (view.*c.press)();
        EXPECT_TRUE(c.ceremonies.count(Hand::s_ceremonyID)) << Hand::s_ceremonyID;
        EXPECT_EQ(Hand::s_sceneID, "Ceremonies_Working");
    }
}

TEST_F(DebugCeremoniesTest, AFieldTripPreviewReturnsHereAndLeavesTheBoardsHandOver)
{
    CeremonyLocalDirector::RegisterScene();
    View()->OnFieldTrip();
    EXPECT_EQ(FindLocalDirector::s_categoryID, "Savanna");
    // The board is drawn at random, so its name is copied here and compared again once the
    // ceremony has started.
    const std::string next = FindLocalDirector::s_nextSceneID;
    EXPECT_TRUE(next == "Tag" || next == "Protect") << next;
    EXPECT_EQ(FindLocalDirector::s_exitSceneID, "") << "from a preview scene the board keeps its own exit";
    ASSERT_TRUE(StepUntil([this] { return m_scenes->GetActiveScene() == "Ceremony"; }));
    // The ceremony has copied its hand-over; its end comes back to the preview.
    auto* director = Platform::SceneManager::FindObjectOfType<CeremonyLocalDirector>();
    // The director belongs to the ceremony scene, so the pointer is used only up to here, before
    // the wait that leaves that scene.
    ASSERT_TRUE(StepUntil([director] { return director->GetController() != nullptr; }));
    // The ceremony empties its own statics when it starts; those of the board must survive that.
    EXPECT_EQ(FindLocalDirector::s_nextSceneID, next);
    EXPECT_EQ(FindLocalDirector::s_categoryID, "Savanna");
    // Nobody taps here, so the ceremony has to play to its end, which is why this wait gets its
    // own limit of 30.
    ASSERT_TRUE(StepUntil([this] { return m_scenes->GetActiveScene() == "Ceremonies_Working"; }, 30)) << m_scenes->GetActiveScene();
    EXPECT_EQ(Preview::m_categoryID, "Savanna") << "the choice is kept across visits";
}
