/*
 * Drives the local store from purchase to receipt, and the back end that judges those receipts. A
 * purchase is answered by a script or by a sheet on the screen, but its transaction reaches the
 * handler during Poll, which here collects it in a list. An approved transaction carries a signed
 * receipt and stays open until it is finished, and a new store over the same data folder delivers
 * open ones again. The last test passes receipts to the back end's validateReceipt function under
 * two logged-in players.
 */
#include "../backend/BackendFixture.h"

#include "platform/backend/LocalBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/LocalStore.h"
#include "platform/store/StoreReceipt.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace
{
    class StoreTest : public Testing::BackendFixture
    {
    protected:
        // Stores made in one test share the data folder and append to the same list, so a test
        // clears m_delivered before it looks at what a new store brings. The handler holds this
        // fixture's address, so a store must not outlive it.
        std::unique_ptr<LocalStore> MakeStore()
        {
            auto store = std::make_unique<LocalStore>();
            store->SetProducts({{"premium_small", "0.99", "Handful of gems"}, {"pack_booster", "4.99", "Booster pack"}});
            store->SetTransactionHandler([this](const StoreTransaction& transaction) { m_delivered.push_back(transaction); });
            return store;
        }

        std::vector<StoreTransaction> m_delivered;
    };

    // Builds the JSON argument with a writer, so quotes inside a receipt are escaped. The
    // allocator makes the document keep its own copies of both strings.
    std::string ValidateArgument(const std::string& receipt, const std::string& productId)
    {
        rapidjson::Document document;
        document.SetObject();
        auto& allocator = document.GetAllocator();
        document.AddMember("receipt", rapidjson::Value(receipt.c_str(), allocator), allocator);
        document.AddMember("productId", rapidjson::Value(productId.c_str(), allocator), allocator);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    }
}

TEST_F(StoreTest, PurchasesAreAnsweredOnThePollWithSignedReceiptsForApprovedOnes)
{
    auto store = MakeStore();
    // The answers are used up in the order of the purchases. The fourth purchase has none left and
    // fails because its product is not listed.
    store->ScriptAnswers({StorePurchaseState::Approved, StorePurchaseState::Cancelled, StorePurchaseState::Failed});
    store->Purchase("premium_small", "P1");
    store->Purchase("premium_small", "P1");
    store->Purchase("premium_small", "P1");
    store->Purchase("no_such_product", "P1");
    EXPECT_TRUE(m_delivered.empty()) << "nothing inside the call";
    store->Poll();
    // An assertion, not an expectation, since the lines below index into the list.
    ASSERT_EQ(m_delivered.size(), 4u);
    EXPECT_EQ(m_delivered[0].state, StorePurchaseState::Approved);
    EXPECT_EQ(m_delivered[1].state, StorePurchaseState::Cancelled);
    EXPECT_EQ(m_delivered[2].state, StorePurchaseState::Failed);
    EXPECT_EQ(m_delivered[3].state, StorePurchaseState::Failed);
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(m_delivered[i].receipt.empty()) << i;

    std::optional<StoreReceiptContent> content = StoreReceipt::Verify(m_delivered[0].receipt, StoreReceipt::Key(false));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->transactionId, m_delivered[0].transactionId);
    EXPECT_EQ(content->productId, "premium_small");
    EXPECT_EQ(content->account, "P1");
    // Only the approved purchase waits to be finished. The cancelled and failed ones leave nothing
    // open.
    EXPECT_EQ(store->UnfinishedTransactions(), std::vector<std::string>{m_delivered[0].transactionId});

    // The key is the data folder's, not the code's.
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "/" + StoreReceipt::k_keyFileName));
    EXPECT_FALSE(StoreReceipt::Verify(m_delivered[0].receipt, std::string(64, '0')));
    std::string tampered = m_delivered[0].receipt;
    // Both names have 13 characters, so the receipt keeps its length and nothing but the product
    // changes. Had the receipt not held the id as plain text, replace would throw.
    tampered.replace(tampered.find("premium_small"), 13, "pack_booster1");
    EXPECT_FALSE(StoreReceipt::Verify(tampered, StoreReceipt::Key(false))) << "another product under the old signature";

    std::ifstream record(DataFolder() + "/" + LocalStore::k_recordFileName);
    std::string first;
    std::getline(record, first);
    EXPECT_EQ(first, "Purchase premium_small");
}

TEST_F(StoreTest, UnfinishedAndPendingTransactionsComeBackApprovedAtTheNextStart)
{
    std::string approvedId;
    {
        // The inner block ends this store's life, as closing the game would. The next store can
        // know only what was kept outside the object.
        auto store = MakeStore();
        store->ScriptAnswers({StorePurchaseState::Approved, StorePurchaseState::Pending, StorePurchaseState::Approved});
        store->Purchase("premium_small", "P1");
        store->Purchase("pack_booster", "P1");
        store->Purchase("premium_small", "P1");
        store->Poll();
        ASSERT_EQ(m_delivered.size(), 3u);
        EXPECT_EQ(m_delivered[1].state, StorePurchaseState::Pending);
        approvedId = m_delivered[0].transactionId;
        // Of the three purchases the last is finished here, the first stays approved but
        // unfinished, and the second stays pending. So two must come back.
        store->FinishTransaction(m_delivered[2].transactionId);
    }
    m_delivered.clear();
    auto store = MakeStore();
    store->Poll();
    ASSERT_EQ(m_delivered.size(), 2u) << "the unfinished one and the one that was pending";
    EXPECT_EQ(m_delivered[0].transactionId, approvedId);
    EXPECT_EQ(m_delivered[1].productId, "pack_booster");
    for (const StoreTransaction& transaction : m_delivered)
    {
        EXPECT_EQ(transaction.state, StorePurchaseState::Approved);
        EXPECT_TRUE(transaction.redelivered);
        EXPECT_TRUE(StoreReceipt::Verify(transaction.receipt, StoreReceipt::Key(false)));
    }
    // Loops over a copy, since the store's handler appends to m_delivered and growth during the
    // loop would invalidate its iterators.
    for (const StoreTransaction& transaction : std::vector<StoreTransaction>(m_delivered)) store->FinishTransaction(transaction.transactionId);
    m_delivered.clear();
    auto again = MakeStore();
    again->Poll();
    EXPECT_TRUE(m_delivered.empty()) << "finished ones stay finished";
}

TEST_F(StoreTest, TheSheetAnswersWhenNoAnswerIsScripted)
{
    auto store = MakeStore();
    store->Purchase("pack_booster", "P1");
    EXPECT_TRUE(store->IsSheetShown());
    store->Purchase("premium_small", "P1");
    // False turns the purchase down, which arrives as Cancelled.
    store->AnswerSheet(false);
    store->Poll();
    ASSERT_EQ(m_delivered.size(), 2u);
    // The second purchase was refused while the sheet was open, so its answer was ready first and
    // is delivered first.
    EXPECT_EQ(m_delivered[0].state, StorePurchaseState::Failed) << "one purchase at a time";
    EXPECT_EQ(m_delivered[1].state, StorePurchaseState::Cancelled);
    EXPECT_FALSE(store->IsSheetShown());

    // The back key cancels the sheet, as on a phone.
    m_delivered.clear();
    store->Purchase("premium_small", "P1");
    ASSERT_TRUE(store->IsSheetShown());
    Input::InjectKeyDown(KeyCode::Escape);
    Step();
    // Polled twice: whichever poll delivers the cancellation, the other must not deliver it again.
    store->Poll();
    store->Poll();
    EXPECT_FALSE(store->IsSheetShown());
    ASSERT_EQ(m_delivered.size(), 1u);
    EXPECT_EQ(m_delivered[0].state, StorePurchaseState::Cancelled);
}

// The sheet names the product as the store lists it, by its title and
// price: a product id is no text for a player.
TEST_F(StoreTest, TheSheetNamesTheProductByItsTitle)
{
    auto store = MakeStore();
    store->SetProducts({{"premium_small", "€1.99", "Handful of gems"}, {"untitled", "€0.99", ""}});
    for (auto [product, shown] : {std::pair{"premium_small", "Handful of gems   €1.99"}, std::pair{"untitled", "€0.99"}})
    {
        store->Purchase(product, "P1");
        std::string text;
        // If no live label has this name the text stays empty and the comparison fails.
        for (UI::Label* label : SceneManager::FindObjectsOfType<UI::Label>())
            if (label->IsAlive() && label->GetGameObject().GetName() == "StoreProduct") text = label->GetText();
        EXPECT_EQ(text, shown);
        // The sheet must be answered before the next round, or that purchase would fail as a
        // second one at a time.
        store->AnswerSheet(false);
        Engine::Instance().Step();
    }
}

TEST_F(StoreTest, TheBackEndAcceptsEachReceiptOnceAndOnlyFromItsBuyer)
{
    auto backend = MakeBackend();
    Player other = LogIn(*backend, "device-b");
    // The back end's calls run as the player who logged in last, so the buyer logs in after the
    // other player.
    Player buyer = LogIn(*backend, "device-a");
    auto store = MakeStore();
    store->ScriptAnswers({StorePurchaseState::Approved, StorePurchaseState::Approved});
    store->Purchase("premium_small", buyer.id);
    store->Purchase("premium_small", other.id);
    store->Poll();
    ASSERT_EQ(m_delivered.size(), 2u);
    const std::string receipt = m_delivered[0].receipt;
    const std::string othersReceipt = m_delivered[1].receipt;
    // Names the right product and the right buyer, so the foreign key it is signed with is what
    // gets it refused.
    StoreReceiptContent forged{"FORGED1", "premium_small", buyer.id, 0};

    struct Case
    {
        const char* name;
        std::string argument;
        std::string refusal;
    };
    const Case cases[] = {
        {"another product", ValidateArgument(receipt, "pack_booster"), "WrongProduct"},
        {"another player's", ValidateArgument(othersReceipt, "premium_small"), "WrongPlayer"},
        {"forged", ValidateArgument(StoreReceipt::Sign(forged, std::string(64, 'a')), "premium_small"), "InvalidReceipt"},
        {"not a receipt", ValidateArgument("{}", "premium_small"), "InvalidReceipt"},
        {"no product", R"({"receipt":"x"})", "InvalidArguments"},
        {"valid", ValidateArgument(receipt, "premium_small"), ""},
    };
    // The valid case comes last and uses the same receipt as the first, which shows that a refusal
    // does not use a receipt up.
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(*backend, "validateReceipt", c.argument), c.refusal) << c.name;

    // Its buyer asking again (a game closed before its grant was written) hears it was accepted before.
    const Platform::BackendFunctionResult again = Run(*backend, "validateReceipt", ValidateArgument(receipt, "premium_small"));
    EXPECT_FALSE(again.error.has_value());
    EXPECT_NE(again.resultJson.find(R"("replayed":true)"), std::string::npos) << again.resultJson;

    LogIn(*backend, "device-b");
    // The receipt has been accepted already, yet another player hears WrongPlayer and not that it
    // was replayed.
    EXPECT_EQ(RefusalOf(*backend, "validateReceipt", ValidateArgument(receipt, "premium_small")), "WrongPlayer");
    EXPECT_EQ(RefusalOf(*backend, "validateReceipt", ValidateArgument(othersReceipt, "premium_small")), "");
}
