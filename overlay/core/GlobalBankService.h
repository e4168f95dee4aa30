#pragma once

#include "framework/data/JsonValue.h"
#include "overlay/core/ServerBankService.h"

#include <functional>
#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class CloudScriptService;
    class UserBankService;

    // The cross-game mirror of the achievement points "AP": their balance
    // lives on the back-end and changes only through server functions; it
    // also converts points into "credits" at the rate of the title data
    // "Conversion".
    //
    // A conversion whose answer a run never saw (the process ended first) is
    // sent again from the saved queue at a later start; its replay handler
    // grants the credits from the call's stored parameters, and the call id
    // makes the back-end take the points once. The per-game bank's record
    // keeps the ids of the conversions whose credits it holds: an answer for
    // one of those changes nothing, and a conversion leaves the queue only
    // once the record with its credits is on disk. Conversions wait in the
    // queue until that record has been read.
    class GlobalBankService : public ServerBankService
    {
    public:
        PLATFORM_TYPE(GlobalBankService, "DazudodarUvevoro.GlobalBankService")

        using ResultCallback = std::function<void(bool success)>;
        using RateCallback = std::function<void(float rate)>;

        static constexpr const char* k_functionAlterGlobalCurrency = "alterGlobalCurrency";
        static constexpr const char* k_functionConvertGlobalToLocalCurrency = "convertGlobalToLocalCurrency";
        static constexpr const char* k_keyCurrencyID = "currencyID";
        static constexpr const char* k_keyAmount = "amount";
        static constexpr const char* k_keyGlobalCurrency = "globalCurrency";
        static constexpr const char* k_keyAmountConverted = "amountConverted";
        static constexpr const char* k_keySuccess = "success";
        static constexpr const char* k_itemTypeConversion = "conversion";

        GlobalBankService();
        ~GlobalBankService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Calls "getGlobalBank" and puts its balances into the bank.
        void RetrieveBank() override;
        // Sends the change of a balance to the back-end.
        void OnCurrencyAmountChanged(const std::string& currencyID, Balance balance) override;

        // Queues "alterGlobalCurrency" with the signed change.
        void AlterCurrency(const std::string& currencyID, int32_t amount, ResultCallback callback);
        // The rate from the title data "Conversion"; 0 when offline or unknown.
        void RetrieveConversionRate(const std::string& globalCurrency, RateCallback callback);
        // Queues "convertGlobalToLocalCurrency"; on success the credits are
        // deposited and the points taken off locally.
        void ConvertGlobalToLocalCurrency(const std::string& globalCurrency, int32_t amount, int32_t amountConverted, ResultCallback callback);

        bool IsUpdateServer() const { return m_updateServer; }

        // "success" of a server function's result: true when the result or the member is absent.
        static bool ReadSuccess(const CoreFramework::Json::JsonDictionary* result);

    private:
        // Grants the credits once per call id; `takePoints` also takes the
        // points off the balance in memory (a replay finds them taken by the
        // fetched balance).
        void ApplyConversion(const std::string& callID, const std::string& globalCurrency, int32_t amount, int32_t amountConverted, bool takePoints);
        UserBankService* UserBank() const;
        void OnConversionReplayed(const CoreFramework::Json::JsonDictionary* parameter, const CoreFramework::Json::JsonDictionary* result);

        CloudScriptService* m_cloudScriptService = nullptr;
        bool m_updateServer = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
