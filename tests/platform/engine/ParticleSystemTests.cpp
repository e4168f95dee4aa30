/*
 * Runs particle systems through whole lifetimes and checks the count, motion, colour and the kind
 * of shapes they draw with. The systems are set up through Main() before their first Step, since
 * that frame emits the burst. Frames last a sixtieth of a second, so the frame counts are chosen
 * against the lifetimes. A system that has finished removes its own object, which is why tests
 * that outlast it watch the object through a Handle.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <numbers>

using namespace Platform;

namespace
{
    class ParticleSystemTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            SceneManager::RegisterScene("World", [](Scene&) {});
            SceneManager::LoadSceneImmediate("World");
        }

        // With no parent the object stands in the world. Equal lifetime limits take chance out of
        // it, so every particle of a burst dies at a known time.
        static ParticleSystem* Burst(GameObject* parent, int count, float lifetime)
        {
            GameObject* object = parent ? parent->CreateChild("Burst") : GameObject::Create("Burst");
            auto* system = object->AddComponent<ParticleSystem>();
            system->Main().m_count = count;
            system->Main().m_lifetimeMin = system->Main().m_lifetimeMax = lifetime;
            return system;
        }
    };
}

TEST_F(ParticleSystemTest, ABurstFliesOutFadesAndTakesItsObjectAwayWhenDone)
{
    ParticleSystem* system = Burst(nullptr, 8, 0.5f);
    system->Main().m_colourStart = {1, 0, 0, 1};
    system->Main().m_colourEnd = {1, 0, 0, 0};
    // A raw pointer would dangle once the system removes its object; the handle can still be
    // asked.
    Handle<GameObject> object(&system->GetGameObject());
    Step();
    ASSERT_EQ(system->AliveCount(), 8);
    auto shapes = object->GetComponentsInChildren<SpriteRenderer>();
    ASSERT_EQ(shapes.size(), 8u) << "one small shape each, in the world a sprite renderer";
    const float start = shapes[0]->GetColor().a;
    // Eleven frames are about 0.18 s of the 0.5 s lifetime, so the shapes fetched above are still
    // in use.
    Step(10);
    EXPECT_LT(shapes[0]->GetColor().a, start) << "fades towards the end colour";
    for (const ParticleSystem::Particle& p : system->Particles())
    {
        const float distance = std::hypot(p.m_position.x, p.m_position.y);
        EXPECT_GT(distance, 0.1f) << "every particle moved away from the origin";
    }
    // That makes 41 frames or about 0.68 s, past the lifetime of 0.5 s.
    Step(30);
    EXPECT_FALSE(object) << "gone once the last particle has died";
}

TEST_F(ParticleSystemTest, MaximumCountCapsTheBurstAndALoopKeepsItsObject)
{
    ParticleSystem* capped = Burst(nullptr, 20, 1.0f);
    capped->SetMaxParticles(5);
    // The count is zero, so whatever appears comes from the rate alone.
    ParticleSystem* stream = Burst(nullptr, 0, 0.2f);
    stream->Main().m_loop = true;
    stream->Main().m_rate = 30;
    Handle<GameObject> streaming(&stream->GetGameObject());
    Step(60);
    EXPECT_EQ(capped->AliveCount(), 5);
    ASSERT_TRUE(streaming);
    EXPECT_GT(stream->AliveCount(), 3);
    // A rate of 30 a second times 0.2 s gives about 6; the bounds leave room for emission falling
    // on whole frames.
    EXPECT_LE(stream->AliveCount(), 9) << "about rate × lifetime alive at once";
    stream->Stop();
    // Half a second outlasts the 0.2 s the last particles have left.
    Step(30);
    EXPECT_FALSE(streaming) << "a stopped loop finishes and goes";
}

TEST_F(ParticleSystemTest, StartRotationOfHalfATurnMirrorsTheDirection)
{
    struct Case
    {
        float rotation;
        float sign;
    };
    for (const Case c : {Case{0, 1}, Case{std::numbers::pi_v<float>, -1}})
    {
        ParticleSystem* system = Burst(nullptr, 6, 1.0f);
        system->Main().m_direction = 0; // along +x
        system->Main().m_spread = 20;
        system->SetStartRotation(c.rotation);
        Step();
        // Half a turn makes x negative, and the sign of -1 turns the product positive again, so
        // one check serves both cases.
        for (const ParticleSystem::Particle& p : system->Particles()) EXPECT_GT(p.m_velocity.x * c.sign, 0) << c.rotation;
    }
}

TEST_F(ParticleSystemTest, UnderAUILayerTheShapesAreImagesAtTheCanvasPoint)
{
    GameObject* layer = GameObject::Create("Canvas");
    layer->AddComponent<UILayer>();
    Step(); // the layer is placed over the screen
    ParticleSystem* system = Burst(layer, 4, 1.0f);
    // Without speed the shapes stay where they were emitted, so their position can be compared
    // with the system's own.
    system->Main().m_speedMin = system->Main().m_speedMax = 0;
    system->GetGameObject().GetTransform().SetPosition({300, 200, 0});
    Step();
    auto images = system->GetGameObject().GetComponentsInChildren<UI::Image>();
    ASSERT_EQ(images.size(), 4u);
    // The layer above decides the kind of shape, and a system never makes both kinds here.
    EXPECT_TRUE(system->GetGameObject().GetComponentsInChildren<SpriteRenderer>().empty());
    const Vector3 at = images[0]->GetGameObject().GetTransform().Position();
    EXPECT_NEAR(at.x, 300, 1);
    EXPECT_NEAR(at.y, 200, 1);
    EXPECT_FALSE(images[0]->IsRaycastTarget()) << "particles never take the pointer";
}
