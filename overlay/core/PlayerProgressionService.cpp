/*
 * Keeps the player's progression in memory between a read from the server data store and the later
 * writes back to it. When the connection service calls back, the record is requested, and its
 * arrival fills the fields, grants start currencies to a player not yet initialised and releases
 * the waiting listeners. Setters change fields and raise a save flag, which the service update
 * turns into one write of the whole record. Start currencies have to be added before the record
 * arrives, because the grant is made while it is handled.
 */
#include "overlay/core/PlayerProgressionService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonWrapper;

    PlayerProgressionService::PlayerProgressionService() = default;
    PlayerProgressionService::~PlayerProgressionService() = default;

    void PlayerProgressionService::OnCompleteInitialisation()
    {
        // Each service is optional: its pointer stays null when it is not registered, so code that
        // uses one tests it first.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (!services) return;
        if (services->HasService<CoreFramework::BankService>()) m_bankService = services->GetService<CoreFramework::BankService>();
        if (services->HasService<MetricsService>()) m_metricsService = services->GetService<MetricsService>();
        if (services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        if (services->HasService<AttributionService>()) m_attributionService = services->GetService<AttributionService>();
        if (services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        // The read starts only through this callback; without a connection service nothing here
        // loads the record, and saves stay held.
        if (m_connectionService)
        {
            // The callback captures a plain this and may run after the service has gone, so it
            // checks this weak token before touching any member.
            std::weak_ptr<int> alive = m_alive;
            m_connectionService->CallWhenConnected([this, alive] {
                if (!alive.expired()) RetrieveProgress();
            });
        }
    }

    // Dropping the only owning token expires the weak copies, so connection and record callbacks
    // still under way do nothing after this.
    void PlayerProgressionService::OnUnregister() { m_alive.reset(); }

    void PlayerProgressionService::ServiceUpdate()
    {
        // Until the record has been read, a write would replace the stored
        // record with the defaults in memory.
        if (!m_requestSave || !m_loaded) return;
        // The flag falls before the write: several changes since the last update go out as one
        // write, and a request raised while writing is kept for the next update.
        m_requestSave = false;
        UpdateProgress();
    }

    void PlayerProgressionService::CallWhenLoaded(Platform::Action callback)
    {
        // Once loaded, the callback runs inside this call. Before that it is queued, and after a
        // failed read it goes on waiting for a read that succeeds.
        if (m_loaded)
        {
            if (callback) callback();
            return;
        }
        OnLoaded.Add(std::move(callback));
    }

    void PlayerProgressionService::SetTutorialCompleted()
    {
        // The guard keeps the two events to one logging per completion; after ResetTutorial the
        // next completion logs them again.
        if (m_tutorialDone) return;
        if (m_attributionService) m_attributionService->LogCompleteTutorialEvent();
        if (m_metricsService) m_metricsService->LogEvent(MetricsIdentifiers::k_eventTutorialDone);
        m_tutorialDone = true;
        RequestSave();
    }

    void PlayerProgressionService::ResetTutorial()
    {
        if (!m_tutorialDone) return;
        m_tutorialDone = false;
        RequestSave();
    }

    void PlayerProgressionService::SetGameRated()
    {
        if (m_gameRated) return;
        m_gameRated = true;
        RequestSave();
    }

    void PlayerProgressionService::AddStartCurrency(const std::string& currencyID, int amount)
    {
        if (m_initialisedPlayer) return;
        // A currency added twice keeps its place and takes the newer amount: 100 and then 50 for
        // the same ID grants 50, not 150.
        auto it = std::find_if(m_startCurrencies.begin(), m_startCurrencies.end(), [&](const auto& entry) { return entry.first == currencyID; });
        if (it != m_startCurrencies.end()) it->second = amount;
        else m_startCurrencies.emplace_back(currencyID, amount);
    }

    void PlayerProgressionService::InitialisePlayer()
    {
        // The flag is stored with the record, so a player whose record already has it set gets no
        // second deposit in a later run.
        if (m_initialisedPlayer) return;
        if (m_bankService)
        {
            for (const auto& [currencyID, amount] : m_startCurrencies) m_bankService->Deposit(currencyID, amount);
        }
        m_initialisedPlayer = true;
        RequestSave();
    }

    void PlayerProgressionService::AddClaimedReward(int claimedReward)
    {
        if (std::find(m_claimedRewardsInt.begin(), m_claimedRewardsInt.end(), claimedReward) == m_claimedRewardsInt.end())
            m_claimedRewardsInt.push_back(claimedReward);
        RequestSave();
    }

    void PlayerProgressionService::AddClaimedReward(const std::string& claimedReward)
    {
        if (std::find(m_claimedRewards.begin(), m_claimedRewards.end(), claimedReward) == m_claimedRewards.end())
            m_claimedRewards.push_back(claimedReward);
        RequestSave();
    }

    PlayerProgressionService::Dictionary PlayerProgressionService::Serialize() const
    {
        Dictionary data = SerializeInternal();
        data.Set(k_keyInitialised, m_initialisedPlayer);
        data.Set(k_keyTutorial, m_tutorialDone);
        data.Set(k_keyRated, m_gameRated);
        // Zero referrals and empty lists are left out, so a fresh player's record holds the three
        // flags and the game's own keys.
        if (m_referred > 0) data.Set(k_keyReferred, m_referred);
        if (!m_claimedRewards.empty()) data.Set(k_keyLinkRewards, JsonWrapper::SerializeListOfTypes(m_claimedRewards));
        if (!m_claimedRewardsInt.empty()) data.Set(k_keyLinkRewardsInt, JsonWrapper::SerializeListOfTypes(m_claimedRewardsInt));
        return data;
    }

    void PlayerProgressionService::Deserialize(const Dictionary& jsonData)
    {
        m_initialisedPlayer = JsonWrapper::AsBool(JsonWrapper::GetValueOrDefault(jsonData, k_keyInitialised, false));
        m_tutorialDone = JsonWrapper::AsBool(JsonWrapper::GetValueOrDefault(jsonData, k_keyTutorial, false));
        m_gameRated = JsonWrapper::AsBool(JsonWrapper::GetValueOrDefault(jsonData, k_keyRated, false));
        m_referred = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(jsonData, k_keyReferred, int64_t{0}));
        // A missing list key leaves the list in memory untouched, whereas a missing flag or count
        // above falls back to false or 0.
        if (jsonData.ContainsKey(k_keyLinkRewards)) m_claimedRewards = JsonWrapper::AsList<std::string>(jsonData.Get(k_keyLinkRewards));
        if (jsonData.ContainsKey(k_keyLinkRewardsInt)) m_claimedRewardsInt = JsonWrapper::AsList<int32_t>(jsonData.Get(k_keyLinkRewardsInt));
        DeserializeInternal(jsonData);
        // Porting comes last, so its steps can rely on the base's and the game's fields being
        // filled and can correct them.
        PortProgressInternal(jsonData);
    }

    void PlayerProgressionService::Clear()
    {
        m_referred = 0;
        m_initialisedPlayer = false;
        m_tutorialDone = false;
        m_gameRated = false;
        m_claimedRewards.clear();
        m_claimedRewardsInt.clear();
        // A pending save is dropped too, so the cleared values are not written unless something
        // requests a save afterwards. The loaded state and the start currencies are kept.
        m_requestSave = false;
        ClearInternal();
    }

    void PlayerProgressionService::PortProgressInternal(const Dictionary&) {}

    void PlayerProgressionService::RetrieveProgress()
    {
        if (!m_serverDataService)
        {
            // Having no store counts as a failed read, so the service still reports itself
            // connected and the game is not left waiting.
            OnRecordReadFailed();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerUserData(
            k_keyProgression,
            [this, alive](const Dictionary* record) {
                if (!alive.expired()) OnRecordRead(record);
            },
            [this, alive] {
                if (!alive.expired()) OnRecordReadFailed();
            });
    }

    void PlayerProgressionService::UpdateProgress()
    {
        // The loaded check sits in ServiceUpdate, not here: a direct caller must make sure the
        // record has been read first.
        if (m_serverDataService) m_serverDataService->UpdateUserData(k_keyProgression, Serialize());
    }

    void PlayerProgressionService::SetNewPlayerRecord(std::optional<Dictionary> record) { s_newPlayerRecord = std::move(record); }

    void PlayerProgressionService::OnRecordRead(const Dictionary* record)
    {
        // A player without a record yet, for whom one was given.
        std::optional<Dictionary> given;
        // An empty stored record counts as none. The swap also empties the static slot, so the
        // given record serves one player only.
        if ((!record || record->Count() == 0) && s_newPlayerRecord) given.swap(s_newPlayerRecord);
        else if (s_newPlayerRecord)
        {
            Platform::Log::Warning("The player has a progression record already: the record given for a new player is not used");
            s_newPlayerRecord.reset();
        }
        try
        {
            // A record that is no object is as good as none.
            Deserialize(given ? *given : record ? *record : Dictionary());
        }
        catch (const Json::JsonException& e)
        {
            // An unreadable record takes the failure path before the loaded flag is set, so a
            // first read that ends here leaves the stored record unwritten.
            Platform::Log::Error(std::string("Cannot read the progression record: ") + e.what());
            return OnRecordReadFailed();
        }
        if (given)
        {
            Platform::Log::Info("A new player's progression record was given: it is the player's now");
            m_requestSave = true;
        }
        // Needs the flag that Deserialize has just read, and comes before the listeners so that
        // they find the start currencies already deposited.
        InitialisePlayer();
        // Set before the listeners run, so one that calls CallWhenLoaded again is answered at once
        // instead of being queued.
        m_loaded = true;
        m_readFailed = false;
        // The listeners are taken out of the event before the calls, so none is called again by a
        // later read.
        auto listeners = OnLoaded.TakeAll();
        for (auto& listener : listeners) listener();
        // Reported last, after the loaded listeners have run.
        OnConnected();
    }

    void PlayerProgressionService::OnRecordReadFailed()
    {
        // The stored record stays as it is: nothing is granted and nothing
        // written until a later start reads it.
        m_readFailed = true;
        Platform::Log::Warning("The progression record could not be read");
        OnConnected();
    }
}
