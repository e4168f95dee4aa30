/*
 * Tests small park objects on the fixture's stepped clock: pickups that expire or are tapped,
 * sprites sorted by height, species signs, and environments that turn painted cells into places
 * and camera limits. Each test builds its object in a started world, drives it by direct calls or
 * by stepping time, then reads back its state, the bank balance or what a callback received.
 * Pickups pay into the bank service, so those tests compare balances taken before and after.
 */
#include "framework/data/BankService.h"
#include "game/world/park/CollectableView.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/SpeciesProgressView.h"
#include "game/world/park/SpriteSorter.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/SortingGroup.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <set>

using namespace Murro;

namespace
{
    class ParkWidgetTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture has to be set up before the world can start on top of it.
            WorldFixture::SetUp();
            StartWorld();
        }

        CollectableView* Pickup(const std::string& id = "CreditsSmall")
        {
            Platform::GameObject* object = Platform::Resources::Instantiate("Prefabs/Collectables/" + id);
            return object->GetComponent<CollectableView>();
        }
    };
}

// A pickup's last quarter of life blinks (1.25 s of a 5 s life) and its end
// takes it away; a tap after that does nothing.
TEST_F(ParkWidgetTest, APickupBlinksInItsLastQuarterAndGoesAtTheEnd)
{
    // The default life of 5 s.
    Platform::GameObject* object = Platform::GameObject::Create("Pickup");
    auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
    auto* animator = object->AddComponent<Platform::Animator>();
    animator->SetController(Platform::AnimatorController::Load("Animations/Collectable"));
    auto* pickup = object->AddComponent<CollectableView>();
    pickup->SetRenderer(renderer);
    pickup->SetAnimator(animator);
    pickup->m_currencyItem = {"credits", 10};
    pickup->m_particleID = "Particles/CurrencyReward";
    // The handle turns false once the object is destroyed, so the last checks need not touch a
    // dangling pointer.
    Platform::Handle<Platform::GameObject> alive(object);
    EXPECT_FLOAT_EQ(pickup->TotalTime(), 5);
    // Blinking starts at 5 - 1.25 = 3.75 s, so 3.7 s falls just short of it and the next 0.1 s
    // step goes just past.
    Seconds(3.7f);
    EXPECT_FALSE(pickup->IsBlinking());
    Seconds(0.1f);
    EXPECT_TRUE(pickup->IsBlinking());
    // Read before the life runs out, so the final comparison covers both the expiry and the late
    // tap: neither may pay the 10 credits.
    const int32_t before = m_bank->GetBalance("credits");
    // The clock reaches 3.8 + 1.3 = 5.1 s, past the end of life, and the pickup counts as
    // collected though nobody tapped it.
    Seconds(1.3f);
    EXPECT_TRUE(pickup->IsCollected());
    pickup->OnCollectRequested();
    Seconds(0.5f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(m_bank->GetBalance("credits"), before);
}

TEST_F(ParkWidgetTest, TwoTapsInOneFrameBankAPickupOnce)
{
    CollectableView* pickup = Pickup("FoodMedium");
    Step();
    int collected = 0;
    pickup->OnCollected.Add([&collected](const CoreFramework::CurrencyItem&) { ++collected; });
    const int32_t before = m_bank->GetBalance("food");
    // Both requests come before the next step, so the second must be refused by state the first
    // one set at once, not by the object having gone.
    pickup->OnCollectRequested();
    pickup->OnCollectRequested();
    Step();
    EXPECT_EQ(collected, 1);
    // No top panel: banked at once.
    EXPECT_EQ(m_bank->GetBalance("food"), before + 5);
}

// The order is the height times -100, so higher objects get lower orders. Exact halves go to the
// even neighbour: 0.125 gives -12.5 and becomes -12, while 0.375 gives -37.5 and becomes -38.
TEST_F(ParkWidgetTest, DepthSortingRoundsHalvesToTheEvenNeighbour)
{
    struct Case
    {
        float height;
        int order;
    };
    for (Case c : {Case{0.125f, -12}, Case{0.375f, -38}, Case{1.25f, -125}, Case{-0.5f, 50}, Case{0.005f, 0}})
    {
        Platform::GameObject* object = Platform::GameObject::Create("Sorted");
        auto* group = object->AddComponent<Platform::SortingGroup>();
        object->AddComponent<SpriteSorter>();
        object->GetTransform().SetPosition({3, c.height, 0});
        Step();
        EXPECT_EQ(group->SortingOrder(), c.order) << c.height;
        Platform::Object::Destroy(object);
    }
}

TEST_F(ParkWidgetTest, ASpeciesSignWithoutPicturesStillAnswersWithItsSpecies)
{
    auto* sign = Platform::GameObject::Create("Sign")->AddComponent<SpeciesProgressView>();
    sign->SetAnimalID("Oryx");
    std::string asked;
    // The sign has been given only an id, so the tap must report it without relying on any
    // picture.
    sign->OnInfoRequested.Add([&asked](const std::string& id) { asked = id; });
    sign->OnTapped();
    EXPECT_EQ(asked, "Oryx");
}

// A layer of 11 painted cells gives 11 centres, in the layer's order; a random place lies within
// 0.3 of one; the list handed out is the caller's own.
TEST_F(ParkWidgetTest, EnvironmentsPlaceFiguresOnTheCentresOfPaintedCells)
{
    // The last string is the lowest row. Its first painted cell is column 2, so with the origin at
    // (2, -1) its centre is (2 + 2 + 0.5, -1 + 0.5) = (4.5, -0.5), the first centre expected
    // below.
    EnvironmentView* environment = Environment({"#.###", "####.", "..###"}, {2, -1, 0});
    std::vector<Platform::Vector3> centres = environment->GetAnimalPositions();
    ASSERT_EQ(centres.size(), 11u);
    // A set drops duplicates, so 11 entries prove that no cell was listed twice.
    std::set<std::pair<float, float>> unique;
    for (const Platform::Vector3& centre : centres) unique.insert({centre.x, centre.y});
    EXPECT_EQ(unique.size(), 11u);
    EXPECT_EQ(centres.front(), Platform::Vector3(4.5f, -0.5f, 0));
    centres.clear();
    EXPECT_EQ(environment->GetAnimalPositions().size(), 11u);
    // Places are random, so many draws are checked, each against all the centres.
    for (int i = 0; i < 200; ++i)
    {
        const Platform::Vector3 at = environment->GetVisitorPosition();
        bool near = false;
        for (const Platform::Vector3& centre : environment->GetAnimalPositions())
            near = near || (std::fabs(at.x - centre.x) <= 0.3f && std::fabs(at.y - centre.y) <= 0.3f && std::fabs(at.z) <= 0.3f);
        EXPECT_TRUE(near) << at.x << ", " << at.y;
    }
    // Without a layer of camera bounds there are no limits to give.
    Platform::Bounds bounds;
    EXPECT_FALSE(environment->TryGetCameraBounds(bounds));
}

TEST_F(ParkWidgetTest, CameraBoundsShrinkToThePaintedCells)
{
    auto* environment = Platform::GameObject::Create("Map")->AddComponent<EnvironmentView>();
    EnvironmentView::Layers layers;
    // The block spans x -3 to 3 and y -2 to 2, but only columns 2 to 4 of the middle rows are
    // painted. That gives x from -3 + 2 = -1 to -3 + 5 = 2, and y from -1 to 1, measured to cell
    // edges rather than centres.
    layers.cameraBounds = Cells({"......", "..##..", "..###.", "......"}, {-3, -2, 0}, "Bounds");
    environment->SetLayers(layers);
    Step();
    Platform::Bounds bounds;
    ASSERT_TRUE(environment->TryGetCameraBounds(bounds));
    EXPECT_EQ(bounds.Min().x, -1);
    EXPECT_EQ(bounds.Max().x, 2);
    EXPECT_EQ(bounds.Min().y, -1);
    EXPECT_EQ(bounds.Max().y, 1);
}
