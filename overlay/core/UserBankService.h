#pragma once

#include "framework/data/JsonValue.h"
#include "overlay/core/ServerBankService.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    // The per-game mirror: the balances of its currencies as the record
    // "LocalBank" of the player's per-game data, {"C": [balances in the
    // order of registration]}; an older record of one key per currency id is
    // read as well. Any number of balance changes in a frame make one write.
    //
    // Until the record has been read, writes are held: a record written from
    // the balances in memory would replace the stored one. A record that
    // cannot be read keeps them held for the run.
    class UserBankService : public ServerBankService
    {
    public:
        PLATFORM_TYPE(UserBankService, "DazudodarUvevoro.UserBankService")

        static constexpr const char* k_keyLocalBank = "LocalBank";
        static constexpr const char* k_keyCurrencies = "C";

        UserBankService();
        ~UserBankService() override;

        void OnUnregister() override;
        void ServiceUpdate() override;

        // Reads "LocalBank" from the per-game data into the bank.
        void RetrieveBank() override;
        void OnCurrencyAmountChanged(const std::string& currencyID, Balance balance) override;
        // Builds and stores the current-form record.
        void UpdateBank();

        bool IsUpdateRequested() const { return m_updateRequested; }
        bool IsRecordRead() const { return m_recordRead; }

    private:
        void ApplyRecord(const CoreFramework::Json::JsonDictionary* record);

        bool m_updateRequested = false;
        bool m_recordRead = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
