#pragma once

#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/ConnectedService.h"
#include "overlay/core/EnergyModel.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class ServerDataService;

    // The player's energy generators by id, kept as the record "Energies" of
    // the per-game user data ({id: generator value}), and their collection
    // into the bank.
    //
    // The record is read once the connection flow is done; then the service
    // reports itself connected, so code that waits on it finds the
    // generators. Until the read, writes are held, since a record written
    // then would replace the stored one; a generator created before the read
    // is kept unless the record holds one of the same id, which wins. A
    // failed read reports the service connected too but keeps the writes
    // held for the whole run.
    //
    // Changes made on a model itself (rate, capacity, cash-in) are written
    // only with a RequestSave.
    //
    // Main thread only.
    class EnergyService : public ConnectedService
    {
    public:
        PLATFORM_TYPE(EnergyService, "DazudodarUvevoro.EnergyService")

        using Dictionary = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyEnergies = "Energies";

        Platform::Event<> OnCollected;
        Platform::Event<> OnCleared;

        EnergyService();
        ~EnergyService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // Adds the model unless the id is taken; answers the model held under the id.
        std::shared_ptr<EnergyModel> CreateEnergy(const std::string& energyID, std::shared_ptr<EnergyModel> model);
        std::shared_ptr<EnergyModel> GetEnergy(const std::string& energyID) const;
        void RemoveEnergy(const std::string& energyID);
        void Clear();
        // Deposits the generator's total in its currency and resets it; 0 for an unknown id.
        int32_t CollectEnergy(const std::string& energyID);
        void RequestSave() { m_requestSave = true; }

        // Reads the stored record; done once the connection flow is done.
        void RetrieveEnergies();
        // Writes the record now.
        void UpdateProgress();
        Dictionary Serialize() const;
        // Adds the generators of the record; one of an id already held
        // replaces that model's values in place, so its listeners stay.
        void Deserialize(const Dictionary& jsonData);

        bool IsLoaded() const { return m_loaded; }
        bool IsSaveRequested() const { return m_requestSave; }
        size_t Count() const { return m_energies.size(); }

    private:
        ServerDataService* m_serverDataService = nullptr;
        CoreFramework::BankService* m_bankService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        // Shared with the controllers showing them, so a generator removed
        // while shown stays valid for them.
        CoreFramework::OrderedDictionary<std::string, std::shared_ptr<EnergyModel>> m_energies;
        bool m_requestSave = false;
        bool m_loaded = false;
        bool m_reading = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
