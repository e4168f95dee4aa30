#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "overlay/core/RewardsContainer.h"
#include "platform/core/Event.h"
#include "platform/store/Store.h"

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class LocalNotificationService;
    class LocalSaveService;
    class LoginService;
    class MetricsService;
    class ServerDataService;
    class UserBankService;
}

namespace Murro
{
    class GameProgressService;
    class GameSettingsService;
    class PackService;

    // One entry of the shop's catalogue: its id is the name of its tile in
    // the shop scene and the store's product id.
    struct ShopProduct
    {
        std::string m_id;
        // Text keys of the "Game" texts.
        std::string m_titleKey;
        std::string m_descriptionKey;
        DazudodarUvevoro::RewardsContainer m_rewards;
        // The store's price, in the player's currency.
        std::string m_priceText;
    };

    // The shop's catalogue and its purchases through the phone's store.
    //
    // The catalogue is packaged (k_catalogueResource); it is available once
    // the store has answered its product query, and holds the products the
    // store sells. A purchase goes to the store; an approved one is granted
    // only after the back-end has accepted its receipt (k_functionValidateReceipt),
    // once per transaction id: the id is kept in the progress record with
    // what the grant gave (one write), and the transaction is finished only
    // once that write is on the device's disk. A cancelled, failed or
    // refused purchase grants nothing. Transactions of an earlier run that
    // were never finished arrive again once connected: the back-end accepts
    // its buyer's receipt again, and it is granted unless the record holds
    // its id. A transaction the back-end could not be reached for stays
    // unfinished and is tried again at the next start.
    //
    // What a grant does: the product's currencies are deposited (and held
    // back as pending from the counters when the buyer flies them), packs are
    // switched on, the starter pack gives its banner and ends its offer.
    //
    // Main thread only.
    class IAPService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(IAPService, "Murro.IAPService")

        static constexpr const char* k_catalogueResource = "Metadata/Shop";
        static constexpr const char* k_functionValidateReceipt = "validateReceipt";
        // Transaction ids an earlier build granted, in the device's local
        // records; still read, never written.
        static constexpr const char* k_keyGranted = "IAPGranted";
        static constexpr const char* k_productBooster = "Booster";
        static constexpr const char* k_productMythical = "Mythical";
        static constexpr const char* k_productTiny = "Tiny";
        static constexpr const char* k_productStarterPack = "StarterPack";
        static constexpr const char* k_notificationOffer = "Offer";

        enum class PurchaseResult
        {
            Granted,
            Cancelled,
            Failed,
            // Paid outside the game later: granted when the store approves it.
            Pending,
            // The back-end refused the receipt.
            Refused,
        };
        // The currencies granted (deposited and added to the pending amounts), empty unless granted.
        using PurchaseCallback = std::function<void(PurchaseResult, const std::vector<CoreFramework::CurrencyItem>& rewards)>;

        // A product granted, by the shop or at a later start.
        Platform::Event<const std::string&> OnGranted;

        IAPService();
        ~IAPService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        bool IsCatalogueAvailable() const { return m_available; }
        const std::vector<ShopProduct>& GetProducts() const { return m_products; }
        const ShopProduct* FindProduct(const std::string& productID) const;
        // The callback once the catalogue is available, at once when it is; a
        // later request replaces a waiting one.
        void CallWhenAvailable(std::function<void()> callback);
        void CancelWhenAvailable() { m_whenAvailable = nullptr; }

        // Buys a product of the catalogue; the callback hears the outcome once.
        // One purchase at a time: another while one runs fails at once.
        void Purchase(const std::string& productID, PurchaseCallback callback);
        bool IsPurchasing() const { return !m_purchasing.empty(); }

        // The catalogue as packaged, without the store (tests, the bench).
        static std::vector<ShopProduct> ReadCatalogue();
        // Replaces the catalogue, as a downloaded one would, and asks the
        // store again (the bench's larger shop).
        void SetCatalogue(std::vector<ShopProduct> products);

    private:
        void OnConnected();
        // The progress record and the bank's balances are read: grants may go in.
        bool IsParkRead() const;
        void SetHandler();
        void QueryStore();
        void OnProducts(const std::vector<Platform::StoreProduct>& products);
        void OnTransaction(const Platform::StoreTransaction& transaction);
        void Validate(const Platform::StoreTransaction& transaction);
        void OnValidated(const Platform::StoreTransaction& transaction, bool accepted, bool reached);
        std::vector<CoreFramework::CurrencyItem> Grant(const std::string& productID, bool pending);
        void Answer(const std::string& productID, PurchaseResult result, const std::vector<CoreFramework::CurrencyItem>& rewards);
        bool WasGranted(const std::string& transactionID) const;
        void MarkGranted(const std::string& transactionID);
        // The store hears the transaction is finished once the player's data
        // holding its grant is on the device's disk.
        void FinishWhenWritten(const std::string& transactionID);
        void FinishWritten();

        CoreFramework::BankService* m_bankService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        PackService* m_packService = nullptr;
        DazudodarUvevoro::LoginService* m_loginService = nullptr;
        DazudodarUvevoro::LocalSaveService* m_localSaveService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_notificationService = nullptr;
        DazudodarUvevoro::ServerDataService* m_serverDataService = nullptr;
        DazudodarUvevoro::UserBankService* m_userBankService = nullptr;

        std::vector<ShopProduct> m_products;
        bool m_available = false;
        int m_query = 0;
        bool m_handlerSet = false;
        bool m_connected = false;
        std::function<void()> m_whenAvailable;
        // The product being bought in this run and who hears its outcome.
        std::string m_purchasing;
        PurchaseCallback m_purchaseCallback;
        // Transactions being validated now: each is looked at once at a time.
        std::set<std::string> m_validating;
        // Granted in this run.
        std::set<std::string> m_granted;
        // Granted, waiting for their write: the player-data write that holds
        // the grant, known once the bank and the record have handed theirs over.
        struct Unfinished
        {
            std::string m_id;
            bool m_handedOver = false;
            uint64_t m_write = 0;
        };
        std::vector<Unfinished> m_unfinished;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
