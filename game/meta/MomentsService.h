#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "framework/util/OrderedDictionary.h"
#include "framework/util/RangeFloat.h"
#include "platform/core/DateTime.h"
#include "platform/core/Time.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class BankService;
    class PopupService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AchievementService;
    class AudioService;
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class CategoryService;
    class GameSettingsService;
    class RequestsService;
    class TutorialService;

    // One kind of park moment: its weight in the draw and the cooldown after
    // it last happened (or its request ended), on the device's clock.
    struct MomentModel
    {
        MomentModel(float weight, double seconds) : m_weight(weight), m_timer(Platform::TimeSpan::FromSeconds(seconds)) {}

        bool CanTrigger() const { return !(m_lastTriggered + m_timer > Platform::Time::Now()); }

        float m_weight = 0.0f;
        Platform::TimeSpan m_timer;
        Platform::DateTime m_lastTriggered = Platform::DateTime::MinValue();
    };

    // Small random events of a finished park, drawn on a repeating timer: a
    // buyer for some animals, a tourist hiding among the visitors of another
    // enclosure, an animal escaped into another enclosure, or the babies of
    // one enclosure scattered over others. Each opens its request bubble;
    // the hidden characters are handed to the enclosure scene and the
    // visitors through their static fields, and a find closes the request
    // and pays a hide-and-seek reward in a popup. Nothing is saved: the
    // moments are forgotten with the run.
    //
    // Main thread only; the timer runs on the global director.
    class MomentsService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(MomentsService, "Murro.MomentsService")

        static constexpr const char* k_momentSell = "SellGenuine";
        static constexpr const char* k_momentTourist = "Tourist";
        static constexpr const char* k_momentEscape = "Escape";
        static constexpr const char* k_momentBabies = "Babies";
        static constexpr const char* k_enclosureScene = "Enclosure";
        static constexpr const char* k_achievementTourist = "Tourist";

        MomentsService();

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The cooldown of a moment starts again when its request ends.
        void OnRequestRemoved(const std::string& requestID);
        void OnSceneChanged(const std::string& sceneName);

        // The timer's step: draws and starts one moment, then waits again.
        void TriggerMoment();
        // The moment the next draw starts: empty before the tutorial's end or when none is ready.
        std::string GetNextMomentID() const;
        // Starts the moment; false when it cannot start now.
        bool Trigger(const std::string& momentID);

        // The enclosures a character can hide in: inhabited land enclosures,
        // without the one on screen.
        std::vector<std::string> GetCandidateEnclosures() const;
        // A draw of the hide-and-seek rewards, all but premium scaled by the
        // park's inhabited land enclosures.
        CoreFramework::CurrencyItem GetHideAndSeekReward() const;

        const std::map<std::string, MomentModel>& Moments() const { return m_globalMoments; }
        std::map<std::string, MomentModel>& Moments() { return m_globalMoments; }

    private:
        bool TriggerRequestGenuine();
        bool TriggerTourist();
        bool TriggerEscape();
        bool TriggerBabies();
        void ScheduleMoment(const CoreFramework::RangeFloat& range);
        void OnTouristFound();
        void OnEscapedTapped();
        void OnEscapedBabyTapped(const std::string& enclosureID, const std::string& babyID);
        void UnsubscribeFinds();
        // Queues the find's popup; the reward flies to the bank when it closes.
        void ShowFound(const std::string& popupID, const std::string& bodyKey, const std::string& eventID);

        std::map<std::string, MomentModel> m_globalMoments;
        // The hide-and-seek rewards: each currency's weight in the draw and its amount.
        CoreFramework::OrderedDictionary<std::string, float> m_hideSeekWeights;
        std::map<std::string, int32_t> m_hideSeekAmounts;
        std::string m_activeScene;
        Platform::RoutineHandle m_timer;
        bool m_timerRunning = false;

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        DazudodarUvevoro::AchievementService* m_achievementService = nullptr;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        RequestsService* m_requestsService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
