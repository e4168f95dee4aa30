#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    // A product as the store sells it: its id and the price text in the
    // player's currency.
    struct StoreProduct
    {
        std::string id;
        std::string priceText;
        // The store's own name for the product, as its sheet shows it.
        std::string title;
    };

    enum class StorePurchaseState
    {
        // Paid: the transaction carries a signed receipt and stays
        // unfinished until the game finishes it.
        Approved,
        Cancelled,
        Failed,
        // Waiting for a payment outside the game (a parent's approval, a
        // deferred payment); it arrives approved later, at the latest at a
        // later start.
        Pending,
    };

    struct StoreTransaction
    {
        std::string transactionId;
        std::string productId;
        StorePurchaseState state = StorePurchaseState::Failed;
        // Approved only: the receipt to hand to the back-end, which checks it.
        std::string receipt;
        std::string error;
        // An unfinished transaction of an earlier run, delivered again.
        bool redelivered = false;
    };

    // The phone's in-app purchase store, as the game reaches it. Every
    // answer comes on the main thread from Poll, never inside the call that
    // caused it. An approved transaction is delivered again at every start
    // until it is finished: the game finishes it only once what it bought is
    // granted, or once the back-end has refused its receipt.
    class Store
    {
    public:
        using TransactionHandler = std::function<void(const StoreTransaction&)>;
        using ProductsHandler = std::function<void(const std::vector<StoreProduct>&)>;

        virtual ~Store() = default;

        // The products of those ids the store sells; unknown ids are left out.
        virtual void QueryProducts(const std::vector<std::string>& productIds, ProductsHandler onAnswer) = 0;
        // Starts buying the product. `account` is an opaque id of the player,
        // which the receipt carries so that the back-end can tell whose it is.
        virtual void Purchase(const std::string& productId, const std::string& account) = 0;
        // Receives every transaction's outcome. Setting it delivers the
        // unfinished approved transactions again.
        virtual void SetTransactionHandler(TransactionHandler handler) = 0;
        virtual void FinishTransaction(const std::string& transactionId) = 0;
        // Delivers the answers that have come in.
        virtual void Poll() = 0;

        // The store the program talks to; made on first use (LocalStore).
        static Store& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<Store> store);
        static bool IsInstalled();
    };
}
