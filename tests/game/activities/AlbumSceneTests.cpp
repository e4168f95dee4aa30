// The species album as the game builds it, on a prepared park: the cards
// made one a frame, their looks, backgrounds and badges, the filter, the
// three sorts, and the information popup.
#include "game/support/EnclosureFixture.h"

#include "framework/ui/ProgressBar.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/activities/album/CollectionController.h"
#include "game/activities/album/CollectionItemView.h"
#include "game/activities/album/CollectionView.h"
#include "game/core/DangerIdentifiers.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/ui/DangerView.h"
#include "game/model/AnimalData.h"
#include "game/model/CategoryData.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Murro;

namespace
{
    // Runs the album scene over a park with its enclosures open. Tests that change animals or
    // categories do so between StartAlbumPark and opening the album, so that the cards are built
    // from the changed data.
    class AlbumSceneTest : public Testing::EnclosureFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first; the scene is then registered under the name that the
            // tests load it by.
            EnclosureFixture::SetUp();
            CollectionLocalDirector::RegisterScene();
        }

        void StartAlbumPark()
        {
            StartPark();
            FinishTutorial();
            for (const char* id : {"Savanna", "Arctic", "Himalaya"}) Open(id);
        }

        // Looks the controller up afresh on each call. It is null while no director exists or the
        // director has no controller yet, which lets the waits poll it from the first step.
        static CollectionController* Album()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<CollectionLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
        static CollectionView* View() { return Platform::SceneManager::FindObjectOfType<CollectionView>(); }

        // Opens the album over the active scene and waits until every card exists.
        CollectionController* OpenAlbum()
        {
            // The sort options are registered only once the last card is made, so they serve as
            // the signal that the album is complete. A timeout is an EXPECT because gtest's ASSERT
            // macros cannot be used in a function that returns a value; callers therefore check
            // the returned pointer.
            CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->LoadSceneAdditively("Collection");
            EXPECT_TRUE(StepUntil([] { return Album() && Album()->AreSortOptionsRegistered(); }, 10.0));
            return Album();
        }

        // The shown cards' species ids in sibling order.
        static std::vector<std::string> Shown()
        {
            // Filtered cards remain children of the holder and are merely inactive, so both the
            // life and the active flag are tested. Sorting shows up here as a changed sibling
            // order.
            std::vector<std::string> ids;
            for (const auto& child : View()->CollectionHolder()->Children())
                if (child->IsAlive() && child->IsActiveSelf()) ids.push_back(child->GetName());
            return ids;
        }

        // Builds the expected order by joining the species lists of the accessible enclosures.
        // Reversing turns round the enclosures only, not the species inside them: with lists [a,
        // b] and [c] the result is c, a, b.
        std::vector<std::string> Regulars(bool reversed) const
        {
            auto categories = m_categories->GetAccessibleCategories();
            if (reversed) std::reverse(categories.begin(), categories.end());
            std::vector<std::string> ids;
            for (const auto& category : categories) ids.insert(ids.end(), category->m_regulars.begin(), category->m_regulars.end());
            return ids;
        }
    };
}

TEST_F(AlbumSceneTest, CardsShowEachSpeciesLookNameAndBackgroundAndTheFilterHidesTheNeverCaptured)
{
    StartAlbumPark();
    m_animals->SetAnimalDiscovered("Elephant");             // discovered, never captured
    m_animals->AddAnimal("Oryx", 2);                         // captured
    m_animals->SetAnimalDiscovered(AnimalData::GetMythicalID("Polarbear")); // its mythical form known
    m_animals->AddBaby("Arcticfox");                         // a baby known: named, still locked
    CollectionController* album = OpenAlbum();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(Shown(), Regulars(false)) << "one card per species, in enclosure order";

    // What one card should show: its state, whether a name appears, and whether the mythical
    // picture is on.
    struct Case
    {
        const char* id;
        const char* state;
        bool named;
        bool mythical;
    };
    // State, name and mythical picture vary independently. Giraffe is Captured although the test
    // adds none, since the started park brings it. Polarbear counts as Captured through its
    // mythical form alone but stays unnamed, and Arcticfox is named through its baby while still
    // Locked. Snowbunting is left untouched and shows the plain locked look.
    const Case cases[] = {{"Giraffe", "Captured", true, false},
                          {"Elephant", "Discovered", true, false},
                          {"Oryx", "Captured", true, false},
                          {"Polarbear", "Captured", false, true},
                          {"Arcticfox", "Locked", true, false},
                          {"Snowbunting", "Locked", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        CollectionItemView* card = album->Card(c.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->State(), c.state);
        EXPECT_EQ(card->NameText().empty(), !c.named);
        EXPECT_EQ(card->m_mythicalImage->GetGameObject().IsActiveSelf(), c.mythical);
        // Every card shows its species' picture (under a shade while locked).
        EXPECT_TRUE(card->m_animalImage->GetGameObject().IsActiveInHierarchy());
        EXPECT_TRUE(card->m_animalImage->GetSprite());
    }
    // The n-th card shows background n mod 3 of its habitat.
    const std::vector<std::string> order = Regulars(false);
    // Four cards are enough to see the numbering wrap: they expect the endings 0, 1, 2 and 0
    // again.
    for (size_t i = 0; i < 4; ++i)
    {
        const std::string type = m_categories->GetAnimalCategory(order[i])->m_type;
        EXPECT_EQ(album->Card(order[i])->BackgroundID(), "Images/Collection/" + type + std::to_string(i % 3)) << i;
    }
    // The habitat's picture is packaged and opaque: a sky over its ground, not a wash.
    const std::shared_ptr<Platform::Sprite>& background = album->Card(order[0])->m_backgroundImage->GetSprite();
    // Stops the test here, because the next line reads the texture through this sprite.
    ASSERT_TRUE(background);
    const std::vector<uint8_t>& pixels = background->GetTexture()->Pixels();
    size_t opaque = 0;
    // Pixels take four bytes each with alpha last, so the loop starts at index 3 and steps by 4.
    // The check wants more than nine tenths of them fully opaque: of 100 pixels (400 bytes), at
    // least 91.
    for (size_t i = 3; i < pixels.size(); i += 4) opaque += pixels[i] == 255 ? 1 : 0;
    EXPECT_GT(opaque, pixels.size() / 4 * 9 / 10);

    // The filtered list is checked for chosen ids instead of being compared whole, so other
    // animals that the started park holds do not matter.
    View()->ToggleFilter(true);
    std::vector<std::string> captured;
    for (const std::string& id : Shown()) captured.push_back(id);
    for (const char* id : {"Giraffe", "Oryx"}) EXPECT_NE(std::find(captured.begin(), captured.end(), id), captured.end()) << id;
    // A known mythical form without a captured animal does not pass the filter.
    for (const char* id : {"Elephant", "Arcticfox", "Snowbunting", "Polarbear"}) EXPECT_EQ(std::find(captured.begin(), captured.end(), id), captured.end()) << id;
    View()->ToggleFilter(false);
    // Switching the filter off must bring back the hidden cards in their old places, not at the
    // end.
    EXPECT_EQ(Shown(), Regulars(false));
}

TEST_F(AlbumSceneTest, TheThreeSortsOrderTheCardsAndShowOnlyTheirOwnMark)
{
    StartAlbumPark();
    // The counts differ clearly, 5 against 3, so that the population sort further down has a
    // definite first and second.
    m_animals->AddAnimal("Oryx", 5);
    m_animals->AddAnimal("Polarbear", 3);
    CollectionController* album = OpenAlbum();
    ASSERT_NE(album, nullptr);
    CollectionView* view = View();

    // Sorting by name is compared with the species ids in byte order, not with the names that the
    // cards display.
    std::vector<std::string> byID = Regulars(false);
    std::sort(byID.begin(), byID.end());
    // In all three sorts true means ascending and turns the reverse mark on, while false means
    // descending and turns it off.
    view->OnSortByNamePressed(true);
    EXPECT_EQ(Shown(), byID);
    EXPECT_TRUE(view->IsReverseNameShown());
    std::reverse(byID.begin(), byID.end());
    view->OnSortByNamePressed(false);
    EXPECT_EQ(Shown(), byID);
    EXPECT_FALSE(view->IsReverseNameShown());

    view->OnSortByBiomePressed(false);
    EXPECT_EQ(Shown(), Regulars(true)) << "the last enclosure first, each in its own order";
    EXPECT_FALSE(view->IsReverseBiomeShown());

    view->OnSortByPopulationPressed(false);
    // Only the leading cards are compared, since species with equal counts have no order that the
    // test relies on. The size is asserted first because the lines after it index into the list.
    std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Oryx");
    EXPECT_EQ(shown[1], "Polarbear");
    view->OnSortByPopulationPressed(true);
    shown = Shown();
    // Ascending puts the smallest population first, so Oryx with its 5 moves from the front to the
    // very end.
    EXPECT_EQ(shown.back(), "Oryx");
    EXPECT_TRUE(view->IsReversePopulationShown());
    EXPECT_FALSE(view->IsReverseNameShown() || view->IsReverseBiomeShown());
}

TEST_F(AlbumSceneTest, SortingWaitsForTheLastCardAndACardOpensTheInformation)
{
    StartAlbumPark();
    CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->LoadSceneAdditively("Collection");
    // Waits for the idle state only, not for the sort options as OpenAlbum does, so the test
    // catches the album while cards are still being added.
    ASSERT_TRUE(StepUntil([] { return Album() && Album()->InState(CollectionController::k_stateIdle); }, 10.0));
    CollectionController* album = Album();
    // Fewer cards than species proves that the album is still filling; otherwise the checks that
    // follow would test nothing about the waiting.
    ASSERT_LT(album->Cards().size(), Regulars(false).size()) << "one card a frame";
    EXPECT_FALSE(album->AreSortOptionsRegistered());
    View()->OnSortByNamePressed(false);
    EXPECT_FALSE(View()->IsReverseNameShown());
    ASSERT_TRUE(StepUntil([album] { return album->AreSortOptionsRegistered(); }, 10.0));
    EXPECT_EQ(album->Cards().size(), Regulars(false).size());

    // This species was neither discovered nor captured, so its card is a locked one, and tapping
    // it must open the popup all the same.
    album->Card("Snowbunting")->OnTapped();
    // The cast gives null both when no popup is in front and when it is of another type; the
    // assertion covers either case.
    auto* info = dynamic_cast<PopupAnimalInfo*>(m_answers->Front());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->AnimalID(), "Snowbunting");
}

TEST_F(AlbumSceneTest, ASpeciesWithoutDefinitionOrListedTwiceGetsNoSecondCard)
{
    StartAlbumPark();
    // Both entries go into the live category data and must be there before the album opens. Nessie
    // has no animal definition, and Giraffe already belongs to another enclosure, so the first
    // gets no card and the second keeps just one.
    m_categories->GetCategoryData("Arctic")->m_regulars.push_back("Nessie");
    m_categories->GetCategoryData("Himalaya")->m_regulars.push_back("Giraffe");
    CollectionController* album = OpenAlbum();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->Card("Nessie"), nullptr);
    const std::vector<std::string> shown = Shown();
    // Counting the shown names catches a duplicate that a lookup by id would miss, as Card returns
    // a single card.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Giraffe"), 1);
    EXPECT_TRUE(m_log.Contains("Nessie"));
    EXPECT_TRUE(m_log.Contains("listed by two enclosures"));
}

TEST_F(AlbumSceneTest, ABadgeShowsTheNextStatusWithABarInTheColourOfTheCurrentOne)
{
    StartAlbumPark();
    // The badge is built on an object of its own; the album scene is not needed for it.
    Platform::GameObject* root = Platform::GameObject::Create("Root");
    DangerView* badge = DangerView::Build(*root, "Danger", {0, 0});
    badge->Initialise("LC", 0.7f);
    EXPECT_FALSE(badge->m_badgeProgressHolder->IsActiveSelf()) << "the last status has no next";
    // The same badge is initialised again, so the progress holder hidden for LC has to be switched
    // back on.
    badge->Initialise("VU", 0.5f);
    EXPECT_TRUE(badge->m_badgeProgressHolder->IsActiveSelf());
    EXPECT_TRUE(badge->m_badgeNextImage->GetSprite()) << "the badge of LC";
    EXPECT_FLOAT_EQ(badge->m_badgeProgress->GetProgress(), 0.5f);
    // Picture and colour come from different statuses: the picture is that of the next one, LC,
    // while the bar takes the colour of the current one, VU.
    const Platform::Color vu = static_cast<Platform::Color>(DangerIdentifiers::k_dangerColours().at("VU"));
    ASSERT_TRUE(badge->m_badgeProgress->m_fillImage.Get()) << "the bar's fill takes the colour";
    const Platform::Color fill = badge->m_badgeProgress->m_fillImage->GetColor();
    // The tolerance allows for rounding in the colour conversion but is finer than one step of an
    // 8-bit channel, 1/255 or about 0.0039.
    EXPECT_NEAR(fill.r, vu.r, 1e-3f);
    EXPECT_NEAR(fill.g, vu.g, 1e-3f);
    EXPECT_NEAR(fill.b, vu.b, 1e-3f);
}
