#include "overlay/core/UserBankService.h"

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/ServerDataService.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonWrapper;

    UserBankService::UserBankService() = default;
    UserBankService::~UserBankService() = default;

    void UserBankService::OnUnregister()
    {
        m_alive.reset();
        ServerBankService::OnUnregister();
    }

    void UserBankService::ServiceUpdate()
    {
        // Held until the stored record has been read; the flag stays set.
        if (!m_updateRequested || !m_recordRead) return;
        m_updateRequested = false;
        UpdateBank();
    }

    void UserBankService::RetrieveBank()
    {
        if (!m_serverDataService) return;
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerUserData(
            k_keyLocalBank,
            [this, alive](const Json::JsonDictionary* record) {
                if (!alive.expired()) ApplyRecord(record);
            },
            [] { Platform::Log::Warning("The bank record could not be read"); });
    }

    void UserBankService::OnCurrencyAmountChanged(const std::string&, Balance) { m_updateRequested = true; }

    void UserBankService::UpdateBank()
    {
        if (!m_serverDataService || !m_bankService) return;
        Json::JsonDictionary record = JsonWrapper::CreateJsonDictionary();
        if (!m_currencies.empty())
        {
            Json::JsonArray balances;
            balances.reserve(m_currencies.size());
            for (const std::string& currencyID : m_currencies) balances.emplace_back(static_cast<int64_t>(m_bankService->GetBalance(currencyID)));
            record.Set(k_keyCurrencies, std::move(balances));
        }
        m_serverDataService->UpdateUserData(k_keyLocalBank, std::move(record));
    }

    void UserBankService::ApplyRecord(const Json::JsonDictionary* record)
    {
        if (!record)
        {
            // A stored value that is no record holds no balances to lose.
            m_recordRead = true;
            return;
        }
        if (!m_bankService) return;
        // Read completely before any balance changes, so that a record that
        // cannot be read changes nothing.
        std::vector<std::pair<std::string, int32_t>> balances;
        try
        {
            if (const Json::JsonValue* list = record->Find(k_keyCurrencies))
            {
                const std::vector<int32_t> values = JsonWrapper::AsList<int32_t>(*list);
                for (size_t i = 0; i < m_currencies.size() && i < values.size(); ++i) balances.emplace_back(m_currencies[i], values[i]);
            }
            else
            {
                for (const auto& [currencyID, value] : *record) balances.emplace_back(currencyID, JsonWrapper::AsInt(value));
            }
        }
        catch (const Json::JsonException& e)
        {
            Platform::Log::Error(std::string("Cannot read the bank record: ") + e.what());
            return;
        }
        for (const auto& [currencyID, balance] : balances) m_bankService->SetBalance(currencyID, balance);
        // The balances just read are what is stored: nothing to write back.
        m_updateRequested = false;
        m_recordRead = true;
    }
}
