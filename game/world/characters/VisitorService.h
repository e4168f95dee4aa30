#pragma once

#include "framework/core/Service.h"
#include "framework/util/RangeFloat.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
}

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class CharacterFactory;
    class EnvironmentView;
    class GameSettingsService;
    class VisitorController;

    // The crowd of one scene, a service of the scene's director: it spawns
    // the visitors at the visitor cells of the environment (every third
    // waits before its first walk), drops a pickup from a random visitor at
    // random intervals, shows a mood smiley over a visitor every 3 to 6 s,
    // makes the crowd celebrate, and spawns the tourist and the beekeepers.
    // With no visitor nothing drops and no bubble shows.
    //
    // A pickup's id comes from the downloaded drop odds: one without a
    // template is logged and dropped nothing.
    class VisitorService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(VisitorService, "Murro.VisitorService")

        static constexpr const char* k_moodHappy = "Nice";
        static constexpr const char* k_moodGrumpy = "Bad";
        static constexpr const char* k_moodExcited = "Cool";
        static constexpr const char* k_moodEmbarrassed = "Breed";
        static constexpr const char* k_smileyFolder = "Images/Smileys";
        static constexpr const char* k_collectablePath = "Prefabs/Collectables/{0}";
        // Where on the screen a pickup may drop, as shares of its size: clear
        // of the bottom bar, of the top panel and the banners under it, and
        // of the side edges.
        static constexpr float k_openBottom = 0.14f;
        static constexpr float k_openTop = 0.62f;
        static constexpr float k_openMargin = 0.06f;
        // Whether a world position shows in that open part of the screen (true without a camera).
        static bool IsInOpenScreen(Platform::Vector3 position);
        // The position, or the nearest one in that open part when it lies outside.
        static Platform::Vector3 IntoOpenScreen(Platform::Vector3 position);

        // The player tapped the tourist.
        static inline Platform::Event<> OnTouristFound;
        // The scene or enclosure whose crowd has the tourist; empty: none.
        static inline std::string s_touristEnclosureID;
        static void ResetStatics();

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        void Initialise(EnvironmentView* environmentView, Platform::GameObject* visitorsParent);
        void SpawnVisitors(int amount, const std::string& enclosureID, float scale);
        void SpawnBeekeeper(Platform::Vector3 hivePosition);
        void SpawnTourist(float scale);
        void Celebrate(float seconds);
        void SetMoodHappy() { m_currentMood = k_moodHappy; }
        void SetMoodGrumpy() { m_currentMood = k_moodGrumpy; }
        void SetMoodExcited() { m_currentMood = k_moodExcited; }
        void SetMoodEmbarrassed() { m_currentMood = k_moodEmbarrassed; }
        void EnableBubbles() { m_speechBubbleEnabled = true; }
        void EnableCollectables() { m_collectableEnabled = true; }
        void DisableCollectables() { m_collectableEnabled = false; }
        // Multiplies the pickup delay and draws the next one now.
        void SetTimeModifier(float timeModifier);
        void ShowRandomBubble();

        int VisitorCount() const;
        const std::vector<std::shared_ptr<VisitorController>>& Visitors() const { return m_visitors; }
        const std::string& CurrentMood() const { return m_currentMood; }
        bool BubblesEnabled() const { return m_speechBubbleEnabled; }
        float CollectableTimer() const { return m_collectableTimer; }
        float BubbleTimer() const { return m_bubbleTimer; }
        // Pickups dropped so far (tests, the log).
        int DroppedCount() const { return m_dropped; }

        CoreFramework::RangeFloat k_bubbleTimer{3.0f, 6.0f};

    private:
        void ScheduleCollectable();
        void SpawnCollectable();
        void Track(const std::shared_ptr<VisitorController>& visitor);
        void Prune();

        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CharacterFactory* m_characterFactory = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        std::vector<std::shared_ptr<VisitorController>> m_visitors;
        Platform::Handle<EnvironmentView> m_environmentView;
        Platform::Handle<Platform::GameObject> m_visitorParent;
        Platform::RoutineHandle m_routine;
        float m_timeModifier = 1;
        float m_collectableTimer = 0;
        bool m_collectableEnabled = false;
        std::string m_currentMood = k_moodHappy;
        float m_bubbleTimer = 3;
        bool m_speechBubbleEnabled = false;
        std::map<std::string, std::vector<std::shared_ptr<Platform::Sprite>>> m_smileyDictionary;
        int m_dropped = 0;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
