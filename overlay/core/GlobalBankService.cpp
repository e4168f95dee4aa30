/*
 * Keeps the balances of a local bank in step with a back-end: a fetch writes balances in, a local
 * change goes out as a signed difference, and a conversion trades points for credits. The two
 * directions are kept apart by m_updateServer, which stays off until a fetch has been applied and
 * is turned off again while this code writes balances the server knows already. A conversion
 * arrives either as the live answer to ConvertGlobalToLocalCurrency or through the replay handler,
 * and both ways end in ApplyConversion, where the call id stops a second grant. Callbacks that
 * touch the service first test a weak pointer to m_alive, which OnUnregister resets.
 */
#include "overlay/core/GlobalBankService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/core/UserBankService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <optional>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonWrapper;

    namespace
    {
        // Takes a number held in either width and widens it, so the caller can do one range check
        // on int64_t. A missing member, or one that neither accessor yields, gives nullopt.
        std::optional<int64_t> IntegerMember(const Json::JsonDictionary& data, const char* key)
        {
            const Json::JsonValue* value = data.Find(key);
            if (!value) return std::nullopt;
            if (const int64_t* number = value->TryLong()) return *number;
            if (const int32_t* number = value->TryInt()) return *number;
            return std::nullopt;
        }

        // An empty string stands for "no id": no parameter, no such member, or a member that is
        // not text. ApplyConversion leaves the record of applied calls alone for it.
        std::string CallIDOf(const Json::JsonDictionary* parameter)
        {
            const Json::JsonValue* id = parameter ? parameter->Find(CloudScriptService::k_keyCallID) : nullptr;
            const std::string* text = id ? id->TryString() : nullptr;
            return text ? *text : std::string();
        }
    }

    // Looked up at each use rather than held. Null when there is no director, no supplier or no
    // such service, so every caller has to handle null.
    UserBankService* GlobalBankService::UserBank() const
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        return services && services->HasService<UserBankService>() ? services->GetService<UserBankService>() : nullptr;
    }

    GlobalBankService::GlobalBankService() = default;
    GlobalBankService::~GlobalBankService() = default;

    void GlobalBankService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<CloudScriptService>()) m_cloudScriptService = services->GetService<CloudScriptService>();
        if (m_cloudScriptService)
        {
            // The hooks below can be called after this service has been unregistered. Each one
            // holds its own weak pointer and tests it before it touches `this`.
            std::weak_ptr<int> alive = m_alive;
            m_cloudScriptService->RegisterReplayHandler(
                k_functionConvertGlobalToLocalCurrency,
                [this, alive](const Json::JsonDictionary* parameter, const Json::JsonDictionary* result) {
                    if (!alive.expired()) OnConversionReplayed(parameter, result);
                });
            // An answer is applied against the stored record, never before it.
            m_cloudScriptService->RegisterSendCondition(k_functionConvertGlobalToLocalCurrency, [this, alive] {
                // True lets the call go. With the service or the per-game bank gone there is no
                // record to wait for.
                if (alive.expired()) return true;
                UserBankService* bank = UserBank();
                return !bank || bank->IsRecordRead();
            });
            m_cloudScriptService->RegisterResultDurability(k_functionConvertGlobalToLocalCurrency,
                                                           [this, alive](const Json::JsonDictionary* parameter) {
                                                               if (alive.expired()) return true;
                                                               UserBankService* bank = UserBank();
                                                               const std::string id = CallIDOf(parameter);
                                                               // False keeps the call in the queue, and only one
                                                               // state gives it: the bank has applied the id but
                                                               // the record with it is not on disk yet. If the
                                                               // process ended then, the credits would be lost
                                                               // together with the call. An id the bank has not
                                                               // applied, such as that of a refused conversion,
                                                               // granted nothing and need not be kept.
                                                               return !bank || !bank->HasAppliedCall(id) || bank->IsAppliedCallOnDisk(id);
                                                           });
        }
        ServerBankService::OnCompleteInitialisation();
    }

    void GlobalBankService::OnUnregister()
    {
        // Expires the weak pointers of callbacks still waiting, so none of them gets past its
        // check from here on.
        m_alive.reset();
        m_cloudScriptService = nullptr;
        ServerBankService::OnUnregister();
    }

    bool GlobalBankService::ReadSuccess(const Json::JsonDictionary* result)
    {
        // A null result and {} both give true, while {"success": false} gives false. Live answers,
        // replays and plain balance changes are all read by this rule.
        const Json::JsonValue* success = result ? result->Find(k_keySuccess) : nullptr;
        if (!success) return true;
        // Anything but a plain yes is no success: a conversion grants credits.
        const bool* flag = success->TryBool();
        return flag && *flag;
    }

    void GlobalBankService::RetrieveBank()
    {
        // Without the data service m_updateServer keeps its value, so before a first fetch local
        // changes stay unsent.
        if (!m_serverDataService) return;
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerGlobalBank([this, alive](const Json::JsonDictionary& bank) {
            if (alive.expired() || !m_bankService) return;
            // With the flag off OnCurrencyAmountChanged returns early, so a fetched balance is not
            // sent back as a change. Otherwise a fetched 500 over a local 0 would go out as +500.
            m_updateServer = false;
            for (const auto& [currencyID, value] : bank)
            {
                // The try is inside the loop, so one unreadable balance is logged and the others
                // are still set.
                try
                {
                    m_bankService->SetBalance(currencyID, JsonWrapper::AsInt(value));
                }
                catch (const Json::JsonException& e)
                {
                    Platform::Log::Error("Cannot read the cross-game balance of " + currencyID + ": " + e.what());
                }
            }
            // Reached for an empty bank and after unreadable balances too. From here on local
            // changes go out.
            m_updateServer = true;
        });
    }

    void GlobalBankService::OnCurrencyAmountChanged(const std::string& currencyID, Balance balance)
    {
        // The difference is sent, not the balance: a drop from 120 to 90 goes out as -30. A change
        // to the same value has nothing to send.
        if (!m_updateServer || balance.m_current == balance.m_previous) return;
        AlterCurrency(currencyID, balance.m_current - balance.m_previous, [](bool success) {
            if (!success) Platform::Log::Warning("Could not send the currency change to the server");
        });
    }

    void GlobalBankService::AlterCurrency(const std::string& currencyID, int32_t amount, ResultCallback callback)
    {
        if (!m_cloudScriptService)
        {
            // The callback runs inside the caller's own call here, before this method returns, so
            // a caller must have its state ready beforehand.
            if (callback) callback(false);
            return;
        }
        Json::JsonDictionary parameter{{k_keyCurrencyID, currencyID}, {k_keyAmount, amount}};
        // Neither callback needs the service, since ReadSuccess is static. They therefore capture
        // no `this` and need no check of m_alive.
        m_cloudScriptService->QueueCloudScript(
            k_functionAlterGlobalCurrency, std::move(parameter),
            [callback](const Json::JsonDictionary* result) {
                if (callback) callback(ReadSuccess(result));
            },
            [callback] {
                if (callback) callback(false);
            });
    }

    void GlobalBankService::RetrieveConversionRate(const std::string& globalCurrency, RateCallback callback)
    {
        if (!m_connectionService || !m_connectionService->IsOnline() || !m_serverDataService)
        {
            if (callback) callback(0);
            return;
        }
        m_serverDataService->RetrieveTitleData(
            OverlayBankIdentifiers::k_keyConversion,
            [callback, globalCurrency](const Json::JsonDictionary* rates) {
                // Stays 0 when the table is missing, has no entry for the currency or holds a
                // value that cannot be read. Callers must take 0 as "no rate known", the same as
                // for a failed request.
                float rate = 0;
                if (const Json::JsonValue* value = rates ? rates->Find(globalCurrency) : nullptr)
                {
                    try
                    {
                        rate = JsonWrapper::AsFloat(*value);
                    }
                    catch (const Json::JsonException& e)
                    {
                        Platform::Log::Error("Cannot read the conversion rate of " + globalCurrency + ": " + e.what());
                    }
                }
                if (callback) callback(rate);
            },
            [callback] {
                if (callback) callback(0);
            });
    }

    void GlobalBankService::ConvertGlobalToLocalCurrency(const std::string& globalCurrency, int32_t amount, int32_t amountConverted,
                                                         ResultCallback callback)
    {
        if (!m_cloudScriptService)
        {
            if (callback) callback(false);
            return;
        }
        // The id is ours before the call is queued: the credits are recorded under it.
        const std::string callID = CloudScriptService::NewCallID();
        // Everything OnConversionReplayed needs has to be in here, because the callbacks below do
        // not survive the process. A trade of 100 points for 25 credits is stored with amount 100
        // and amountConverted 25, and a replay grants those 25 without asking for the rate again.
        Json::JsonDictionary parameter{{k_keyGlobalCurrency, globalCurrency},
                                       {k_keyAmount, amount},
                                       {k_keyAmountConverted, amountConverted},
                                       {CloudScriptService::k_keyCallID, callID}};
        std::weak_ptr<int> alive = m_alive;
        m_cloudScriptService->QueueCloudScript(
            k_functionConvertGlobalToLocalCurrency, std::move(parameter),
            [this, alive, callID, globalCurrency, amount, amountConverted, callback](const Json::JsonDictionary* result) {
                // After OnUnregister the caller's callback is not run for an answer. The failure
                // callback below has no such check because it does not touch the service.
                if (alive.expired()) return;
                const bool success = ReadSuccess(result);
                // Applied before the callback runs, so the callback already sees the changed
                // balances.
                if (success) ApplyConversion(callID, globalCurrency, amount, amountConverted, true);
                if (callback) callback(success);
            },
            [callback] {
                if (callback) callback(false);
            });
    }

    void GlobalBankService::OnConversionReplayed(const Json::JsonDictionary* parameter, const Json::JsonDictionary* result)
    {
        // A refused conversion records no id, so the durability hook does not hold its call back.
        if (!ReadSuccess(result)) return;
        const Json::JsonValue* currency = parameter ? parameter->Find(k_keyGlobalCurrency) : nullptr;
        const std::string* globalCurrency = currency ? currency->TryString() : nullptr;
        std::optional<int64_t> amount = parameter ? IntegerMember(*parameter, k_keyAmount) : std::nullopt;
        std::optional<int64_t> converted = parameter ? IntegerMember(*parameter, k_keyAmountConverted) : std::nullopt;
        // The range is checked while the numbers are still 64 bits wide. An amount of 3000000000
        // is turned away here instead of being changed by the cast to int32_t below; 0 passes.
        if (!globalCurrency || !amount || !converted || *amount < 0 || *converted < 0 || *amount > INT32_MAX || *converted > INT32_MAX)
        {
            Platform::Log::Error("A replayed conversion carries no amounts it can grant");
            return;
        }
        ApplyConversion(CallIDOf(parameter), *globalCurrency, static_cast<int32_t>(*amount), static_cast<int32_t>(*converted), false);
    }

    void GlobalBankService::ApplyConversion(const std::string& callID, const std::string& globalCurrency, int32_t amount,
                                            int32_t amountConverted, bool takePoints)
    {
        // This has to come before the id is recorded. Without a bank nothing can be granted, and
        // an id marked as applied would block the grant later.
        if (!m_bankService) return;
        UserBankService* bank = UserBank();
        if (bank && !callID.empty())
        {
            if (bank->HasAppliedCall(callID))
            {
                Platform::Log::Info("The conversion " + callID + " was granted before: nothing changes");
                return;
            }
            // Recorded before the deposit, so anything the deposit sets off that comes back here
            // with the same id finds the call applied already.
            bank->AddAppliedCall(callID);
        }
        if (!takePoints) Platform::Log::Info("A conversion of an earlier run succeeded: granting its credits");
        m_bankService->Deposit(OverlayBankIdentifiers::k_currencyCredits, amountConverted);
        if (m_metricsService) m_metricsService->LogSourceCreditsEvent(amountConverted, k_itemTypeConversion, OverlayBankIdentifiers::k_currencyAP);
        // The server function took the points off already: the local
        // withdrawal is not sent as a change. A replay can come before the
        // first fetch, which is what lets changes through.
        const bool updateServer = m_updateServer;
        m_updateServer = false;
        if (takePoints) m_bankService->Withdraw(globalCurrency, amount);
        // Logged for a replay too, although nothing is withdrawn then, so that the source event
        // above has its matching sink event.
        if (m_metricsService) m_metricsService->LogSinkAPEvent(amount, k_itemTypeConversion, OverlayBankIdentifiers::k_currencyCredits);
        m_updateServer = updateServer;
    }
}
