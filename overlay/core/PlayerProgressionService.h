#pragma once

#include "framework/data/JsonValue.h"
#include "overlay/core/ConnectedService.h"
#include "platform/core/Event.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class AttributionService;
    class ConnectionService;
    class MetricsService;
    class ServerDataService;

    // The player's progression record, "Progression" in the per-game user
    // data: the framework's facts about the player (initialised, tutorial
    // done, rated, referrals, claimed reward links) and the start currencies
    // of a new player. The game's progress service derives from it and fills
    // the rest of the same record.
    //
    // The record is read once the connection flow is done. Until it has been
    // read successfully, save requests are held: a record written from the
    // values in memory would replace the stored one. A failed read leaves the
    // service not loaded (and the held writes held), reports it connected so
    // the game goes on, and grants no start currencies.
    //
    // Main thread only.
    class PlayerProgressionService : public ConnectedService
    {
    public:
        PLATFORM_TYPE(PlayerProgressionService, "DazudodarUvevoro.PlayerProgressionService")

        using Dictionary = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyProgression = "Progression";
        static constexpr const char* k_keyInitialised = "Init";
        static constexpr const char* k_keyRated = "Rated";
        static constexpr const char* k_keyTutorial = "TutoDone";
        static constexpr const char* k_keyReferred = "RF";
        static constexpr const char* k_keyLinkRewards = "LinkRewards";
        static constexpr const char* k_keyLinkRewardsInt = "LRI";

        // Fires once when the record has been read successfully; then cleared.
        Platform::Event<> OnLoaded;

        // Referrals credited to the player; the game adds to it directly.
        int m_referred = 0;

        // A record for a player who has none yet (a new account): read in
        // place of the empty one and saved at once, so that the first save
        // writes it wherever the record is kept. Used once; none by default.
        static void SetNewPlayerRecord(std::optional<Dictionary> record);

        PlayerProgressionService();
        ~PlayerProgressionService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<PlayerProgressionService>(); }

        bool InitialisedPlayer() const { return m_initialisedPlayer; }
        bool TutorialDone() const { return m_tutorialDone; }
        bool Rated() const { return m_gameRated; }
        const std::vector<std::string>& ClaimedRewards() const { return m_claimedRewards; }
        const std::vector<int>& ClaimedRewardsInt() const { return m_claimedRewardsInt; }
        bool IsLoaded() const { return m_loaded; }
        // The last read of the record failed (and none succeeded since).
        bool IsReadFailed() const { return m_readFailed; }
        // A write is wanted; held while the record is not read.
        bool IsSaveRequested() const { return m_requestSave; }
        // In the order they were first added, which is the order of the grant.
        const std::vector<std::pair<std::string, int>>& StartCurrencies() const { return m_startCurrencies; }

        void RequestSave() { m_requestSave = true; }
        void CallWhenLoaded(Platform::Action callback);
        void SetTutorialCompleted();
        void ResetTutorial();
        void SetGameRated();
        void AddStartCurrency(const std::string& currencyID, int amount);
        void InitialisePlayer();
        void AddClaimedReward(int claimedReward);
        void AddClaimedReward(const std::string& claimedReward);

        Dictionary Serialize() const;
        void Deserialize(const Dictionary& jsonData);
        // Resets the base's state without saving, then the game's.
        void Clear();
        // Reads the record from the server data store.
        virtual void RetrieveProgress();
        // Writes the record to the server data store.
        void UpdateProgress();

    protected:
        // The game's part of the record, in a new object the base adds its keys to.
        virtual Dictionary SerializeInternal() const = 0;
        // Reads the game's keys from the whole record.
        virtual void DeserializeInternal(const Dictionary& jsonData) = 0;
        virtual void ClearInternal() = 0;
        // Brings a record of an older version up to date, one step at a time.
        virtual void PortProgressInternal(const Dictionary& jsonData);

        // The answers of RetrieveProgress: the stored record (null for none) or a failure.
        void OnRecordRead(const Dictionary* record);
        void OnRecordReadFailed();

        CoreFramework::BankService* m_bankService = nullptr;
        MetricsService* m_metricsService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        AttributionService* m_attributionService = nullptr;

    private:

        bool m_requestSave = false;
        bool m_loaded = false;
        bool m_readFailed = false;
        std::vector<std::pair<std::string, int>> m_startCurrencies;
        bool m_initialisedPlayer = false;
        bool m_tutorialDone = false;
        bool m_gameRated = false;
        std::vector<std::string> m_claimedRewards;
        std::vector<int> m_claimedRewardsInt;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
        static inline std::optional<Dictionary> s_newPlayerRecord;
    };
}
