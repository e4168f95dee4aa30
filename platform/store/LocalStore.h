#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/store/Store.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    // The store stand-in: nothing is paid. Its products, their titles and
    // price texts come from the packaged "Store/Products" ({"Products":
    // [{"Id", "Title", "Price"}]})
    // unless a test sets them. A purchase is answered as scripted (tests), or,
    // by default, by the player on a sheet marked k_notice with the buttons
    // k_buyButton and k_cancelButton (the back key cancels it, polled with the
    // answers). An approved purchase gets a receipt signed with the data
    // folder's key (StoreReceipt).
    //
    // Unfinished approved and pending transactions are kept in
    // k_stateFileName in the data folder (written atomically): the next
    // start delivers the approved ones again and approves the pending ones,
    // as a payment cleared while the game was closed. Every call is logged
    // and appended to k_recordFileName in the data folder.
    //
    // Main thread only.
    class LocalStore : public Store
    {
    public:
        static constexpr const char* k_recordFileName = "store.log";
        static constexpr const char* k_stateFileName = "store.json";
        static constexpr const char* k_productsResource = "Store/Products";
        static constexpr const char* k_notice = "Test store, no payment";
        static constexpr const char* k_sheetName = "TestStoreSheet";
        static constexpr const char* k_buyButton = "StoreBuyButton";
        static constexpr const char* k_cancelButton = "StoreCancelButton";

        LocalStore();
        ~LocalStore() override;

        void QueryProducts(const std::vector<std::string>& productIds, ProductsHandler onAnswer) override;
        void Purchase(const std::string& productId, const std::string& account) override;
        void SetTransactionHandler(TransactionHandler handler) override;
        void FinishTransaction(const std::string& transactionId) override;
        void Poll() override;

        // --- script (tests) ---
        void SetProducts(const std::vector<StoreProduct>& products);
        // The answers of the next purchases, in order; once they are used up
        // the player answers on the sheet.
        void ScriptAnswers(const std::vector<StorePurchaseState>& answers);
        // The sheet's answer, as the player's tap gives it: buy or cancel.
        void AnswerSheet(bool buy);
        bool IsSheetShown() const;
        // Delivers the transaction as it stands (a receipt from elsewhere);
        // an approved one is kept unfinished like the store's own.
        void InjectTransaction(const StoreTransaction& transaction);

        // --- what was asked, for tests ---
        // "QueryProducts a,b", "Purchase <id>", "Approved <id> <transaction>", "Finish <transaction>", ...
        const std::vector<std::string>& Requests() const { return m_requests; }
        std::vector<std::string> UnfinishedTransactions() const;

    private:
        struct Kept
        {
            std::string transactionId;
            std::string productId;
            std::string account;
            std::string receipt;
        };

        void Record(const std::string& request);
        void Answer(const std::string& productId, const std::string& account, StorePurchaseState state);
        void Deliver(StoreTransaction transaction);
        void ShowSheet(const std::string& productId);
        void HideSheet();
        Kept Approve(const std::string& transactionId, const std::string& productId, const std::string& account);
        void Load();
        void Save() const;
        const StoreProduct* Find(const std::string& productId) const;

        std::vector<StoreProduct> m_products;
        std::deque<StorePurchaseState> m_scripted;
        std::vector<Kept> m_unfinished;
        std::vector<Kept> m_pending;
        std::deque<std::function<void()>> m_answers;
        TransactionHandler m_handler;
        std::vector<std::string> m_requests;
        // The purchase waiting for the sheet's answer.
        std::string m_sheetProduct;
        std::string m_sheetAccount;
        Handle<GameObject> m_sheet;
        // What the sheet's buttons reach: gone with the store.
        std::shared_ptr<LocalStore*> m_self;
    };
}
