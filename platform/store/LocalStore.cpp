/*
 * Plays a phone's purchase store without any payment. Purchase settles an outcome at once from the
 * scripted queue, or later when AnswerSheet closes the sheet; both go through Answer, which makes
 * the id, signs, saves and queues the result. The game is not called back from inside a request:
 * Deliver and QueryProducts post closures to m_answers and Poll runs them. Approved entries wait
 * in m_unfinished until FinishTransaction, pending ones in m_pending until Load approves them at
 * the next start. The state file mirrors both lists. An outcome polled while no handler is set
 * reaches nobody.
 */
#include "platform/store/LocalStore.h"

#include "platform/backend/LocalBackendFunctions.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/StoreReceipt.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Platform
{
    namespace
    {
        // These names go into the recorded lines that tests read, so changing one changes those
        // lines. The last return covers a value outside the enumerators, as a cast integer could
        // give.
        const char* StateName(StorePurchaseState state)
        {
            switch (state)
            {
            case StorePurchaseState::Approved: return "Approved";
            case StorePurchaseState::Cancelled: return "Cancelled";
            case StorePurchaseState::Failed: return "Failed";
            case StorePurchaseState::Pending: return "Pending";
            }
            return "Failed";
        }

        // Empty without a data folder; Load and Save then do nothing and transactions last only
        // for the run.
        std::string StatePath()
        {
            const std::string& folder = Application::DataFolder();
            return folder.empty() ? std::string() : folder + "/" + LocalStore::k_stateFileName;
        }

        // Gives an empty string when the object, the key or the type is not as expected. The
        // checks come first because rapidjson asserts on a missing key or a wrong type. Passing
        // the length keeps a string whole even with a zero byte inside.
        template <class Value>
        std::string Member(const Value& object, const char* key)
        {
            if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString()) return {};
            return std::string(object[key].GetString(), object[key].GetStringLength());
        }

        UI::Label* SheetText(GameObject& parent, const char* name, const std::string& text, Vector2 position, Vector2 size, float fontSize)
        {
            GameObject* object = parent.CreateChild(name);
            auto* rect = object->AddComponent<UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            auto* label = object->AddComponent<UI::Label>();
            label->SetFontSize(fontSize);
            label->SetColor(Color32{255, 255, 255, 255});
            label->SetText(text);
            return label;
        }
    }

    // m_self is a shared box holding this store's address. Closures that may outlive the store
    // keep a weak pointer to the box and look inside before calling; the destructor empties it.
    LocalStore::LocalStore() : m_self(std::make_shared<LocalStore*>(this))
    {
        if (std::optional<std::string> text = Resources::LoadText(k_productsResource))
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text->data(), text->size());
            if (!document.HasParseError() && document.IsObject() && document.HasMember("Products") && document["Products"].IsArray())
                for (const auto& entry : document["Products"].GetArray())
                {
                    StoreProduct product{Member(entry, "Id"), Member(entry, "Price"), Member(entry, "Title")};
                    // An empty m_sheetProduct means that no sheet is up, so a product without an
                    // id could not be bought on one.
                    if (!product.id.empty()) m_products.push_back(product);
                }
            else Log::Error("Store: the packaged products are not readable");
        }
        // Needs no products: a pending transaction is approved by its kept ids even if its product
        // is no longer sold. No handler is set yet, so approvals wait in m_unfinished for
        // SetTransactionHandler.
        Load();
    }

    // A sheet still shown goes with the scene it stands in: the engine may
    // be gone already when the store is.
    LocalStore::~LocalStore() { *m_self = nullptr; }

    // Memory and log get the line even without a data folder. The file is opened for each line in
    // append mode, so it grows across runs.
    void LocalStore::Record(const std::string& request)
    {
        m_requests.push_back(request);
        Log::Info("Store: " + request);
        const std::string& folder = Application::DataFolder();
        if (folder.empty()) return;
        std::ofstream(folder + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    // The pointer leads into m_products and dies when SetProducts replaces the list, so use it at
    // once and do not keep it. With duplicate ids the first entry wins.
    const StoreProduct* LocalStore::Find(const std::string& productId) const
    {
        for (const StoreProduct& product : m_products)
            if (product.id == productId) return &product;
        return nullptr;
    }

    void LocalStore::SetProducts(const std::vector<StoreProduct>& products) { m_products = products; }

    void LocalStore::ScriptAnswers(const std::vector<StorePurchaseState>& answers)
    {
        // Replaces what was left of an earlier script instead of adding to it. A sheet already up
        // still waits for its own answer.
        m_scripted.assign(answers.begin(), answers.end());
    }

    // Answers in the order asked, so an id given twice comes back twice. The recorded line lists
    // unknown ids too: asking for "a" and "b" when only "a" is sold records "a,b" and answers one
    // product.
    void LocalStore::QueryProducts(const std::vector<std::string>& productIds, ProductsHandler onAnswer)
    {
        std::string ids;
        std::vector<StoreProduct> found;
        for (const std::string& id : productIds)
        {
            ids += (ids.empty() ? "" : ",") + id;
            if (const StoreProduct* product = Find(id)) found.push_back(*product);
        }
        Record("QueryProducts " + ids);
        // The products are copied now, so a later SetProducts does not change this answer.
        m_answers.push_back([found, onAnswer] {
            if (onAnswer) onAnswer(found);
        });
    }

    // The order of the checks matters. An unknown product fails before anything else, and a
    // purchase made while a sheet is up is turned away before the script is read, so neither uses
    // up a scripted answer. With one answer scripted, the first valid purchase takes it and the
    // second opens the sheet.
    void LocalStore::Purchase(const std::string& productId, const std::string& account)
    {
        Record("Purchase " + productId);
        if (!Find(productId))
        {
            Answer(productId, account, StorePurchaseState::Failed);
            return;
        }
        if (!m_sheetProduct.empty())
        {
            // One purchase at a time, as the phones' stores take them.
            Deliver({"", productId, StorePurchaseState::Failed, "", "Another purchase is in progress", false});
            return;
        }
        if (!m_scripted.empty())
        {
            StorePurchaseState state = m_scripted.front();
            m_scripted.pop_front();
            Answer(productId, account, state);
            return;
        }
        // Set before the sheet is built: this id, not the sheet object, is what marks a purchase
        // as in progress.
        m_sheetProduct = productId;
        m_sheetAccount = account;
        ShowSheet(productId);
    }

    // Reached from a button, from the back key in Poll or from a test. A second call finds no
    // product waiting and returns, so one purchase gets one answer however often it is tapped.
    void LocalStore::AnswerSheet(bool buy)
    {
        if (m_sheetProduct.empty()) return;
        // Copied before the members are cleared, because Answer still needs both. Clearing them
        // lets the next Purchase through.
        const std::string productId = m_sheetProduct;
        const std::string account = m_sheetAccount;
        m_sheetProduct.clear();
        m_sheetAccount.clear();
        HideSheet();
        Record(std::string("Sheet ") + (buy ? "Buy" : "Cancel"));
        Answer(productId, account, buy ? StorePurchaseState::Approved : StorePurchaseState::Cancelled);
    }

    bool LocalStore::IsSheetShown() const { return !m_sheetProduct.empty(); }

    void LocalStore::InjectTransaction(const StoreTransaction& transaction)
    {
        Record("Inject " + transaction.productId + " " + transaction.transactionId);
        if (transaction.state == StorePurchaseState::Approved)
        {
            // Kept without an account, since a StoreTransaction carries none. An approved
            // transaction lacking an id or a receipt stays for this run, but Load leaves it out at
            // the next start.
            m_unfinished.push_back({transaction.transactionId, transaction.productId, "", transaction.receipt});
            Save();
        }
        Deliver(transaction);
    }

    // Signs the receipt with the current time, making the key if there is none yet, and puts the
    // entry in m_unfinished. It does not save: Answer saves after one approval, Load once after
    // all of them.
    LocalStore::Kept LocalStore::Approve(const std::string& transactionId, const std::string& productId, const std::string& account)
    {
        StoreReceiptContent content{transactionId, productId, account, Time::UtcNow().Ticks()};
        Kept kept{transactionId, productId, account, StoreReceipt::Sign(content, StoreReceipt::Key(true))};
        m_unfinished.push_back(kept);
        return kept;
    }

    // Turns a decided state into a transaction. Approved and Pending get an id because they are
    // followed up later; Cancelled and Failed have none. For example, a purchase scripted as
    // Pending is delivered with its id and no receipt, and the next start approves it under that
    // same id.
    void LocalStore::Answer(const std::string& productId, const std::string& account, StorePurchaseState state)
    {
        StoreTransaction transaction{"", productId, state, "", "", false};
        if (state == StorePurchaseState::Approved || state == StorePurchaseState::Pending)
            transaction.transactionId = LocalBackendFunctions::NewId(8);
        if (state == StorePurchaseState::Approved)
        {
            transaction.receipt = Approve(transaction.transactionId, productId, account).receipt;
            // Saved before the outcome is queued, so if the game stops before the next Poll the
            // approval is still there to redeliver.
            Save();
        }
        else if (state == StorePurchaseState::Pending)
        {
            m_pending.push_back({transaction.transactionId, productId, account, ""});
            Save();
        }
        else if (state == StorePurchaseState::Failed)
            transaction.error = Find(productId) ? "The payment failed" : "Unknown product";
        Record(std::string(StateName(state)) + " " + productId + (transaction.transactionId.empty() ? "" : " " + transaction.transactionId));
        Deliver(std::move(transaction));
    }

    // The handler is looked up when Poll runs the closure, not here, so an answer queued before a
    // handler is set or replaced goes to the one in place at that time.
    void LocalStore::Deliver(StoreTransaction transaction)
    {
        m_answers.push_back([self = std::weak_ptr<LocalStore*>(m_self), transaction] {
            auto alive = self.lock();
            if (alive && *alive && (*alive)->m_handler) (*alive)->m_handler(transaction);
        });
    }

    // A null handler only switches delivery off. Setting another queues every entry of
    // m_unfinished once more, marked as redelivered, so a handler must cope with a transaction id
    // it has already seen.
    void LocalStore::SetTransactionHandler(TransactionHandler handler)
    {
        m_handler = std::move(handler);
        if (!m_handler) return;
        for (const Kept& kept : m_unfinished)
        {
            Record("Redeliver " + kept.productId + " " + kept.transactionId);
            Deliver({kept.transactionId, kept.productId, StorePurchaseState::Approved, kept.receipt, "", true});
        }
    }

    // Removes every entry with this id. An unknown id changes nothing but is still recorded, and
    // pending transactions are not touched.
    void LocalStore::FinishTransaction(const std::string& transactionId)
    {
        Record("Finish " + transactionId);
        std::erase_if(m_unfinished, [&](const Kept& kept) { return kept.transactionId == transactionId; });
        Save();
    }

    // Lists approved transactions only, oldest first; pending ones are not included.
    std::vector<std::string> LocalStore::UnfinishedTransactions() const
    {
        std::vector<std::string> ids;
        for (const Kept& kept : m_unfinished) ids.push_back(kept.transactionId);
        return ids;
    }

    // The back key is looked at before the queue is taken, so the cancellation it causes is
    // delivered in this same poll.
    void LocalStore::Poll()
    {
        // The back key cancels the sheet, as it does a phone's own.
        if (m_sheet.Get() && Input::GetKeyDown(KeyCode::Escape)) AnswerSheet(false);
        // Answers posted while these run wait for the next poll.
        std::deque<std::function<void()>> due;
        due.swap(m_answers);
        for (auto& answer : due) answer();
    }

    // Runs from the constructor, when both lists are empty. A missing file is a normal first start
    // and stays silent, while an unreadable one is logged and the store starts with nothing kept.
    void LocalStore::Load()
    {
        const std::string path = StatePath();
        if (path.empty()) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        rapidjson::Document document;
        // The iterative parser does not recurse, so deeply nested text cannot exhaust the call
        // stack.
        document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
        if (document.HasParseError() || !document.IsObject())
        {
            Log::Error("Store: the kept transactions are not readable");
            return;
        }
        if (document.HasMember("Unfinished") && document["Unfinished"].IsArray())
            for (const auto& entry : document["Unfinished"].GetArray())
            {
                Kept kept{Member(entry, "Transaction"), Member(entry, "Product"), Member(entry, "Account"), Member(entry, "Receipt")};
                // An entry needs an id to be finished by and a receipt to be redeemed with;
                // without either it is skipped.
                if (!kept.transactionId.empty() && !kept.receipt.empty()) m_unfinished.push_back(kept);
            }
        bool approved = false;
        if (document.HasMember("Pending") && document["Pending"].IsArray())
            for (const auto& entry : document["Pending"].GetArray())
            {
                const std::string transactionId = Member(entry, "Transaction");
                const std::string productId = Member(entry, "Product");
                if (transactionId.empty() || productId.empty()) continue;
                // Cleared while the game was closed.
                Approve(transactionId, productId, Member(entry, "Account"));
                Record("Approved " + productId + " " + transactionId + " (was pending)");
                approved = true;
            }
        // Writes the approvals with their new receipts and an empty pending list, since the
        // entries were never put in m_pending. Otherwise the next start would approve and sign
        // them again.
        if (approved) Save();
    }

    // Rewrites the whole file from both lists, whichever one changed.
    void LocalStore::Save() const
    {
        const std::string path = StatePath();
        if (path.empty()) return;
        rapidjson::Document document;
        document.SetObject();
        auto& allocator = document.GetAllocator();
        // Pending entries are written without a receipt because they have none until approved.
        // Passing the allocator copies each string into the document, so nothing points back into
        // the lists.
        auto list = [&](const std::vector<Kept>& entries, bool withReceipt) {
            rapidjson::Value array(rapidjson::kArrayType);
            for (const Kept& kept : entries)
            {
                rapidjson::Value entry(rapidjson::kObjectType);
                entry.AddMember("Transaction", rapidjson::Value(kept.transactionId.c_str(), allocator), allocator);
                entry.AddMember("Product", rapidjson::Value(kept.productId.c_str(), allocator), allocator);
                entry.AddMember("Account", rapidjson::Value(kept.account.c_str(), allocator), allocator);
                if (withReceipt) entry.AddMember("Receipt", rapidjson::Value(kept.receipt.c_str(), allocator), allocator);
                array.PushBack(entry, allocator);
            }
            return array;
        };
        document.AddMember("Unfinished", list(m_unfinished, true), allocator);
        document.AddMember("Pending", list(m_pending, false), allocator);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        std::error_code error;
        std::filesystem::create_directories(Application::DataFolder(), error);
        // The text goes to a neighbouring file first, so a failed write leaves the former state
        // file as it was. The inner block closes the stream before the rename.
        const std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
            if (!out)
            {
                Log::Error("Store: the kept transactions could not be written");
                return;
            }
        }
        std::filesystem::rename(temporary, path, error);
        if (error) Log::Error("Store: the kept transactions could not be stored: " + error.message());
    }

    // Builds the sheet from nothing each time, after removing one that may be left. It only shows
    // the purchase: the caller has already set m_sheetProduct and m_sheetAccount.
    void LocalStore::ShowSheet(const std::string& productId)
    {
        HideSheet();
        const StoreProduct* product = Find(productId);
        GameObject* layer = GameObject::Create(k_sheetName);
        // The purchase outlives the scene that asked for it.
        SceneManager::DontDestroyOnLoad(layer);
        // Over everything, popups included, as the phone's own sheet is.
        layer->AddComponent<UILayer>()->SetSortOrder(100);
        layer->AddComponent<UI::CanvasScaler>();
        layer->AddComponent<UI::Raycaster>();
        GameObject* ground = layer->CreateChild("Ground");
        ground->AddComponent<UI::RectTransform>()->Stretch();
        ground->AddComponent<UI::Image>()->SetColor(Color(0.1f, 0.1f, 0.12f, 0.92f));
        // The sheet itself is solid: what lies under it does not show between its texts.
        GameObject* panel = layer->CreateChild("Panel");
        auto* panelRect = panel->AddComponent<UI::RectTransform>();
        panelRect->SetSizeDelta({1040, 640});
        panelRect->SetAnchoredPosition({0, 60});
        panel->AddComponent<UI::Image>()->SetColor(Color(0.16f, 0.17f, 0.2f, 1));
        SheetText(*layer, "StoreNotice", std::string("<b>") + k_notice + "</b>", {0, 260}, {1000, 120}, 56);
        // The store names its products by their titles, never by their ids.
        const std::string title = product && !product->title.empty() ? product->title : std::string();
        // A title "Gems" priced "1.99" reads "Gems   1.99"; without a title the price stands
        // alone, with no leading gap.
        SheetText(*layer, "StoreProduct", title + (title.empty() ? "" : "   ") + (product ? product->priceText : std::string()), {0, 100}, {1000, 120}, 48);
        auto button = [&](const char* name, const char* caption, Vector2 position, Color colour, bool buy) {
            GameObject* object = layer->CreateChild(name);
            auto* rect = object->AddComponent<UI::RectTransform>();
            rect->SetSizeDelta({340, 130});
            rect->SetAnchoredPosition(position);
            object->AddComponent<UI::Image>()->SetColor(colour);
            auto* clickable = object->AddComponent<UI::Button>();
            SheetText(*object, "Label", caption, {0, 0}, {340, 130}, 50);
            // The sheet can outlive the store, so a tap goes through the weak pointer and does
            // nothing once the store is gone.
            clickable->OnClick.Add([self = std::weak_ptr<LocalStore*>(m_self), buy] {
                auto alive = self.lock();
                if (alive && *alive) (*alive)->AnswerSheet(buy);
            });
        };
        button(k_buyButton, "Buy", {-200, -150}, Color(0.27f, 0.63f, 0.31f, 1), true);
        button(k_cancelButton, "Cancel", {200, -150}, Color(0.8f, 0.36f, 0.27f, 1), false);
        m_sheet = layer;
    }

    // Leaves m_sheetProduct alone, so hiding the sheet does not answer the purchase; AnswerSheet
    // does that. Calling it with no sheet up is harmless.
    void LocalStore::HideSheet()
    {
        if (GameObject* sheet = m_sheet.Get()) Object::Destroy(sheet);
        m_sheet = nullptr;
    }
}
