/*
 * Keeps the run-time state of the achievements: it counts logged events, unlocks, announces and
 * pays rewards, and keeps the stored records up to date. Models are built from the loader's
 * definitions and rebuilt when those change; events reach the running game's models through a
 * lookup by event id. Record is the path that shows toasts and pays, while the SetAchievement
 * methods change state silently and also serve to restore stored progress. Until a refresh has
 * applied the server's copy, or ClearAchievements has run, writes are held back as pending flags
 * so that they cannot overwrite saved progress.
 */
#include "overlay/social/AchievementService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/ToastAchievement.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        // Returns null for a service that is not registered, so the members filled from it are
        // optional and checked before use.
        template <class T>
        T* Find(ServiceSupplier* services)
        {
            return services && services->HasService<T>() ? services->GetService<T>() : nullptr;
        }
    }

    // --- lifecycle ---

    void AchievementService::OnCompleteInitialisation()
    {
        m_achievementsUpdated = false;
        ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // A game without achievement definitions has no loader for them: nothing counts then.
        auto* metadata = Find<MetadataService>(services);
        // A loader of another type fails the cast and counts as no loader.
        if (metadata && (metadata->HasLoader<AchievementData>() || MetadataService::HasDefaultLoader(Platform::TypeNameOf<AchievementData>())))
            m_achievementLoader = dynamic_cast<AchievementDataLoader*>(metadata->GetLoader<AchievementData>());
        m_bankService = Find<BankService>(services);
        m_popupService = Find<PopupService>(services);
        m_loginService = Find<LoginService>(services);
        m_metricsService = Find<MetricsService>(services);
        m_profileService = Find<ProfileService>(services);
        m_serverDataService = Find<ServerDataService>(services);
        m_connectionService = Find<ConnectionService>(services);

        if (m_achievementLoader)
        {
            // Callbacks may arrive after the service is unregistered; OnUnregister resets the
            // token, and an expired token makes them return before touching the service.
            std::weak_ptr<int> alive = m_alive;
            m_achievementLoader->OnDataLoaded.CallWhenTriggered([this, alive] {
                if (!alive.expired()) OnDefinitionsLoaded();
            });
        }
        if (m_connectionService)
        {
            m_connectionService->OnConnectionEstablished.Add(this, &AchievementService::OnConnectionEstablished);
            // The connection may have been settled before this service subscribed, so that case is
            // handled by a direct call.
            if (m_connectionService->IsDone()) OnConnectionEstablished();
        }
    }

    void AchievementService::OnUnregister()
    {
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &AchievementService::OnConnectionEstablished);
        if (m_achievementLoader) m_achievementLoader->OnDefinitionsChanged.Remove(this, &AchievementService::OnDefinitionsChanged);
        // Done along with clearing the pointers below, so that late callbacks stop before they use
        // a null service.
        m_alive.reset();
        m_bankService = nullptr;
        m_popupService = nullptr;
        m_loginService = nullptr;
        m_metricsService = nullptr;
        m_profileService = nullptr;
        m_serverDataService = nullptr;
        m_connectionService = nullptr;
        m_achievementLoader = nullptr;
    }

    void AchievementService::ServiceUpdate()
    {
        // Silent unlocks just raise this flag, so several of them between two updates cost one
        // write of the list.
        if (!m_unlockAchievementsRequested) return;
        m_unlockAchievementsRequested = false;
        WriteUnlockedList();
    }

    void AchievementService::OnConnectionEstablished()
    {
        // The first call refreshes even when offline. Later calls refresh if the service is online
        // and no refresh begun online has yet applied the server's copy.
        const bool online = m_connectionService && m_connectionService->IsOnline();
        const bool first = !m_connectionDone;
        m_connectionDone = true;
        // A start offline may have had nothing to read the stored progress
        // from; once online it can be read.
        if (first || (online && !m_refreshedOnline)) RefreshAchievements();
    }

    // --- models ---

    void AchievementService::OnDefinitionsLoaded()
    {
        // Changes are listened for after the first build; from then on each change rebuilds the
        // models.
        BuildModels();
        if (m_achievementLoader) m_achievementLoader->OnDefinitionsChanged.Add(this, &AchievementService::OnDefinitionsChanged);
    }

    void AchievementService::OnDefinitionsChanged() { BuildModels(); }

    void AchievementService::BuildModels()
    {
        if (!m_achievementLoader) return;
        // A later file replaces definitions; the models of their ids keep what they counted.
        std::unordered_map<std::string, AchievementModelPtr> existing;
        // Keyed by definition id, not by index or position, so an achievement that moves in the
        // list keeps its counts. A model whose definition has gone is dropped.
        for (const AchievementModelPtr& model : m_achievementModels) existing.emplace(model->Data().m_id, model);
        AchievementModels models;
        for (const std::shared_ptr<AchievementData>& definition : m_achievementLoader->GetAllItems())
        {
            auto found = existing.find(definition->m_id);
            AchievementModelPtr model = found != existing.end() ? found->second : std::make_shared<AchievementModel>();
            // Comes before the sort, because CompareTo reads the definition and the m_currentGame
            // flag set here.
            model->SetData(definition);
            // A new definition may ask for fewer repetitions: a count of 5 becomes 3 when the
            // maximum is now 3.
            if (model->m_currentRepetitions > definition->m_repetition) model->m_currentRepetitions = definition->m_repetition;
            models.push_back(std::move(model));
        }
        // Models of the same game and index compare as equal and stay in the loader's order.
        std::stable_sort(models.begin(), models.end(), [](const AchievementModelPtr& a, const AchievementModelPtr& b) { return *a < *b; });
        m_achievementModels = std::move(models);

        // Both lookups are rebuilt with the list. The index lookup holds raw pointers to models
        // owned by m_achievementModels, which would dangle once a model was dropped.
        m_modelsByEvent.clear();
        m_modelsByIndex.clear();
        for (const AchievementModelPtr& model : m_achievementModels)
        {
            if (!model->m_currentGame) continue;
            // emplace keeps the first model if two share an index.
            m_modelsByIndex.emplace(model->Data().m_index, model.get());
            if (!model->Data().m_event.empty()) m_modelsByEvent[model->Data().m_event].push_back(model);
        }
        m_modelsBuilt = true;
    }

    // The login service's id comes first and the build settings' id is the fallback. The empty
    // fallback string is static because a reference is returned.
    const std::string& AchievementService::RunningGameID() const
    {
        if (m_loginService && !m_loginService->GetGameID().empty()) return m_loginService->GetGameID();
        static const std::string k_none;
        const GameSettings* settings = GameSettings::Instance();
        return settings ? settings->m_gameID : k_none;
    }

    // Finds running-game models by index; null for an unknown index or before the models are
    // built.
    AchievementModel* AchievementService::FindRunningModel(int32_t index) const
    {
        auto found = m_modelsByIndex.find(index);
        return found == m_modelsByIndex.end() ? nullptr : found->second;
    }

    // --- lookups ---

    AchievementModelPtr AchievementService::GetAchievement(int32_t index, const std::string& gameID) const
    {
        // An empty game id stands for the running game, here and in the lookups built on this one.
        const std::string& game = gameID.empty() ? RunningGameID() : gameID;
        for (const AchievementModelPtr& model : m_achievementModels)
            if (model->Data().m_index == index && model->Data().m_gameID == game) return model;
        return nullptr;
    }

    // Gives the running game's models for the event that are still locked. The result is a
    // separate list, so a caller can unlock its models while walking through it.
    AchievementModels AchievementService::GetAchievementsWithEvent(const std::string& eventID) const
    {
        AchievementModels locked;
        auto found = m_modelsByEvent.find(eventID);
        if (found == m_modelsByEvent.end()) return locked;
        for (const AchievementModelPtr& model : found->second)
            if (!model->m_unlocked) locked.push_back(model);
        return locked;
    }

    // Narrows the locked models of the event to those whose string value equals the given one
    // exactly.
    AchievementModels AchievementService::GetAchievementsWithValue(const std::string& eventID, const std::string& value) const
    {
        AchievementModels matching;
        for (const AchievementModelPtr& model : GetAchievementsWithEvent(eventID))
            if (model->Data().m_valueString == value) matching.push_back(model);
        return matching;
    }

    // Covers all games, in the sorted order of the models, leaving out definitions not marked to
    // be shown.
    AchievementModels AchievementService::GetAchievements() const
    {
        AchievementModels shown;
        for (const AchievementModelPtr& model : m_achievementModels)
            if (model->Data().m_show) shown.push_back(model);
        return shown;
    }

    AchievementModels AchievementService::GetUnlockedAchievements(const std::string& gameID) const
    {
        AchievementModels unlocked;
        for (const AchievementModelPtr& model : GetAchievementsForGame(gameID))
            if (model->m_unlocked) unlocked.push_back(model);
        return unlocked;
    }

    // The result is ordered by index, because the list it is taken from is sorted that way within
    // a game.
    AchievementModels AchievementService::GetAchievementsForGame(const std::string& gameID) const
    {
        const std::string& game = gameID.empty() ? RunningGameID() : gameID;
        AchievementModels models;
        for (const AchievementModelPtr& model : m_achievementModels)
            if (model->Data().m_gameID == game) models.push_back(model);
        return models;
    }

    // Returns the count of events, not a share; 0 also stands for an unknown achievement.
    int32_t AchievementService::GetAchievementProgress(int32_t index, const std::string& gameID) const
    {
        AchievementModelPtr model = GetAchievement(index, gameID);
        return model ? model->m_currentRepetitions : 0;
    }

    float AchievementService::GetAchievementProgressPercentage(int32_t index, const std::string& gameID) const
    {
        AchievementModelPtr model = GetAchievement(index, gameID);
        return model ? model->GetProgressPercentage() : 0.0f;
    }

    bool AchievementService::IsAchievementUnlocked(int32_t index, const std::string& gameID) const
    {
        AchievementModelPtr model = GetAchievement(index, gameID);
        return model && model->m_unlocked;
    }

    // Uses the login service's game id without falling back on the build settings; with no login
    // service the id is just the number.
    std::string AchievementService::GetAchievementID(int32_t index) const
    {
        return GetAchievementID(m_loginService ? m_loginService->GetGameID() : std::string(), index);
    }

    // The index follows the game id without a separator: "abc" and 7 give "abc7".
    std::string AchievementService::GetAchievementID(const std::string& gameID, int32_t index) { return gameID + std::to_string(index); }

    // --- recording ---

    void AchievementService::LogEvent(const std::string& eventID, int32_t repetitions)
    {
        // The repetitions are added to what was counted before: 2 counted and 1 logged give 3.
        // Unlocked achievements are not among the candidates, so they are not announced or paid
        // again.
        AchievementModels candidates = GetAchievementsWithEvent(eventID);
        if (candidates.empty()) return;
        std::vector<int32_t> counts;
        counts.reserve(candidates.size());
        for (const AchievementModelPtr& model : candidates) counts.push_back(model->m_currentRepetitions + repetitions);
        Record(candidates, counts);
    }

    // Stores the value in every candidate, then counts the event for those whose threshold it
    // reaches. With a threshold of 100, a value of 60 counts nothing and 120 counts.
    void AchievementService::LogEventWithValue(const std::string& eventID, int32_t value, int32_t repetitions)
    {
        AchievementModels candidates = GetAchievementsWithEvent(eventID);
        if (candidates.empty()) return;
        // This may unlock a model, but it stays in candidates, which was collected beforehand;
        // otherwise it would miss its toast and reward in Record.
        for (const AchievementModelPtr& model : candidates) SetAchievementIntValue(model->Data().m_index, value);
        // A one-step achievement unlocked by the value above is announced and paid here.
        AchievementModels reached;
        std::vector<int32_t> counts;
        for (const AchievementModelPtr& model : candidates)
        {
            if (model->Data().m_valueInt > value) continue;
            reached.push_back(model);
            counts.push_back(model->m_currentRepetitions + repetitions);
        }
        Record(reached, counts);
        // The value changed even where nothing counted.
        if (reached.empty()) WriteProgressRecord();
    }

    void AchievementService::LogEventWithValue(const std::string& eventID, const std::string& value, int32_t repetitions)
    {
        AchievementModels candidates = GetAchievementsWithValue(eventID, value);
        if (candidates.empty()) return;
        std::vector<int32_t> counts;
        for (const AchievementModelPtr& model : candidates) counts.push_back(model->m_currentRepetitions + repetitions);
        Record(candidates, counts);
    }

    // Here the repetitions are the new total and replace the count, where LogEvent adds them.
    void AchievementService::LogEventWithProgress(const std::string& eventID, int32_t repetitions)
    {
        AchievementModels candidates = GetAchievementsWithEvent(eventID);
        if (candidates.empty()) return;
        Record(candidates, std::vector<int32_t>(candidates.size(), repetitions));
    }

    // Sets each candidate's count, where counts[i] belongs to candidates[i], so both lists must be
    // equally long. The whole batch is written and paid once at the end.
    void AchievementService::Record(const AchievementModels& candidates, const std::vector<int32_t>& counts)
    {
        AchievementModels unlocks;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            AchievementModel& model = *candidates[i];
            model.m_currentRepetitions = counts[i];
            // A count past the goal is cut to it: 2 counted and 3 logged for a goal of 4 give 5,
            // which is kept as 4 and unlocks.
            if (model.m_currentRepetitions < model.Data().m_repetition) continue;
            model.m_currentRepetitions = model.Data().m_repetition;
            model.m_unlocked = true;
            unlocks.push_back(candidates[i]);
            QueueToast(model);
        }
        if (!candidates.empty()) WriteProgressRecord();
        if (!unlocks.empty()) PayUnlocks(unlocks);
    }

    // Without a popup service, or with a popup of another type, the details are not shown; the
    // unlock is recorded and paid all the same.
    void AchievementService::QueueToast(const AchievementModel& model) const
    {
        if (!m_popupService) return;
        if (auto* toast = dynamic_cast<ToastAchievement*>(m_popupService->QueueToastPopup(m_toastID))) toast->Initialise(model.Data());
    }

    // Logs each reward separately but deposits them as one sum: rewards of 10, 0 and 25 give two
    // metrics events and one deposit of 35.
    void AchievementService::PayUnlocks(const AchievementModels& unlocks)
    {
        int32_t sum = 0;
        for (const AchievementModelPtr& model : unlocks)
        {
            const AchievementData& data = model->Data();
            if (data.m_rewardAmount <= 0) continue;
            sum += data.m_rewardAmount;
            if (m_metricsService) m_metricsService->LogSourceAPEvent(data.m_rewardAmount, MetricsIdentifiers::k_valueAchievement, data.m_id);
        }
        if (sum > 0 && m_bankService) m_bankService->Deposit(OverlayBankIdentifiers::k_currencyAP, sum);
        WriteUnlockedList();
        // Passes on all the unlocks, those without a reward included, after the deposit and the
        // write request have been made.
        OnAchievementsChanged.Invoke(unlocks);
    }

    // --- state ---

    void AchievementService::SetAchievementRepetition(int32_t index, int32_t repetition)
    {
        // Works on the running game and shows no toast and pays nothing. A count below the goal
        // leaves m_unlocked as it was.
        AchievementModel* model = FindRunningModel(index);
        if (!model) return;
        model->m_currentRepetitions = repetition;
        if (repetition < model->Data().m_repetition) return;
        model->m_currentRepetitions = model->Data().m_repetition;
        SetAchievementUnlocked(index, model->Data().m_gameID);
    }

    // Keeps the last value for the progress display and unlocks a one-step achievement silently
    // once its threshold is reached; unlocked ones keep their value.
    void AchievementService::SetAchievementIntValue(int32_t index, int32_t intValue)
    {
        AchievementModel* model = FindRunningModel(index);
        if (!model || model->m_unlocked) return;
        model->m_currentValue = intValue;
        const AchievementData& data = model->Data();
        // With several repetitions a single value cannot complete the achievement; there the
        // events are counted by LogEventWithValue.
        if (data.m_repetition != 1 || intValue < data.m_valueInt) return;
        model->m_currentValue = data.m_valueInt;
        SetAchievementUnlocked(index, data.m_gameID);
    }

    // Unlocks without toast, reward or event, for any game whose models are loaded. The count is
    // set to the goal so that it agrees with the unlocked state.
    void AchievementService::SetAchievementUnlocked(int32_t index, const std::string& gameID)
    {
        AchievementModelPtr model = GetAchievement(index, gameID);
        if (!model) return;
        model->m_unlocked = true;
        model->m_currentRepetitions = model->Data().m_repetition;
        // The write is left to the next ServiceUpdate, which also lets ApplyStoredProgress
        // withdraw it for unlocks it has merely restored.
        m_unlockAchievementsRequested = true;
    }

    // Resets the running game's models and writes the empty state out at once; models of other
    // games are left alone.
    void AchievementService::ClearAchievements()
    {
        for (const AchievementModelPtr& model : m_achievementModels)
        {
            if (!model->m_currentGame) continue;
            model->m_unlocked = false;
            model->m_currentRepetitions = 0;
            model->m_currentValue = 0;
        }
        // Has to precede the two writes, which would otherwise be kept as pending. It also makes a
        // later refresh take the stored counts as they are.
        m_achievementsUpdated = true;
        m_unlockAchievementsRequested = false;
        WriteUnlockedList();
        WriteProgressRecord();
    }

    // Raises OnAchievementsUpdated at the end of the refresh, also when the record could not be
    // read or the services are absent.
    void AchievementService::RefreshAchievements()
    {
        std::weak_ptr<int> alive = m_alive;
        RefreshAchievements([this, alive] {
            if (!alive.expired()) OnAchievementsUpdated.Invoke();
        });
    }

    // Runs in steps that each wait for the one before: the account profile, the stored record, the
    // definitions, then applying both. The callback is dropped if the service is unregistered
    // meanwhile.
    void AchievementService::RefreshAchievements(Platform::Action callback)
    {
        if (!m_profileService || !m_serverDataService)
        {
            if (callback) callback();
            return;
        }
        // Taken at the start, so a refresh begun offline does not count as an online one even if
        // the connection comes up before the answer.
        const bool online = m_connectionService && m_connectionService->IsOnline();
        std::weak_ptr<int> alive = m_alive;
        m_profileService->RetrieveAccountInfo([this, alive, callback, online](const ProfilePtr& profile) {
            if (alive.expired() || !m_serverDataService) return;
            m_serverDataService->RetrievePlayerUserData(
                k_keyAchievements,
                [this, alive, callback, online, profile](const JsonDictionary* record) {
                    if (alive.expired() || !m_serverDataService) return;
                    // The answer lives only for the call; the definitions may come later.
                    auto stored = std::make_shared<JsonDictionary>(record ? *record : JsonDictionary());
                    // Offline, the store answers from a cache that may hold no copy of the server's file yet.
                    const bool serverCopy = !m_serverDataService->UserContainer().m_fetchBeforeUpload;
                    // Captures everything by value, since it may run long after the enclosing
                    // calls have returned.
                    auto apply = [this, alive, callback, online, profile, stored, serverCopy] {
                        if (alive.expired()) return;
                        ApplyStoredProgress(*stored, profile, serverCopy);
                        if (online && serverCopy) m_refreshedOnline = true;
                        if (callback) callback();
                    };
                    // Counts are applied to models, and without models each count would be
                    // dropped. With no loader there is nothing to wait for, and the callback still
                    // comes.
                    if (m_achievementLoader) m_achievementLoader->OnDataLoaded.CallWhenTriggered(apply);
                    else apply();
                },
                [alive, callback] {
                    // After a failed read m_refreshedOnline is not set, so the next connection
                    // event while online can try again, and pending writes keep waiting.
                    if (!alive.expired() && callback) callback();
                });
        });
    }

    // Restores the counts first and the profile's unlocks second, so that an unlocked achievement
    // ends with its full count even if the stored count is lower.
    void AchievementService::ApplyStoredProgress(const JsonDictionary& record, const ProfilePtr& profile, bool serverCopy)
    {
        // Counts made before the stored ones arrived are kept where they are larger.
        const bool merge = !m_achievementsUpdated;
        try
        {
            if (const JsonValue* list = record.Find(k_keyIndexes))
            {
                const std::vector<int32_t> counts = JsonWrapper::AsList<int32_t>(*list);
                // The position in the list is the achievement's index: [0, 4, 2] gives index 1 a
                // count of 4. Indexes without a model are skipped.
                for (size_t i = 0; i < counts.size(); ++i) ApplyStoredCount(static_cast<int32_t>(i), counts[i], merge);
            }
            else
            {
                // The form of older saves: {index: count}.
                for (const auto& [key, value] : record)
                    if (std::optional<int32_t> index = JsonWrapper::ParseInt32(key)) ApplyStoredCount(*index, JsonWrapper::AsInt(value), merge);
            }
        }
        catch (const JsonException& e)
        {
            // Counts applied before the error stay, and the profile's unlocks below are still
            // restored.
            Platform::Log::Error(std::string("The stored achievement progress cannot be read: ") + e.what());
        }
        if (profile)
            for (const GameDetailData& game : profile->GetGamesDetail())
                for (int32_t index : game.m_achievementsUnlocked) SetAchievementUnlocked(index, game.m_gameID);

        // What a refresh restores is never written back; only what was counted before it.
        m_unlockAchievementsRequested = false;
        // Without the server's copy the flag stays false, so writes go on waiting and the next
        // refresh merges again.
        if (!serverCopy) return;
        // Set before the writes, as both of them return early while it is false.
        m_achievementsUpdated = true;
        if (m_progressWritePending) WriteProgressRecord();
        if (m_unlockedWritePending) WriteUnlockedList();
    }

    // When merging, the larger count wins: 3 stored and 5 counted give 5. Otherwise the stored 3
    // replaces the 5.
    void AchievementService::ApplyStoredCount(int32_t index, int32_t stored, bool merge)
    {
        AchievementModel* model = FindRunningModel(index);
        if (!model) return;
        SetAchievementRepetition(index, merge ? std::max(stored, model->m_currentRepetitions) : stored);
    }

    // --- records ---

    void AchievementService::WriteProgressRecord()
    {
        // The record is written as a whole, so sending it before the stored counts are merged in
        // would replace them with this session's few.
        if (!m_achievementsUpdated)
        {
            m_progressWritePending = true;
            return;
        }
        m_progressWritePending = false;
        if (!m_serverDataService) return;
        // One slot per index up to the highest; a gap in the indexes holds 0.
        int32_t highest = -1;
        for (const auto& [index, model] : m_modelsByIndex) highest = std::max(highest, index);
        // Indexes 0, 1 and 3 with counts 2, 5 and 1 give [2, 5, 0, 1]. Without models the highest
        // index stays -1 and the list is empty.
        JsonArray counts(static_cast<size_t>(highest + 1), JsonValue(0));
        for (const auto& [index, model] : m_modelsByIndex) counts[static_cast<size_t>(index)] = JsonValue(model->m_currentRepetitions);
        JsonDictionary record = JsonWrapper::CreateJsonDictionary();
        record.Set(k_keyIndexes, std::move(counts));
        m_serverDataService->UpdateUserData(k_keyAchievements, std::move(record));
    }

    // Writes the full list of the running game's unlocked indexes, stored under its game id. As
    // with the counts, it waits until the saved state has been applied.
    void AchievementService::WriteUnlockedList()
    {
        if (!m_achievementsUpdated)
        {
            m_unlockedWritePending = true;
            return;
        }
        m_unlockedWritePending = false;
        if (!m_serverDataService) return;
        GameDetailData record;
        record.m_gameID = RunningGameID();
        for (const AchievementModelPtr& model : m_achievementModels)
            if (model->m_currentGame && model->m_unlocked) record.m_achievementsUnlocked.push_back(model->Data().m_index);
        std::sort(record.m_achievementsUnlocked.begin(), record.m_achievementsUnlocked.end());
        JsonValue value = record.Serialize();
        JsonDictionary* object = value.TryObject();
        // The object is moved out of the serialised value; if that value is not an object, an
        // empty one is sent.
        m_serverDataService->UpdateGlobalData(record.m_gameID, object ? std::move(*object) : JsonDictionary());
    }
}
