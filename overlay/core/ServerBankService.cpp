/*
 * Connects a derived currency mirror to the bank and to the connection flow. RegisterCurrency
 * collects ids; each is subscribed to the bank once, either by the loop in
 * OnCompleteInitialisation or directly when it comes later. Balance changes then reach
 * OnCurrencyAmountChanged, and an established connection calls RetrieveBank, both of which the
 * derived class supplies.
 */
#include "overlay/core/ServerBankService.h"

#include "framework/core/Director.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/MetricsService.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    void ServerBankService::OnCompleteInitialisation()
    {
        // Without a supplier the lookups are made with null, so each service pointer is tested
        // before use in this class.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        for (const std::string& currencyID : m_currencies) Subscribe(currencyID);
        m_metricsService = CoreFramework::FindService<MetricsService>(services);
        m_serverDataService = CoreFramework::FindService<ServerDataService>(services);
        m_connectionService = CoreFramework::FindService<ConnectionService>(services);
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Add(this, &ServerBankService::OnConnectionEstablished);
        m_initialised = true;
    }

    void ServerBankService::OnUnregister()
    {
        // The bank and the connection service are registered before every
        // mirror, so they are still there while the mirrors go.
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &ServerBankService::OnConnectionEstablished);
        if (m_bankService)
        {
            // Goes through the same list that Subscribe served, with a delegate bound to the same
            // object and method, so each listener added has its removal.
            for (const std::string& currencyID : m_currencies)
                m_bankService->RemoveCurrencyListener(currencyID,
                                                      CoreFramework::BankService::CurrencyAmountChangedDelegate::Bind(this, &ServerBankService::OnCurrencyAmountChanged));
        }
        m_connectionService = nullptr;
        m_bankService = nullptr;
        m_serverDataService = nullptr;
        m_metricsService = nullptr;
    }

    void ServerBankService::RegisterCurrency(const std::string& currencyID)
    {
        // An id that is already tracked returns here; a second subscription would report each of
        // its changes twice.
        if (IsKnownCurrency(currencyID)) return;
        m_currencies.push_back(currencyID);
        // Before initialisation there is no bank pointer yet, so the id only waits in the list.
        if (m_initialised) Subscribe(currencyID);
    }

    bool ServerBankService::IsKnownCurrency(const std::string& currencyID) const
    {
        return std::find(m_currencies.begin(), m_currencies.end(), currencyID) != m_currencies.end();
    }

    void ServerBankService::Subscribe(const std::string& currencyID)
    {
        if (m_bankService)
            m_bankService->AddCurrencyListener(currencyID,
                                               CoreFramework::BankService::CurrencyAmountChangedDelegate::Bind(this, &ServerBankService::OnCurrencyAmountChanged));
    }
}
