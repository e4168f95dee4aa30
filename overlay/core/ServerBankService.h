#pragma once

#include "framework/core/Service.h"
#include "framework/data/BankService.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class ConnectionService;
    class MetricsService;
    class ServerDataService;

    // The base of a mirror of some of the bank's currencies on the back-end:
    // the tracked ids, their balance changes, and a fetch of the stored
    // balances each time the connection flow completes (online or offline).
    //
    // Ids registered before initialisation are subscribed at initialisation,
    // later ones at once. Main thread only.
    class ServerBankService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(ServerBankService, "DazudodarUvevoro.ServerBankService")

        using Balance = CoreFramework::BankService::Balance;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Appends the id unless it is tracked already.
        void RegisterCurrency(const std::string& currencyID);
        bool IsKnownCurrency(const std::string& currencyID) const;
        const std::vector<std::string>& Currencies() const { return m_currencies; }

        // --- overridable, in slot order ---
        // Fetches the stored balances and puts them into the bank.
        virtual void RetrieveBank() = 0;
        // Every balance change of a tracked currency.
        virtual void OnCurrencyAmountChanged(const std::string& currencyID, Balance balance) = 0;

    protected:
        CoreFramework::BankService* m_bankService = nullptr;
        MetricsService* m_metricsService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        std::vector<std::string> m_currencies;
        bool m_initialised = false;

    private:
        void Subscribe(const std::string& currencyID);
        void OnConnectionEstablished() { RetrieveBank(); }
    };
}
