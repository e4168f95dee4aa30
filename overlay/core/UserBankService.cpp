/*
 * Keeps one stored record in step with the balances of the registered currencies. Balance changes
 * and new call ids only raise a flag; ServiceUpdate turns it into a single UpdateBank call, and
 * not before ApplyRecord has dealt with the stored record. ApplyRecord fills the bank from that
 * record, or from the balances given for a new player. Both directions also carry the ids of
 * applied server calls, each with the number of the write that first held it, which decides when
 * the id can go.
 */
#include "overlay/core/UserBankService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ServerDataService.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonWrapper;

    UserBankService::UserBankService() = default;
    UserBankService::~UserBankService() = default;

    void UserBankService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // Set before the base class runs, and so before any read started from there: without this
        // service ForgetFinishedCalls takes no call as replayable.
        if (services && services->HasService<CloudScriptService>()) m_cloudScriptService = services->GetService<CloudScriptService>();
        ServerBankService::OnCompleteInitialisation();
    }

    void UserBankService::OnUnregister()
    {
        // The callbacks hold only weak references, so this expires them: a read answered later
        // finds the service gone and leaves it alone.
        m_alive.reset();
        m_cloudScriptService = nullptr;
        ServerBankService::OnUnregister();
    }

    void UserBankService::ServiceUpdate()
    {
        // Held until the stored record has been read; the flag stays set.
        if (!m_updateRequested || !m_recordRead) return;
        // Cleared before the write, so that a request raised while it runs is kept for the next
        // update.
        m_updateRequested = false;
        UpdateBank();
    }

    void UserBankService::RetrieveBank()
    {
        if (!m_serverDataService) return;
        std::weak_ptr<int> alive = m_alive;
        // A failed read leaves m_recordRead false, so ServiceUpdate goes on holding writes and the
        // stored balances are not replaced.
        m_serverDataService->RetrievePlayerUserData(
            k_keyLocalBank,
            [this, alive](const Json::JsonDictionary* record) {
                if (!alive.expired()) ApplyRecord(record);
            },
            [] { Platform::Log::Warning("The bank record could not be read"); });
    }

    // The amount is not needed here: UpdateBank asks the bank for the current balances, so several
    // changes before an update store just the last values.
    void UserBankService::OnCurrencyAmountChanged(const std::string&, Balance) { m_updateRequested = true; }

    void UserBankService::UpdateBank()
    {
        if (!m_serverDataService || !m_bankService) return;
        Json::JsonDictionary record = JsonWrapper::CreateJsonDictionary();
        if (!m_currencies.empty())
        {
            Json::JsonArray balances;
            balances.reserve(m_currencies.size());
            // Balances are stored by position, without their ids: currencies A and B holding 50
            // and 7 give [50, 7]. Registering them in another order would make ApplyRecord hand 50
            // to B.
            for (const std::string& currencyID : m_currencies) balances.emplace_back(static_cast<int64_t>(m_bankService->GetBalance(currencyID)));
            record.Set(k_keyCurrencies, std::move(balances));
        }
        ForgetFinishedCalls();
        if (!m_appliedCalls.empty())
        {
            Json::JsonArray ids;
            ids.reserve(m_appliedCalls.size());
            for (const AppliedCall& call : m_appliedCalls) ids.emplace_back(call.m_id);
            record.Set(k_keyAppliedCalls, std::move(ids));
        }
        m_serverDataService->UpdateUserData(k_keyLocalBank, std::move(record));
        // Read straight after the update, while the last write is still this one. Ids that have a
        // number keep it, as it names the first write that held them.
        const uint64_t write = m_serverDataService->UserContainer().LastWrite();
        for (AppliedCall& call : m_appliedCalls)
            if (call.m_write == k_notWritten) call.m_write = write;
    }

    bool UserBankService::HasAppliedCall(const std::string& callID) const
    {
        return std::any_of(m_appliedCalls.begin(), m_appliedCalls.end(), [&](const AppliedCall& call) { return call.m_id == callID; });
    }

    void UserBankService::AddAppliedCall(const std::string& callID)
    {
        // A repeated id returns here without asking for another write.
        if (callID.empty() || HasAppliedCall(callID)) return;
        m_appliedCalls.push_back({callID, k_notWritten});
        m_updateRequested = true;
    }

    bool UserBankService::IsAppliedCallOnDisk(const std::string& callID) const
    {
        for (const AppliedCall& call : m_appliedCalls)
        {
            if (call.m_id != callID) continue;
            // Tested first because k_notWritten is a marker, not a write number the data service
            // could look up.
            if (call.m_write == k_notWritten) return false;
            return !m_serverDataService || m_serverDataService->IsUserWriteOnDisk(call.m_write);
        }
        return false;
    }

    std::vector<std::string> UserBankService::AppliedCalls() const
    {
        std::vector<std::string> ids;
        for (const AppliedCall& call : m_appliedCalls) ids.push_back(call.m_id);
        return ids;
    }

    bool UserBankService::ForgetFinishedCalls()
    {
        // An id not yet written is that of a call still being answered. One
        // no upload has carried yet stays too: the back-end adds the credits
        // of a conversion to every upload of the record that lacks its id.
        return std::erase_if(m_appliedCalls, [&](const AppliedCall& call) {
                   // An id stored by write 12 goes once its call cannot be replayed and write 12
                   // has been uploaded. A service that is absent counts as having met its
                   // condition.
                   return call.m_write != k_notWritten && (!m_cloudScriptService || !m_cloudScriptService->MayBeReplayed(call.m_id)) &&
                          (!m_serverDataService || m_serverDataService->UserContainer().IsWriteUploaded(call.m_write));
               }) > 0;
    }

    void UserBankService::ApplyRecord(const Json::JsonDictionary* record)
    {
        std::optional<Balances> given;
        // Taken out before any return below: the balances are static, and a later read, even by
        // another instance, must not apply them again.
        given.swap(s_newPlayerBalances);
        // An empty record counts as none only when starting balances were given. Otherwise it
        // takes the normal path below, which finds nothing to set.
        if (!record || (given && record->Count() == 0))
        {
            // A stored value that is no record holds no balances to lose.
            if (given && m_bankService)
            {
                for (const auto& [currencyID, balance] : *given) m_bankService->SetBalance(currencyID, balance);
                m_updateRequested = true;
            }
            m_recordRead = true;
            return;
        }
        if (given) Platform::Log::Warning("The player has a bank record already: the balances given for a new player are not used");
        // Returns with m_recordRead still false, as the failed parse below does, so writes stay
        // held.
        if (!m_bankService) return;
        // Read completely before any balance changes, so that a record that
        // cannot be read changes nothing.
        std::vector<std::pair<std::string, int32_t>> balances;
        std::vector<std::string> applied;
        try
        {
            if (const Json::JsonValue* ids = record->Find(k_keyAppliedCalls)) applied = JsonWrapper::AsList<std::string>(*ids);
            if (const Json::JsonValue* list = record->Find(k_keyCurrencies))
            {
                const std::vector<int32_t> values = JsonWrapper::AsList<int32_t>(*list);
                // Stops at the shorter list: with three currencies and a stored [50, 7], the third
                // keeps the balance it has in the bank. Surplus stored values are ignored.
                for (size_t i = 0; i < m_currencies.size() && i < values.size(); ++i) balances.emplace_back(m_currencies[i], values[i]);
            }
            else
            {
                // The older form, where each key is a currency id; the list of call ids is no
                // balance and is passed over.
                for (const auto& [currencyID, value] : *record)
                    if (currencyID != k_keyAppliedCalls) balances.emplace_back(currencyID, JsonWrapper::AsInt(value));
            }
        }
        catch (const Json::JsonException& e)
        {
            Platform::Log::Error(std::string("Cannot read the bank record: ") + e.what());
            return;
        }
        // Has to come before the flag is cleared, since setting a balance may raise it through
        // OnCurrencyAmountChanged.
        for (const auto& [currencyID, balance] : balances) m_bankService->SetBalance(currencyID, balance);
        // The balances just read are what is stored: nothing to write back,
        // unless ids of calls that have ended can go.
        m_updateRequested = false;
        // These ids are in the stored record already, so they get 0 instead of k_notWritten, which
        // would keep ForgetFinishedCalls from dropping them before another write.
        for (const std::string& id : applied)
            if (!HasAppliedCall(id)) m_appliedCalls.push_back({id, 0});
        if (ForgetFinishedCalls()) m_updateRequested = true;
        m_recordRead = true;
    }
}
