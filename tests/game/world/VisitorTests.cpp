#include "game/core/GameSettingsService.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/park/SpeechBubbleView.h"
#include "platform/engine/Camera.h"
#include "platform/image/Sprite.h"
#include "support/WorldFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Murro;

namespace
{
    // Reaches the settings' reader, as the downloaded settings do.
    struct TuningReader : GameSettingsService
    {
        using GameSettingsService::LoadSettings;
    };

    class VisitorTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            StartWorld();
            m_parent = Platform::GameObject::Create("Visitors");
            Visitors()->Initialise(Environment({"######", "######"}), m_parent);
        }

        Platform::GameObject* m_parent = nullptr;
    };
}

// With drop time 5 to 15 s and a modifier of 0.5, pickups come every 2.5 to
// 7.5 s while enabled and visitors exist; disabled, the countdown waits.
TEST_F(VisitorTest, PickupsComeAtTheirIntervalTimesTheModifier)
{
    VisitorService& crowd = *Visitors();
    crowd.SpawnVisitors(2, "MainMenu", 1);
    crowd.EnableCollectables();
    crowd.SetTimeModifier(0.5f);
    std::vector<float> gaps;
    float since = 0;
    int dropped = crowd.DroppedCount();
    for (int frame = 0; frame < 60 * 120; ++frame)
    {
        Step(1, k_frame);
        since += k_frame;
        if (crowd.DroppedCount() == dropped) continue;
        dropped = crowd.DroppedCount();
        gaps.push_back(since);
        since = 0;
    }
    ASSERT_GT(gaps.size(), 15u);
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 2.5f - 2 * k_frame);
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 7.5f + 2 * k_frame);
    // A pickup lies where a visitor stood, named after its id.
    EXPECT_GE(m_parent->ChildCount(), 3u);

    crowd.DisableCollectables();
    const float left = crowd.CollectableTimer();
    Seconds(20);
    EXPECT_EQ(crowd.DroppedCount(), dropped);
    EXPECT_EQ(crowd.CollectableTimer(), left);
}

// A pickup lands where it can be seen and tapped: never under the bottom
// bar, the top panel or off the screen, even when the drawn visitor walks
// there; a visitor in the open middle of the screen drops where it stands.
TEST_F(VisitorTest, PickupsLandInTheOpenPartOfTheScreen)
{
    struct Case
    {
        const char* name;
        Platform::Vector2 camera;  // the crowd starts on cells 0 to 6 across, 0 to 2 up, and wanders
        float size;
        bool crowdInTheOpen;
    } cases[] = {{"the crowd below the screen", {3, 9.5f}, 5, false}, {"the crowd in the middle of a wide view", {3, 1}, 200, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera(c.camera, c.size);
        VisitorService& crowd = *Visitors();
        crowd.SpawnVisitors(3, "MainMenu", 1);
        crowd.EnableCollectables();
        int dropped = crowd.DroppedCount(), checked = 0;
        for (int frame = 0; frame < 60 * 40; ++frame)
        {
            Step(1, k_frame);
            if (crowd.DroppedCount() == dropped) continue;
            dropped = crowd.DroppedCount();
            const Platform::GameObject* pickup = m_parent->GetChild(m_parent->ChildCount() - 1);
            ASSERT_EQ(pickup->GetComponent<CharacterView>(), nullptr);
            const Platform::Vector3 at = pickup->GetTransform().Position();
            EXPECT_TRUE(VisitorService::IsInOpenScreen(at)) << at.x << ", " << at.y;
            if (c.crowdInTheOpen)
            {
                bool onAVisitor = false;
                for (const auto& visitor : crowd.Visitors())
                    if (const CharacterView* view = visitor->GetCharacterView())
                    {
                        const Platform::Vector3 stand = view->GetGameObject().GetTransform().Position();
                        onAVisitor = onAVisitor || (std::abs(stand.x - at.x) < 0.2f && std::abs(stand.y - at.y) < 0.2f);
                    }
                EXPECT_TRUE(onAVisitor) << "where a visitor stands";
            }
            ++checked;
        }
        EXPECT_GE(checked, 2);
        crowd.DisableCollectables();
        Platform::Object::Destroy(&Platform::Camera::Main()->GetGameObject());
        Step(1);
    }
}

TEST_F(VisitorTest, NoCrowdNoPickupsNorBubbles)
{
    VisitorService& crowd = *Visitors();
    crowd.EnableCollectables();
    crowd.EnableBubbles();
    Seconds(30);
    EXPECT_EQ(crowd.DroppedCount(), 0);
    EXPECT_EQ(crowd.BubbleTimer(), 3.0f);
}

// A drop id from the downloaded odds that names no pickup drops nothing.
TEST_F(VisitorTest, ADropIdWithoutAPickupIsLoggedAndDropsNothing)
{
    const CoreFramework::Json::JsonValue odds = CoreFramework::Json::JsonWrapper::Deserialize(R"({"VisitorDropOdds": {"../Secret": 1}})");
    (m_settings->*&TuningReader::LoadSettings)(*odds.TryObject());
    VisitorService& crowd = *Visitors();
    crowd.SpawnVisitors(1, "MainMenu", 1);
    crowd.EnableCollectables();
    Seconds(16);
    EXPECT_EQ(crowd.DroppedCount(), 0);
    EXPECT_TRUE(m_log.Contains("no pickup Prefabs/Collectables/../Secret"));
}

TEST_F(VisitorTest, EveryThirdVisitorWaitsBeforeItsFirstWalk)
{
    Visitors()->SpawnVisitors(7, "Elsewhere", 0.8f);
    const auto& visitors = Visitors()->Visitors();
    ASSERT_EQ(visitors.size(), 7u);
    std::vector<bool> waits;
    for (const auto& visitor : visitors) waits.push_back(!visitor->m_startMoving);
    EXPECT_EQ(waits, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_FLOAT_EQ(visitors.front()->GetCharacterView()->GetGameObject().GetTransform().LocalScale().x, 0.8f);
    // Each stands on the painted block, give or take the jitter.
    for (const auto& visitor : visitors)
    {
        const Platform::Vector3 at = visitor->GetCharacterView()->GetGameObject().GetTransform().Position();
        EXPECT_GE(at.x, 0.2f);
        EXPECT_LE(at.x, 5.8f);
        EXPECT_GE(at.y, 0.2f);
        EXPECT_LE(at.y, 1.8f);
    }
}

TEST_F(VisitorTest, TheTouristComesWhereTheMomentSaysAndGoesWhenFound)
{
    VisitorService::s_touristEnclosureID = "MainMenu";
    int found = 0;
    VisitorService::OnTouristFound.Add([&found] { ++found; });
    Visitors()->SpawnVisitors(2, "MainMenu", 1);
    ASSERT_EQ(Visitors()->VisitorCount(), 3);
    CharacterView* tourist = Visitors()->Visitors().back()->GetCharacterView();
    EXPECT_EQ(tourist->GetGameObject().GetName(), CharacterFactory::k_tourist);
    tourist->OnTouched({1, 1});
    tourist->OnTouched({1, 1});
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Visitors()->VisitorCount(), 2);
}

// Bubbles show the mood's smileys over visitors whose bubble is free; a
// mood without smileys shows none.
TEST_F(VisitorTest, BubblesShowTheMoodOverAFreeVisitor)
{
    VisitorService& crowd = *Visitors();
    crowd.SpawnVisitors(1, "Elsewhere", 1);
    crowd.EnableBubbles();
    SpeechBubbleView* bubble = crowd.Visitors().front()->GetCharacterView()->GetSpeechBubbleView();
    ASSERT_NE(bubble, nullptr);
    Seconds(3.1f);
    EXPECT_TRUE(bubble->Showing());
    ASSERT_NE(bubble->SpeechIcon()->GetSprite(), nullptr);
    EXPECT_EQ(bubble->SpeechIcon()->GetSprite()->Name().substr(0, 4), "Nice");
    Seconds(3.1f);
    EXPECT_FALSE(bubble->Showing());

    crowd.Celebrate(1);
    EXPECT_EQ(crowd.CurrentMood(), VisitorService::k_moodExcited);
    Step(2);
    EXPECT_EQ(crowd.Visitors().front()->GetCharacterView()->FSMAnimator()->GetCurrentStateName(), "Celebrate");
    Seconds(1.1f);
    EXPECT_NE(crowd.Visitors().front()->GetCharacterView()->FSMAnimator()->GetCurrentStateName(), "Celebrate");

    // A bubble that shows is no candidate; once free it takes the new mood.
    crowd.SetMoodGrumpy();
    if (bubble->Showing())
    {
        const std::string shown = bubble->SpeechIcon()->GetSprite()->Name();
        crowd.ShowRandomBubble();
        EXPECT_EQ(bubble->SpeechIcon()->GetSprite()->Name(), shown);
    }
    for (int frame = 0; frame < 200 && bubble->Showing(); ++frame) Step();
    crowd.ShowRandomBubble();
    EXPECT_EQ(bubble->SpeechIcon()->GetSprite()->Name().substr(0, 3), "Bad");
}
