/*
 * Holds the player's energy generators in m_energies and moves them between memory, the server
 * record and the bank. OnCompleteInitialisation finds the sibling services and waits for the
 * connection, RetrieveEnergies merges the stored record in through Deserialize, and from then on
 * m_loaded lets ServiceUpdate write. Changes to the set only raise m_requestSave; the next
 * ServiceUpdate turns them into one write of the whole record. The callbacks hold a weak reference
 * to m_alive, so those that arrive after OnUnregister do nothing.
 */
#include "overlay/core/EnergyService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonException.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/ServerDataService.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;

    EnergyService::EnergyService() = default;
    EnergyService::~EnergyService() = default;

    void EnergyService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (!services) return;
        // HasService is asked first, so a service that is not registered leaves its pointer null;
        // each later use tests the pointer.
        if (services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        if (services->HasService<CoreFramework::BankService>()) m_bankService = services->GetService<CoreFramework::BankService>();
        if (services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (m_connectionService)
        {
            // The lambda keeps a raw this, so it checks this token first: OnUnregister or the
            // destructor drops the only owner and the token expires.
            std::weak_ptr<int> alive = m_alive;
            m_connectionService->CallWhenConnected([this, alive] {
                if (!alive.expired()) RetrieveEnergies();
            });
        }
    }

    void EnergyService::OnUnregister() { m_alive.reset(); }

    void EnergyService::ServiceUpdate()
    {
        if (!m_requestSave || !m_loaded) return;
        // Lowered before the write, so a request raised while the record is being written is kept
        // for the next update.
        m_requestSave = false;
        UpdateProgress();
    }

    std::shared_ptr<EnergyModel> EnergyService::CreateEnergy(const std::string& energyID, std::shared_ptr<EnergyModel> model)
    {
        // Without a model this is a plain lookup, which keeps null pointers out of the map.
        if (!model) return GetEnergy(energyID);
        auto [held, added] = m_energies.try_emplace(energyID, std::move(model));
        if (added) RequestSave();
        return held->second;
    }

    std::shared_ptr<EnergyModel> EnergyService::GetEnergy(const std::string& energyID) const
    {
        auto found = m_energies.find(energyID);
        return found == m_energies.end() ? nullptr : found->second;
    }

    void EnergyService::RemoveEnergy(const std::string& energyID)
    {
        if (m_energies.erase(energyID) != 0) RequestSave();
    }

    void EnergyService::Clear()
    {
        m_energies = {};
        RequestSave();
        OnCleared.Invoke();
    }

    int32_t EnergyService::CollectEnergy(const std::string& energyID)
    {
        std::shared_ptr<EnergyModel> model = GetEnergy(energyID);
        if (!model) return 0;
        const int32_t total = model->GetTotal();
        if (m_bankService) m_bankService->Deposit(model->GetCurrencyID(), total);
        model->Reset();
        RequestSave();
        OnCollected.Invoke();
        return total;
    }

    void EnergyService::RetrieveEnergies()
    {
        // Read once per run; later calls find the generators already held.
        if (m_loaded || m_reading) return;
        if (!m_serverDataService)
        {
            Platform::Log::Warning("The energies cannot be read without the server data service; their writes stay held");
            OnConnected();
            return;
        }
        m_reading = true;
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerUserData(
            k_keyEnergies,
            [this, alive](const Dictionary* record) {
                if (alive.expired()) return;
                m_reading = false;
                // A copy: the store's value may change under a write made by a listener.
                Deserialize(record ? Dictionary(*record) : Dictionary());
                // Set before OnConnected, so code woken by it sees IsLoaded as true. A save
                // requested before the read is still pending and goes out with the merged record
                // on the next ServiceUpdate.
                m_loaded = true;
                OnConnected();
            },
            [this, alive] {
                if (alive.expired()) return;
                // m_loaded stays false, which is what holds the writes back in ServiceUpdate.
                m_reading = false;
                Platform::Log::Warning("The energies could not be read; their writes stay held");
                OnConnected();
            });
    }

    void EnergyService::UpdateProgress()
    {
        if (m_serverDataService) m_serverDataService->UpdateUserData(k_keyEnergies, Serialize());
    }

    EnergyService::Dictionary EnergyService::Serialize() const
    {
        Dictionary data;
        for (const auto& [id, model] : m_energies) data.Set(id, model->Serialize());
        return data;
    }

    void EnergyService::Deserialize(const Dictionary& jsonData)
    {
        for (const auto& [id, value] : jsonData)
        {
            std::shared_ptr<EnergyModel>& held = m_energies[id];
            try
            {
                if (held) held->Deserialize(value);
                else
                {
                    auto model = std::make_shared<EnergyModel>();
                    model->Deserialize(value);
                    held = std::move(model);
                }
            }
            catch (const Json::JsonException& e)
            {
                Platform::Log::Error("Cannot read the energy \"" + id + "\": " + e.what());
                // A new id whose value failed still has the null slot that indexing made; it is
                // removed because Serialize calls through every model pointer. A model held before
                // stays in the map.
                if (!held) m_energies.erase(id);
            }
        }
    }
}
