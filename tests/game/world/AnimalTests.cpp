#include "game/model/BabyModel.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/core/GameUtils.h"
#include "game/model/CategoryData.h"
#include "game/model/EnclosedModel.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "support/WorldFixture.h"

#include <vector>

using namespace Murro;

namespace
{
    // An animal that counts its calls.
    class CallingAnimal : public AnimalController
    {
    public:
        using AnimalController::AnimalController;
        int calls = 0;
        void TriggerAnimalShout() override { ++calls; }
    };

    class AnimalTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            StartWorld();
        }

        std::shared_ptr<CallingAnimal> Animal(const std::string& id = "Giraffe")
        {
            AnimalView* view = Factory<AnimalFactory>()->CreateAnimalView(AnimalFactory::k_animalTemplatePath, id, nullptr);
            auto animal = CoreFramework::Controller::Create<CallingAnimal>(m_director, view, id);
            animal->SetPosition({0, 0, 0});
            animal->m_autoMove = false;
            animal->m_startMoving = false;
            return animal;
        }

        // The state the animal's graph is in.
        static std::string State(CharacterController& character) { return character.GetCharacterView()->FSMAnimator()->GetCurrentStateName(); }
    };
}

TEST_F(AnimalTest, TapsSelectEveryTimeButCallAtMostOnceInOneAndAHalfSeconds)
{
    auto animal = Animal();
    int selected = 0;
    animal->OnAnimalSelected.Add([&](AnimalController*, Platform::Vector2) { ++selected; });
    animal->OnAnimalTapped({10, 10});
    Seconds(1.0f);
    animal->OnAnimalTapped({10, 10});
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(animal->calls, 1);
    Seconds(0.6f);
    animal->OnAnimalTapped({10, 10});
    EXPECT_EQ(animal->calls, 2);

    // Asleep it only snores.
    animal->TriggerSleep();
    Step(2);
    Seconds(1.6f);
    animal->OnAnimalTapped({10, 10});
    EXPECT_EQ(animal->calls, 2);
    EXPECT_EQ(selected, 4);
}

// Happy once, an animal jumps for joy; happy again while at it, it flips
// backwards facing left and forwards facing right, and the flip is logged.
TEST_F(AnimalTest, HappinessTurnsIntoAFlipTheWayTheAnimalFaces)
{
    for (float facing : {1.0f, -1.0f})
    {
        SCOPED_TRACE(facing);
        auto animal = Animal();
        Step(2);
        animal->GetCharacterView()->SetDirection(-facing);
        animal->TriggerHappy();
        Step(2);
        EXPECT_EQ(State(*animal), "Happy");
        const int before = EventCount(AnimalController::k_eventBackflip);
        animal->TriggerHappy();
        Step(2);
        EXPECT_EQ(State(*animal), facing > 0 ? "Backflip" : "Frontflip");
        EXPECT_EQ(EventCount(AnimalController::k_eventBackflip), before + 1);
        Seconds(1.0f);
        EXPECT_EQ(State(*animal), "Idle");
        animal->Dispose();
    }
}

TEST_F(AnimalTest, SleepKeepsLoveFoodAndJoyAway)
{
    auto animal = Animal();
    Step(2);
    // Love for no time: in on one frame, out on the next.
    animal->TriggerLove(0);
    Step();
    EXPECT_EQ(State(*animal), "Love");
    Step();
    EXPECT_EQ(State(*animal), "Idle");

    animal->TriggerSleep();
    Step(2);
    ASSERT_EQ(State(*animal), "Sleeping");
    animal->TriggerLove(3);
    animal->TriggerFeed();
    animal->TriggerHappy();
    Step(3);
    EXPECT_EQ(State(*animal), "Sleeping");
    animal->WakeUp();
    Step(2);
    EXPECT_EQ(State(*animal), "Idle");
    // Awake, waking changes nothing; love lasts its time with a call in it.
    animal->TriggerLove(2);
    Seconds(1.0f);
    EXPECT_EQ(State(*animal), "Love");
    Seconds(1.2f);
    EXPECT_EQ(State(*animal), "Idle");
    EXPECT_GE(animal->calls, 1);
}

// A baby whose feed delay is past when the scene opens wakes at once and,
// grown, shows the adult's picture although made from the baby's template.
TEST_F(AnimalTest, ABabyPastItsFeedDelayWakesGrown)
{
    auto model = std::make_shared<BabyModel>("Giraffe");
    model->m_sleeping = true;
    model->m_feedAmount = 10;
    model->m_lastFeed = Platform::Time::Now() - Platform::TimeSpan(1, 0, 0, 0);
    auto baby = Factory<AnimalFactory>()->CreateBabyController("Giraffe", model, nullptr, {0, 0, 0});
    ASSERT_NE(baby, nullptr);
    Platform::SpriteRenderer* picture = baby->GetCharacterView()->MainSprite();
    ASSERT_NE(picture->GetSprite(), nullptr);
    EXPECT_EQ(picture->GetSprite()->GetTexture(), GameUtils::GetBabySprite("Giraffe")->GetTexture());
    Step(4);
    EXPECT_FALSE(model->m_sleeping);
    EXPECT_EQ(model->m_lastFeed, Platform::DateTime::MinValue());
    EXPECT_EQ(picture->GetSprite()->GetTexture(), GameUtils::GetAnimalSprite("Giraffe")->GetTexture());
}

TEST_F(AnimalTest, ASpeciesWithoutATemplateGetsNoAnimal)
{
    auto model = std::make_shared<EnclosedModel>("../Nonesuch");
    EXPECT_EQ(Factory<AnimalFactory>()->CreateAdultController(model, nullptr, {0, 0, 0}), nullptr);
    EXPECT_TRUE(m_log.Contains("no template Prefabs/Animals/../Nonesuch"));
}

// The keeper heads for the nearest dropping by its exact distance, a second
// a unit; a player's tap on that one sends him back to idle, then on.
TEST_F(AnimalTest, TheKeeperCleansTheNearestDroppingFirst)
{
    Platform::GameObject* scene = Platform::GameObject::Create("Objects");
    CategoryData enclosure;
    enclosure.m_index = 1;
    auto keeper = Factory<CharacterFactory>()->CreateZookeeperController(scene, {0, 0, 0}, enclosure);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->GetCharacterView()->GetGameObject().GetName(), CharacterFactory::k_zookeeperMale);
    keeper->m_autoMove = false;
    keeper->m_startMoving = false;
    Step(2);
    // 3.0, 1.5 and 1.2 units away: the last two within a unit of each other.
    std::vector<DroppingView*> droppings;
    for (Platform::Vector3 at : {Platform::Vector3(3, 0, 0), Platform::Vector3(0, 1.5f, 0), Platform::Vector3(-1.2f, 0, 0)})
    {
        droppings.push_back(Factory<AnimalFactory>()->CreateDropping(scene, at));
        keeper->QueueDropping(droppings.back());
    }
    std::vector<DroppingView*> cleaned;
    for (DroppingView* dropping : droppings)
        dropping->OnTouchRequested.Add([&cleaned](DroppingView* d, Platform::Vector2) { cleaned.push_back(d); });
    Step(2);
    EXPECT_EQ(keeper->Target(), droppings[2]);
    Seconds(1.1f);
    EXPECT_TRUE(cleaned.empty());
    Seconds(0.2f);
    ASSERT_EQ(cleaned, std::vector<DroppingView*>{droppings[2]});
    // The next is 1.9 units from where he stands: a tap on it sends him back.
    Step(3);
    ASSERT_EQ(keeper->Target(), droppings[1]);
    droppings[1]->OnTouched({5, 5});
    Step(3);
    EXPECT_EQ(keeper->QueuedCount(), 1u);
    EXPECT_EQ(keeper->Target(), droppings[0]);
}
