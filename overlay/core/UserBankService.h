#pragma once

#include "framework/data/JsonValue.h"
#include "overlay/core/ServerBankService.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DazudodarUvevoro
{
    class CloudScriptService;

    // The per-game mirror: the balances of its currencies as the record
    // "LocalBank" of the player's per-game data, {"C": [balances in the
    // order of registration]}; an older record of one key per currency id is
    // read as well. Any number of balance changes in a frame make one write.
    //
    // Until the record has been read, writes are held: a record written from
    // the balances in memory would replace the stored one. A record that
    // cannot be read keeps them held for the run.
    //
    // The record also keeps the ids of the server calls whose answer changed
    // a balance here (a conversion's credits), as "Applied": [ids], written
    // only while there are any. The balances and the ids reach the disk in
    // one file, so after a kill an answer given again for an id the record
    // holds changes nothing, and one it lacks is applied. An id is dropped
    // once no run can send its call again and an upload has carried it: the
    // back-end settles a conversion's credits by the id in the uploaded record.
    class UserBankService : public ServerBankService
    {
    public:
        PLATFORM_TYPE(UserBankService, "DazudodarUvevoro.UserBankService")

        static constexpr const char* k_keyLocalBank = "LocalBank";
        static constexpr const char* k_keyCurrencies = "C";
        static constexpr const char* k_keyAppliedCalls = "Applied";

        UserBankService();
        ~UserBankService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // Reads "LocalBank" from the per-game data into the bank.
        void RetrieveBank() override;
        void OnCurrencyAmountChanged(const std::string& currencyID, Balance balance) override;
        // Builds and stores the current-form record.
        void UpdateBank();

        // Balances for a player without a bank record yet (a play run's
        // start), set before the bank is read; used once, by the first read
        // that finds no record, and dropped (with a warning) by one that finds
        // a record. Nothing clears them otherwise.
        using Balances = std::vector<std::pair<std::string, int32_t>>;
        static void SetNewPlayerBalances(std::optional<Balances> balances) { s_newPlayerBalances = std::move(balances); }

        bool IsUpdateRequested() const { return m_updateRequested; }
        bool IsRecordRead() const { return m_recordRead; }

        // The answer of the call with that id has been applied to the balances.
        bool HasAppliedCall(const std::string& callID) const;
        // Records it; the record is written at the next update.
        void AddAppliedCall(const std::string& callID);
        // The id is in a record the cache file on disk holds.
        bool IsAppliedCallOnDisk(const std::string& callID) const;
        std::vector<std::string> AppliedCalls() const;

    private:
        void ApplyRecord(const CoreFramework::Json::JsonDictionary* record);

        // Drops the ids whose calls no run can send again; true when any went.
        bool ForgetFinishedCalls();

        struct AppliedCall
        {
            std::string m_id;
            // The user-data write that first held it; 0 when read from the record.
            uint64_t m_write = 0;
        };
        static constexpr uint64_t k_notWritten = UINT64_MAX;

        static inline std::optional<Balances> s_newPlayerBalances;

        CloudScriptService* m_cloudScriptService = nullptr;
        bool m_updateRequested = false;
        bool m_recordRead = false;
        std::vector<AppliedCall> m_appliedCalls;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
