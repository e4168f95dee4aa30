#pragma once

#include "framework/core/Service.h"
#include "framework/data/JsonValue.h"
#include "overlay/social/AchievementModel.h"
#include "overlay/social/ProfileData.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AchievementDataLoader;
    class ConnectionService;
    class LoginService;
    class MetricsService;
    class ProfileService;
    class ServerDataService;

    using AchievementModelPtr = std::shared_ptr<AchievementModel>;
    using AchievementModels = std::vector<AchievementModelPtr>;

    // Turns the game's events into achievement progress. Every locked
    // achievement of the running game bound to a logged event counts it;
    // one that reaches its repetitions unlocks: a toast announces it, its
    // points go into "AP", the analytics hear of it, and the unlocked indexes
    // go into the player's cross-game data, where other games and friends see
    // them. The counts live in the per-game player data under "Achievements"
    // ({"I": [count by index]}).
    //
    // Neither record is written before a refresh has applied the stored
    // progress (or ClearAchievements ran): models that never saw it would
    // write zeros over the stored counts and a shorter unlocked list over the
    // stored one. What is counted before that is kept, merged with the
    // stored counts by taking the larger, and written once they are applied.
    // A refresh runs when the connection flow is first done, and again when
    // it is done online while no refresh has yet read the server's copy
    // online. A refresh applies the stored progress only once the
    // definitions have loaded; a cache that holds no copy of the server's
    // file yet (answered offline) is merged in but does not count as the
    // stored progress.
    //
    // Main thread only.
    class AchievementService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AchievementService, "DazudodarUvevoro.AchievementService")

        static constexpr const char* k_keyAchievements = "Achievements";
        static constexpr const char* k_keyIndexes = "I";
        static constexpr const char* k_defaultToastID = "ToastAchievement";

        // When a refresh started by the argument-less RefreshAchievements ends, also a failed one.
        Platform::Event<> OnAchievementsUpdated;
        // After a recording that unlocked achievements, with those achievements.
        Platform::Event<const AchievementModels&> OnAchievementsChanged;

        void OnCompleteInitialisation() override;
        void ServiceUpdate() override;
        void OnUnregister() override;

        // The popup id of the unlock toast; the game names its own when it registers its services.
        void SetToastID(std::string toastID) { m_toastID = std::move(toastID); }
        const std::string& GetToastID() const { return m_toastID; }

        // --- lookups; an empty game id is the running game ---
        AchievementModelPtr GetAchievement(int32_t index, const std::string& gameID = "") const;
        // The locked models of the running game bound to the event.
        AchievementModels GetAchievementsWithEvent(const std::string& eventID) const;
        AchievementModels GetAchievementsWithValue(const std::string& eventID, const std::string& value) const;
        // The shown models of every game, in the list's order.
        AchievementModels GetAchievements() const;
        AchievementModels GetUnlockedAchievements(const std::string& gameID = "") const;
        AchievementModels GetAchievementsForGame(const std::string& gameID = "") const;
        const AchievementModels& GetAllModels() const { return m_achievementModels; }
        int32_t GetAchievementProgress(int32_t index, const std::string& gameID = "") const;
        float GetAchievementProgressPercentage(int32_t index, const std::string& gameID = "") const;
        bool IsAchievementUnlocked(int32_t index, const std::string& gameID = "") const;
        std::string GetAchievementID(int32_t index) const;
        static std::string GetAchievementID(const std::string& gameID, int32_t index);

        // --- recording, for the running game's locked achievements of the event ---
        void LogEvent(const std::string& eventID, int32_t repetitions = 1);
        // Sets the value shown as progress, then counts where it reaches the threshold.
        void LogEventWithValue(const std::string& eventID, int32_t value, int32_t repetitions = 1);
        // Counts where the text value is the achievement's.
        void LogEventWithValue(const std::string& eventID, const std::string& value, int32_t repetitions = 1);
        // Sets the count.
        void LogEventWithProgress(const std::string& eventID, int32_t repetitions);

        // --- state ---
        // Applies the stored counts and the unlocked lists of the player's
        // profile (without toast, points or write-back), then runs the
        // callback, also when the stored progress could not be read.
        void RefreshAchievements(Platform::Action callback);
        // The same, then OnAchievementsUpdated.
        void RefreshAchievements();
        // A running-game model's count or value, unlocking when it reaches its goal.
        void SetAchievementRepetition(int32_t index, int32_t repetition);
        void SetAchievementIntValue(int32_t index, int32_t intValue);
        // Unlocks without points or toast; the unlocked list is written at the next update.
        void SetAchievementUnlocked(int32_t index, const std::string& gameID = "");
        // Locks and zeroes the running game's achievements and writes both records.
        void ClearAchievements();

        // The stored progress has been applied (or cleared); the records may be written.
        bool m_achievementsUpdated = false;
        bool IsAchievementsUpdated() const { return m_achievementsUpdated; }
        bool HasModels() const { return m_modelsBuilt; }

    private:
        void OnDefinitionsLoaded();
        void OnDefinitionsChanged();
        void OnConnectionEstablished();
        void BuildModels();
        const std::string& RunningGameID() const;
        AchievementModel* FindRunningModel(int32_t index) const;
        // The shared recording: the new counts of the candidates, in their order.
        void Record(const AchievementModels& candidates, const std::vector<int32_t>& counts);
        void PayUnlocks(const AchievementModels& unlocks);
        // Without the server's copy the record is merged in, and the records stay unwritten.
        void ApplyStoredProgress(const CoreFramework::Json::JsonDictionary& record, const ProfilePtr& profile, bool serverCopy);
        void ApplyStoredCount(int32_t index, int32_t stored, bool merge);
        void WriteProgressRecord();
        void WriteUnlockedList();
        void QueueToast(const AchievementModel& model) const;

        std::string m_toastID = k_defaultToastID;
        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        LoginService* m_loginService = nullptr;
        MetricsService* m_metricsService = nullptr;
        ProfileService* m_profileService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        AchievementDataLoader* m_achievementLoader = nullptr;

        AchievementModels m_achievementModels;
        // The running game's models by event, and by index.
        std::unordered_map<std::string, AchievementModels> m_modelsByEvent;
        std::unordered_map<int32_t, AchievementModel*> m_modelsByIndex;
        bool m_modelsBuilt = false;
        bool m_unlockAchievementsRequested = false;
        // A write held back until the stored progress is applied.
        bool m_progressWritePending = false;
        bool m_unlockedWritePending = false;
        bool m_refreshedOnline = false;
        bool m_connectionDone = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
