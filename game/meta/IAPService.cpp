/*
 * Sells the shop's products through the phone's store and turns approved transactions into grants.
 * The packaged catalogue is cut down to what the store answers for; a purchase then comes back as
 * a transaction, which goes through Validate, OnValidated and Grant before its id is marked and it
 * waits to be finished. Transactions are heard only once the connection is up and the player's
 * park and bank are read, so a grant is not overwritten by loaded data. ServiceUpdate drives what
 * has to wait: installing the handler, finishing written transactions and polling the store. Store
 * and back-end callbacks carry a weak copy of m_alive, so answers that come after OnUnregister are
 * dropped.
 */
#include "game/meta/IAPService.h"

#include "framework/core/Director.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/PackService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/core/UserBankService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using namespace CoreFramework::Json;

    namespace
    {
        // Shards are never sold; they come from the shard exchange only.
        constexpr const char* k_currencyShard = "shard";
        // How many granted ids the local records keep.
        constexpr size_t k_maxGrantedKept = 200;
    }

    IAPService::IAPService() = default;
    IAPService::~IAPService() = default;

    // Builds one product per readable entry of "Products", in the resource's order. Missing texts
    // become empty strings, and m_priceText stays empty until OnProducts fills it from the store's
    // answer.
    std::vector<ShopProduct> IAPService::ReadCatalogue()
    {
        std::vector<ShopProduct> products;
        JsonValue catalogue = JsonWrapper::ParseJsonFromTextResource(Platform::Resources::LoadText(k_catalogueResource));
        const JsonArray* entries = catalogue["Products"].TryArray();
        if (!entries)
        {
            Platform::Log::Error("IAPService: the shop's catalogue \"" + std::string(k_catalogueResource) + "\" has no products");
            return products;
        }
        for (const JsonValue& entry : *entries)
        {
            // The try sits inside the loop so that one entry that throws is logged and left out
            // while the others are still read.
            try
            {
                ShopProduct product;
                product.m_id = JsonWrapper::AsString(entry["Id"]).value_or("");
                product.m_titleKey = JsonWrapper::AsString(entry["Title"]).value_or("");
                product.m_descriptionKey = JsonWrapper::AsString(entry["Description"]).value_or("");
                product.m_rewards.Deserialize(entry["Rewards"]);
                // The id is what the store's answer, purchases and grants are matched by, so an
                // entry without one is dropped.
                if (product.m_id.empty()) continue;
                products.push_back(std::move(product));
            }
            catch (const std::exception& error)
            {
                Platform::Log::Error(std::string("IAPService: a shop product is not readable: ") + error.what());
            }
        }
        return products;
    }

    // Looks up the services, then starts the store query and the wait for the connection. Any of
    // the services may be missing, so the pointers are tested where they are used.
    void IAPService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        m_progressService = CoreFramework::FindService<GameProgressService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
        m_packService = CoreFramework::FindService<PackService>(services);
        m_loginService = CoreFramework::FindService<DazudodarUvevoro::LoginService>(services);
        m_localSaveService = CoreFramework::FindService<DazudodarUvevoro::LocalSaveService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_notificationService = CoreFramework::FindService<DazudodarUvevoro::LocalNotificationService>(services);
        m_serverDataService = CoreFramework::FindService<DazudodarUvevoro::ServerDataService>(services);
        m_userBankService = CoreFramework::FindService<DazudodarUvevoro::UserBankService>(services);

        // The catalogue has to be read before QueryStore, which takes the ids it asks for from
        // m_products.
        m_products = ReadCatalogue();
        QueryStore();
        std::weak_ptr<int> alive = m_alive;

        // Transactions are granted for the player who bought them: after the login.
        auto* connection = CoreFramework::FindService<DazudodarUvevoro::ConnectionService>(services);
        // Without a connection service there is nothing to wait for, and the service counts as
        // connected at once.
        if (connection) connection->CallWhenConnected([this, alive] {
            if (!alive.expired()) OnConnected();
        });
        else OnConnected();
    }

    // Asks the store about the ids now in m_products. The catalogue counts as unavailable until
    // the answer arrives, so CallWhenAvailable keeps its callback waiting meanwhile.
    void IAPService::QueryStore()
    {
        m_available = false;
        std::vector<std::string> ids;
        for (const ShopProduct& product : m_products) ids.push_back(product.m_id);
        std::weak_ptr<int> alive = m_alive;
        // Only the answer to the last query counts.
        const int query = ++m_query;
        // With two queries under way, the first holds number 1 while m_query is 2, so its answer
        // is dropped. Otherwise products of the old list would be used to filter the new one.
        Platform::Store::Instance().QueryProducts(ids, [this, alive, query](const std::vector<Platform::StoreProduct>& products) {
            if (!alive.expired() && query == m_query) OnProducts(products);
        });
    }

    // The new products are offered only after the store has answered for them. A callback already
    // waiting in m_whenAvailable is kept and runs on that answer.
    void IAPService::SetCatalogue(std::vector<ShopProduct> products)
    {
        m_products = std::move(products);
        QueryStore();
    }

    // Cuts the ties to the store and to callers. Waiting callbacks are dropped without being
    // called.
    void IAPService::OnUnregister()
    {
        // The handler is taken away only if this service set it, and the store is touched only
        // while one is installed.
        if (m_handlerSet && Platform::Store::IsInstalled()) Platform::Store::Instance().SetTransactionHandler(nullptr);
        m_handlerSet = false;
        // Replacing the token releases the old one, so the weak copies held by earlier callbacks
        // expire. Callbacks made from here on take the new token.
        m_alive = std::make_shared<int>(0);
        m_whenAvailable = nullptr;
        m_purchaseCallback = nullptr;
    }

    void IAPService::ServiceUpdate()
    {
        // Catches the case where the connection came before the park or the bank was read:
        // OnConnected could not set the handler then, so it is tried again on each update.
        if (m_connected && !m_handlerSet && IsParkRead()) SetHandler();
        // The writes complete between updates, so waiting transactions are looked at again here.
        FinishWritten();
        if (Platform::Store::IsInstalled()) Platform::Store::Instance().Poll();
    }

    // Puts the transaction in the waiting list, once even if it is delivered again, and tries at
    // once in case its write is already on disk.
    void IAPService::FinishWhenWritten(const std::string& transactionID)
    {
        auto waiting = std::find_if(m_unfinished.begin(), m_unfinished.end(), [&](const Unfinished& entry) { return entry.m_id == transactionID; });
        if (waiting == m_unfinished.end()) m_unfinished.push_back({transactionID});
        FinishWritten();
    }

    // Takes each waiting transaction through two steps: first note which write holds its grant,
    // then finish it when that write is on disk. Both may happen in one pass; an entry that fails
    // either test stays for the next update.
    void IAPService::FinishWritten()
    {
        if (m_unfinished.empty()) return;
        // Without the player's data store (tests of the shop alone) nothing waits.
        if (!m_serverDataService)
        {
            for (const Unfinished& entry : m_unfinished) Platform::Store::Instance().FinishTransaction(entry.m_id);
            m_unfinished.clear();
            return;
        }
        // The grant is in the player's data once the bank and the record have
        // handed their writes over; the write that holds both is the newest then.
        const bool handedOver = (!m_progressService || !m_progressService->IsSaveRequested()) && (!m_userBankService || !m_userBankService->IsUpdateRequested());
        DazudodarUvevoro::DataContainer& container = m_serverDataService->UserContainer();
        // The write's number is noted once per entry and not moved by later writes. If LastWrite
        // gives 7 at the handover, the transaction waits for write 7, even when write 8 has
        // followed by then.
        std::erase_if(m_unfinished, [&](Unfinished& entry) {
            if (!entry.m_handedOver)
            {
                if (!handedOver) return false;
                // 0 when nothing was written in this run: the grant came from the disk.
                entry.m_write = container.LastWrite();
                entry.m_handedOver = true;
            }
            // Finishing earlier would risk losing the purchase: a game closed before the write is
            // on disk would have neither the grant nor a transaction for the store to deliver
            // again.
            if (!m_serverDataService->IsUserWriteOnDisk(entry.m_write)) return false;
            Platform::Store::Instance().FinishTransaction(entry.m_id);
            return true;
        });
    }

    void IAPService::OnConnected()
    {
        // Granted into the player's loaded park, never into one about to be read.
        m_connected = true;
        // If something is still to be read, ServiceUpdate sets the handler later.
        if (IsParkRead()) SetHandler();
    }

    // A missing service has nothing to read and counts as read, so it does not hold back the
    // transactions.
    bool IAPService::IsParkRead() const
    {
        // A deposit made before the bank's record is read would be replaced by the stored balances.
        return (!m_progressService || m_progressService->IsLoaded()) && (!m_userBankService || m_userBankService->IsRecordRead());
    }

    // Called from OnConnected and from ServiceUpdate; m_handlerSet makes sure the handler is
    // installed once until OnUnregister clears it.
    void IAPService::SetHandler()
    {
        if (m_handlerSet) return;
        m_handlerSet = true;
        std::weak_ptr<int> alive = m_alive;
        Platform::Store::Instance().SetTransactionHandler([this, alive](const Platform::StoreTransaction& transaction) {
            if (!alive.expired()) OnTransaction(transaction);
        });
    }

    // Takes the store's answer: products it does not list leave m_products, the others get its
    // price text. This moves the elements, so pointers from FindProduct do not survive it.
    void IAPService::OnProducts(const std::vector<Platform::StoreProduct>& products)
    {
        // Only what the store sells is offered.
        std::erase_if(m_products, [&](ShopProduct& product) {
            auto sold = std::find_if(products.begin(), products.end(), [&](const Platform::StoreProduct& p) { return p.id == product.m_id; });
            if (sold == products.end()) return true;
            product.m_priceText = sold->priceText;
            return false;
        });
        // Set before the callback runs, so that a callback asking IsCatalogueAvailable or
        // CallWhenAvailable finds the catalogue ready.
        m_available = true;
        if (std::function<void()> callback = std::move(m_whenAvailable))
        {
            // A moved-from std::function is left in an unspecified state, so it is cleared
            // explicitly. Doing it before the call also keeps whatever the callback itself
            // registers.
            m_whenAvailable = nullptr;
            callback();
        }
    }

    // The pointer leads into m_products and holds until SetCatalogue or OnProducts changes that
    // list; null when the id is not offered.
    const ShopProduct* IAPService::FindProduct(const std::string& productID) const
    {
        for (const ShopProduct& product : m_products)
            if (product.m_id == productID) return &product;
        return nullptr;
    }

    // One callback can wait at a time. An empty callback is accepted and simply replaces or clears
    // the waiting one.
    void IAPService::CallWhenAvailable(std::function<void()> callback)
    {
        if (m_available)
        {
            m_whenAvailable = nullptr;
            if (callback) callback();
            return;
        }
        m_whenAvailable = std::move(callback);
    }

    // Starts a purchase if none is running, the product is offered and the player has a login id,
    // which is handed to the store with it. Otherwise the callback hears Failed before this
    // returns.
    void IAPService::Purchase(const std::string& productID, PurchaseCallback callback)
    {
        if (!m_purchasing.empty() || !FindProduct(productID) || !m_loginService || m_loginService->GetPlayFabID().empty())
        {
            Platform::Log::Warning("IAPService: no purchase of " + productID + " now");
            if (callback) callback(PurchaseResult::Failed, {});
            return;
        }
        // Product and callback are kept before the store is asked, so an outcome reported during
        // that call already finds them.
        m_purchasing = productID;
        m_purchaseCallback = std::move(callback);
        Platform::Store::Instance().Purchase(productID, m_loginService->GetPlayFabID());
    }

    // Ends the running purchase and tells its buyer. Outcomes for another product are ignored: if
    // "Tiny" is being bought and an old "Booster" transaction arrives, the buyer of "Tiny" goes on
    // waiting.
    void IAPService::Answer(const std::string& productID, PurchaseResult result, const std::vector<CurrencyItem>& rewards)
    {
        if (productID != m_purchasing) return;
        // The purchase is cleared before the callback runs, so the callback may start the next one
        // at once.
        m_purchasing.clear();
        PurchaseCallback callback = std::move(m_purchaseCallback);
        m_purchaseCallback = nullptr;
        if (callback) callback(result, rewards);
    }

    // Sorts the store's transactions: an approved one goes on to validation, the other states end
    // the running purchase and grant nothing. A pending one frees the shop for other purchases,
    // and its later approval comes in as a transaction of its own.
    void IAPService::OnTransaction(const Platform::StoreTransaction& transaction)
    {
        using State = Platform::StorePurchaseState;
        switch (transaction.state)
        {
        case State::Cancelled: Answer(transaction.productId, PurchaseResult::Cancelled, {}); return;
        case State::Failed:
            Platform::Log::Warning("IAPService: the purchase of " + transaction.productId + " failed: " + transaction.error);
            Answer(transaction.productId, PurchaseResult::Failed, {});
            return;
        case State::Pending: Answer(transaction.productId, PurchaseResult::Pending, {}); return;
        case State::Approved: Validate(transaction); return;
        }
    }

    // Has the back-end check the receipt and passes the outcome to OnValidated. Transactions
    // already in the granted records skip the back-end and are only finished.
    void IAPService::Validate(const Platform::StoreTransaction& transaction)
    {
        // The insert fails while the same id is being validated, so a second delivery in that time
        // starts no second check. Without an id a grant could not be remembered, so such a
        // transaction is left alone.
        if (transaction.transactionId.empty() || !m_validating.insert(transaction.transactionId).second) return;
        if (WasGranted(transaction.transactionId))
        {
            // Granted before the store heard it was finished.
            m_validating.erase(transaction.transactionId);
            FinishWhenWritten(transaction.transactionId);
            Answer(transaction.productId, PurchaseResult::Failed, {});
            return;
        }
        Platform::Backend& backend = Platform::Backend::Instance();
        // Not being logged in says nothing about the receipt, so it is treated as unreached and
        // the transaction is kept.
        if (!backend.IsLoggedIn())
        {
            OnValidated(transaction, false, false);
            return;
        }
        JsonDictionary argument = JsonWrapper::CreateJsonDictionary();
        argument.Set("receipt", JsonValue(transaction.receipt));
        argument.Set("productId", JsonValue(transaction.productId));
        // No call id: a transaction's receipt is accepted once, and asked
        // again by its buyer the back-end says it accepted it before; the
        // player's record tells whether its grant was made.
        auto reply = backend.ExecuteFunction(k_functionValidateReceipt, JsonWrapper::Serialize(JsonValue(std::move(argument))), true);
        using Reply = Platform::BackendReply<Platform::BackendFunctionResult>;
        // The transaction is captured by value because the reply may come after the caller's
        // object is gone.
        std::function<void(const Reply&)> then = [this, transaction](const Reply& done) {
            // An error counts as a refusal only if the back-end was reached. When it was not, the
            // third argument is false and the transaction waits instead of being finished without
            // a grant.
            if (done.IsError()) return OnValidated(transaction, false, !DazudodarUvevoro::PlayFabExtension::IsUnreached(done.Error()));
            OnValidated(transaction, DazudodarUvevoro::PlayFabExtension::IsSuccess(done.Result()), true);
        };
        if (!DazudodarUvevoro::PlayFabExtension::WhenDone<Reply>(reply, std::weak_ptr<void>(m_alive), then)) OnValidated(transaction, false, false);
    }

    // Decides what becomes of a checked transaction: unreached ones are kept, refused ones
    // finished at once, accepted ones granted unless their id is already recorded.
    void IAPService::OnValidated(const Platform::StoreTransaction& transaction, bool accepted, bool reached)
    {
        // Released first on every path, so a later delivery of the same transaction can be checked
        // again.
        m_validating.erase(transaction.transactionId);
        if (!reached)
        {
            // Kept unfinished: the store delivers it again at the next start.
            Platform::Log::Warning("IAPService: the receipt of " + transaction.transactionId + " could not be checked; it waits");
            Answer(transaction.productId, PurchaseResult::Failed, {});
            return;
        }
        if (!accepted)
        {
            Platform::Log::Warning("IAPService: the receipt of " + transaction.transactionId + " was refused; nothing is granted");
            // No grant has to reach the disk here, so the transaction is finished without waiting
            // for a write.
            Platform::Store::Instance().FinishTransaction(transaction.transactionId);
            Answer(transaction.productId, PurchaseResult::Refused, {});
            return;
        }
        // Asked again directly before the grant, with no wait in between, because the reply may
        // have come long after Validate looked.
        if (WasGranted(transaction.transactionId))
        {
            Platform::Log::Info("IAPService: " + transaction.transactionId + " was granted before; it is finished");
            FinishWhenWritten(transaction.transactionId);
            Answer(transaction.productId, PurchaseResult::Failed, {});
            return;
        }
        // True when the purchase was made in this run and its buyer still waits. A redelivered
        // transaction has nobody to show the currencies flying, so its amounts are deposited
        // without being held back as pending.
        const bool buyerWaits = transaction.productId == m_purchasing && !transaction.redelivered;
        // The grant and its id go into the player's data in this frame, one
        // write; the store hears the transaction is finished only once that
        // write is on the device's disk, so a game closed before delivers it again.
        std::vector<CurrencyItem> rewards = Grant(transaction.productId, buyerWaits);
        MarkGranted(transaction.transactionId);
        // Must follow Grant and MarkGranted: it tries at once, and the save they requested keeps
        // it from taking a write made before the grant.
        FinishWhenWritten(transaction.transactionId);
        // Raised for each grant, redelivered ones too, while the callback is answered only if the
        // buyer waits.
        OnGranted.Invoke(transaction.productId);
        if (buyerWaits) Answer(transaction.productId, PurchaseResult::Granted, rewards);
    }

    // Gives what the product holds and returns the currencies deposited; packs and the banner are
    // not in that list. It makes no check of its own against a second grant, so the caller must
    // have asked WasGranted.
    std::vector<CurrencyItem> IAPService::Grant(const std::string& productID, bool pending)
    {
        std::vector<CurrencyItem> rewards;
        const ShopProduct* product = FindProduct(productID);
        // Declared outside the block below because product may point into it for the rest of the
        // method.
        std::vector<ShopProduct> packaged;
        if (!product)
        {
            // Bought in a run whose store still sold it.
            packaged = ReadCatalogue();
            for (const ShopProduct& entry : packaged)
                if (entry.m_id == productID) product = &entry;
        }
        if (product && m_bankService)
            for (const auto& [currencyID, amount] : product->m_rewards.m_currencies)
            {
                // Shards and amounts of 0 or less are skipped and not reported either: a product
                // with 500 of one currency and 10 shards deposits and returns the 500 alone.
                if (currencyID == k_currencyShard || amount <= 0) continue;
                m_bankService->Deposit(currencyID, amount);
                // The balance already holds the full amount; the pending part is what the counters
                // leave out until it is shown.
                if (pending) m_bankService->AddPending(currencyID, amount);
                rewards.emplace_back(currencyID, amount);
            }
        if (productID == k_productBooster && m_packService) m_packService->ActivateBoosterPack();
        else if (productID == k_productMythical && m_packService) m_packService->ActivateMythicalPack();
        else if (productID == k_productTiny && m_packService) m_packService->ActivateTinyPack();
        else if (productID == k_productStarterPack && m_progressService)
        {
            const std::string bannerID = m_settingsService ? m_settingsService->StarterPackBanner() : std::string("Giraffe");
            auto* metadata = m_ownerDirector ? CoreFramework::FindService<CoreFramework::MetadataService>(m_ownerDirector->GetServiceSupplier()) : nullptr;
            auto* banners = metadata ? dynamic_cast<BannerDataLoader*>(metadata->GetLoader<BannerData>()) : nullptr;
            // If the banner cannot be found, the purchase is still marked and its offer ended
            // below.
            if (std::shared_ptr<BannerData> banner = banners ? banners->GetItem(bannerID) : nullptr)
            {
                auto& owned = m_progressService->m_banners;
                // Owned banners are kept by index, and one the player already has is not added
                // twice.
                if (std::find(owned.begin(), owned.end(), banner->m_index) == owned.end()) owned.push_back(banner->m_index);
            }
            m_progressService->SetStarterPackPurchased();
            if (m_notificationService) m_notificationService->Cancel(k_notificationOffer);
        }
        // Requested after the changes above, so packs, banner and purchase mark go into the same
        // save.
        if (m_progressService) m_progressService->RequestSave();
        if (m_metricsService)
        {
            // The three packs have events of their own; other products, the starter pack among
            // them, are logged as "iap_purchase" with their id.
            if (productID == k_productBooster) m_metricsService->LogEvent("pack_booster");
            else if (productID == k_productMythical) m_metricsService->LogEvent("pack_mythical");
            else if (productID == k_productTiny) m_metricsService->LogEvent("pack_tiny");
            else m_metricsService->LogEvent("iap_purchase", "item_id", productID);
        }
        Platform::Log::Info("IAPService: granted " + productID);
        return rewards;
    }

    // Looks in three places, the quickest first: the ids of this run, the progress record, then
    // the device's local records.
    bool IAPService::WasGranted(const std::string& transactionID) const
    {
        if (m_granted.count(transactionID)) return true;
        if (m_progressService)
        {
            const auto& granted = m_progressService->m_grantedPurchases;
            if (std::find(granted.begin(), granted.end(), transactionID) != granted.end()) return true;
        }
        // What an earlier build kept on the device alone.
        if (!m_localSaveService) return false;
        const JsonValue stored = m_localSaveService->LoadData(k_keyGranted);
        const JsonArray* granted = stored.TryArray();
        if (!granted) return false;
        // Entries that are not text are passed over rather than ending the search.
        for (const JsonValue& id : *granted)
            if (const std::string* text = id.TryString(); text && *text == transactionID) return true;
        return false;
    }

    // Notes the id for this run and, when there is a progress record, in that too. The set of this
    // run is not trimmed, so it still knows ids the record has let go.
    void IAPService::MarkGranted(const std::string& transactionID)
    {
        m_granted.insert(transactionID);
        if (!m_progressService) return;
        auto& granted = m_progressService->m_grantedPurchases;
        granted.push_back(transactionID);
        // Newest ids are at the end, so the oldest go first: with 201 ids, end minus 200 is the
        // second one, and just the first is erased.
        if (granted.size() > k_maxGrantedKept) granted.erase(granted.begin(), granted.end() - static_cast<std::ptrdiff_t>(k_maxGrantedKept));
        m_progressService->RequestSave();
    }
}
