/*
 * Opens the enclosure list as a scene and checks which cards, tabs and extra items it shows. A
 * test first unlocks enclosures in the model and fills the static fields of BiomeLocalDirector,
 * then loads the scene, because those fields are how the opener hands over a vehicle, a category
 * or the wish for an entrance. The controller can be found before its cards are made, so the tests
 * wait for IsCreated before they compare the cards. From then on they drive the list through its
 * view or the Escape key and wait for the scene to unload.
 */
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/biome/BiomeController.h"
#include "game/world/biome/BiomeView.h"
#include "game/world/biome/BiomeFixture.h"
#include "platform/engine/Input.h"
#include "platform/ui/RectTransform.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class BiomeListTest : public Testing::BiomeFixture
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first because the services used below are inherited members.
            BiomeFixture::SetUp();
            m_progress->SetTutorialCompleted();
            // Owned vehicles have tabs.
            for (const char* vehicle : {"Sea", "Air"}) m_upgrades->SetUpgradeLevel(Vehicle(vehicle)->m_upgrades, 0);
        }

        // Gives back null when the wait runs out, so callers assert on the result; a fatal
        // assertion cannot be used here because the function returns a value. The list it returns
        // may still be making its cards.
        BiomeController* OpenList()
        {
            GlobalDirector::Service<SceneService>()->LoadSceneAdditively("Biome");
            EXPECT_TRUE(StepUntil([] { return List() != nullptr; }));
            return List();
        }
        // Searches the loaded scenes on every call instead of keeping a pointer, so it gives null
        // until a director exists and does not hold on to the list of an earlier round.
        static BiomeController* List()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<BiomeLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
        static BiomeView* View() { return Platform::SceneManager::FindObjectOfType<BiomeView>(); }
        // Needs a loaded list, as List() is used unchecked. Hidden cards stay in Categories() and
        // are skipped here; the ids keep the list's own order, which the comparisons rely on.
        static std::vector<std::string> Shown()
        {
            std::vector<std::string> ids;
            for (const auto& card : List()->Categories())
                if (card->CategoryView()->GetGameObject().IsActiveSelf()) ids.push_back(card->GetCategoryData().m_id);
            return ids;
        }
        // An empty handle counts as not shown, so a false result covers both an absent item and an
        // inactive one.
        static bool ItemShown(const Platform::Handle<Platform::GameObject>& item) { return item.Get() && item->IsActiveSelf(); }
    };
}

TEST_F(BiomeListTest, OpenedFromTheSeaVehicleListsItsEnclosuresUnderItsTab)
{
    for (const char* id : {"Himalaya", "Arctic", "Reef"}) Open(id);
    BiomeLocalDirector::s_vehicleID = "Sea";
    BiomeController* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(BiomeLocalDirector::s_vehicleID.empty()) << "the hand-over is read once";
    ASSERT_TRUE(StepUntil([list] { return list->IsCreated(); }));
    // Three enclosures were opened, but the Sea tab lets just Reef through.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Reef"});
    // Fatal, because at() on the next line would throw for a missing tab.
    ASSERT_TRUE(View()->Tabs().count("Sea"));
    EXPECT_TRUE(View()->Tabs().at("Sea")->IsOn());
    EXPECT_FALSE(View()->Tabs().count("Holiday")) << "no holiday enclosure is open";
    EXPECT_FALSE(ItemShown(View()->m_entranceItem));
    EXPECT_FALSE(ItemShown(View()->m_teaserItem)) << "one item is far from five";

    // The tab of every enclosure's vehicle; "Tiny" is hidden while it is locked.
    View()->Tabs().at("Land")->SetIsOn(true);
    // No frame is stepped after the toggle: the vehicle and the cards' visibility change within
    // SetIsOn.
    EXPECT_EQ(list->Vehicle(), "Land");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Savanna", "Himalaya"}));
    Category("Meadow")->m_vehicle = "Tiny";
    // The rule is asked directly with the changed data, so no card has to be rebuilt for the new
    // vehicle.
    EXPECT_FALSE(list->ShouldShow(*Category("Meadow")));
}

TEST_F(BiomeListTest, OpenedFromAnEnclosureOffersTheEntranceAndSnapsToItsCardOneFrameAfterIt)
{
    for (const char* id : {"Himalaya", "Arctic", "Reef", "Islands"}) Open(id);
    BiomeLocalDirector::s_showEntrance = true;
    BiomeLocalDirector::s_categoryID = "Islands";
    BiomeController* list = OpenList();
    ASSERT_NE(list, nullptr);
    // A tab pressed while the cards are being made changes nothing.
    ASSERT_TRUE(View()->Tabs().count("Sea"));
    // This has to come before the wait for IsCreated. The vehicle stays empty, as it was opened,
    // although the toggle itself was pressed.
    View()->Tabs().at("Sea")->SetIsOn(true);
    EXPECT_EQ(list->Vehicle(), "");
    ASSERT_TRUE(StepUntil([list] { return list->IsCreated(); }));
    EXPECT_TRUE(ItemShown(View()->m_entranceItem));
    const std::vector<std::string> shown = Shown();
    EXPECT_GE(shown.size(), 5u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Islands"), 1);
    // The top of the list is position 1. The snap may still be running or may have moved the list
    // already when the wait ends, so either counts here; 30 frames later the position alone must
    // prove it.
    EXPECT_TRUE(View()->ScrollSnap()->IsSnapping() || View()->ScrollSnap()->ScrollRect()->VerticalNormalizedPosition() < 0.99f) << "scrolled towards Islands";
    Step(30);
    EXPECT_LT(View()->ScrollSnap()->ScrollRect()->VerticalNormalizedPosition(), 0.99f);

    // The back button unloads the list.
    View()->OnBackTapped();
    ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName("Biome"); }));
}

TEST_F(BiomeListTest, TheBackKeyTakesTheListsWayToTheParkMapWhereItOffersOneElseClosesTheList)
{
    if (!Platform::SceneManager::IsRegistered("MainMenu")) Platform::SceneManager::RegisterScene("MainMenu", [](Platform::Scene&) {});
    auto* scenes = GlobalDirector::Service<SceneService>();
    for (const bool entrance : {false, true})
    {
        SCOPED_TRACE(entrance ? "over an enclosure" : "over the map");
        // Both rounds start from the same active scene, so the scene found at the end is the work
        // of the Escape key.
        scenes->SwitchToScene("Enclosure");
        ASSERT_TRUE(StepUntil([scenes] { return scenes->GetActiveScene() == "Enclosure"; }));
        BiomeLocalDirector::s_showEntrance = entrance;
        BiomeController* list = OpenList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(StepUntil([list] { return list->IsCreated(); }));
        EXPECT_EQ(ItemShown(View()->m_entranceItem), entrance);
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName("Biome"); }));
        // The extra frames let a switch of scene finish in the round with an entrance, and would
        // reveal an unwanted one in the round without.
        Step(3);
        EXPECT_EQ(scenes->GetActiveScene(), entrance ? "MainMenu" : "Enclosure");
    }
}

TEST_F(BiomeListTest, TheTeaserShowsPastFiveCountedItemsAtTheLastReleasedEnclosure)
{
    // Nothing displayed after the last enclosure the list shows.
    Category("Meadow")->m_displayed = false;
    struct Case
    {
        std::vector<const char*> open;
        bool teaser;
    };
    // The model keeps its state between the rounds: Himalaya is already open in the second one,
    // which therefore adds just Arctic, Reef and Islands.
    const Case cases[] = {{{"Himalaya"}, false}, {{"Himalaya", "Arctic", "Reef", "Islands"}, true}};
    for (const Case& c : cases)
    {
        for (const char* id : c.open)
            if (!m_categories->IsCategoryUnlocked(id)) Open(id);
        BiomeController* list = OpenList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(StepUntil([list] { return list->IsCreated(); }));
        const std::vector<std::string> shown = Shown();
        SCOPED_TRACE(std::to_string(shown.size()) + " cards shown");
        EXPECT_TRUE(ItemShown(View()->m_mythicalItem)) << "the special vehicle is locked";
        EXPECT_EQ(ItemShown(View()->m_teaserItem), c.teaser);
        View()->OnBackTapped();
        // The old list has to be gone before the next round, or OpenList would find it at once and
        // return it.
        ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::GetSceneByName("Biome"); }));
    }
}
