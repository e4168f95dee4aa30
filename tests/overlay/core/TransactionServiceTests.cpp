/*
 * Checks how prices and rewards written as JSON become changes in the bank and the inventory.
 * Containers parse the records; the transaction service then checks a whole price against both
 * services before taking anything, or grants a reward's currencies first and its items after them.
 * Items are grouped by tag and go to the inventory unless a handler is registered for their tag.
 * The container tests need no services, while the others run against real ones started by the
 * fixture.
 */
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/IRewardHandler.h"
#include "overlay/core/TransactionService.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using CoreFramework::BankService;
using CoreFramework::GlobalDirector;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;

namespace
{
    // Returns a copy, because the parsed value is a temporary that ends with this statement. The
    // pointer is dereferenced directly, so the text must hold a JSON object.
    JsonDictionary Object(const char* text) { return *JsonWrapper::Deserialize(text).TryObject(); }

    // The game's transaction service, found under the framework's type.
    class GameTransactionService : public TransactionService
    {
    public:
        PLATFORM_TYPE(GameTransactionService, "Tests.GameTransactionService")
    };

    class TransactionServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            StartGlobalDirector<BankService, InventoryService, GameTransactionService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_inventory = GlobalDirector::Service<InventoryService>();
            // Looked up by the base type, although the game's subclass was started.
            m_transactions = GlobalDirector::Service<TransactionService>();
        }

        BankService* m_bank = nullptr;
        InventoryService* m_inventory = nullptr;
        TransactionService* m_transactions = nullptr;
    };

    TEST(CostsAndRewardsTest, RecordsAreReadInTheirOrder)
    {
        // The id credits stands both among the items with 9 and among the currencies with 50; the
        // lookup tries currencies first and gives 50. An id found in neither, such as rope, costs
        // 0.
        const JsonDictionary trip = Object(R"({"Price": {"Items": {"net": 2, "credits": 9}, "Currencies": {"premium": 3, "credits": 50}}})");
        CostsContainer costs(&trip, "Price");
        EXPECT_EQ(costs.GetCostAmount("credits"), 50) << "a currency before an item of the same id";
        EXPECT_EQ(costs.GetCostAmount("net"), 2);
        EXPECT_EQ(costs.GetCostAmount("rope"), 0);
        // The order of the file is kept: premium was written first, though credits would come
        // first by alphabet.
        EXPECT_EQ(costs.m_currencies.begin()->first, "premium");
        // A missing key and a null dictionary both give an empty container instead of an error.
        EXPECT_TRUE(CostsContainer(&trip, "Other").m_currencies.empty());
        EXPECT_TRUE(CostsContainer(nullptr, "Price").m_items.empty());
        EXPECT_TRUE(costs.Serialize().IsNull());
        // The currencies here are valid and the items are not. That credits stays 50 and does not
        // become 1 shows that nothing is taken over until the whole record has been read.
        EXPECT_THROW(costs.Deserialize(JsonWrapper::Deserialize(R"({"Currencies": {"credits": 1}, "Items": [1]})")),
                     CoreFramework::Json::JsonException);
        EXPECT_EQ(costs.GetCostAmount("credits"), 50) << "a bad record changes nothing";

        RewardsContainer rewards;
        // A group may be a list of ids, each with quantity 1, or an object of records by id, in
        // which null still stands for a reward.
        rewards.Deserialize(JsonWrapper::Deserialize(R"({"Animal": ["lion", "zebra"], "Currencies": {"food": 5, "credits": 20},
            "Plant": {"fern": {"Quantity": 2, "Tags": ["green"]}, "moss": null}})"));
        EXPECT_EQ(rewards.GetFirstCurrencyAmount(), 5);
        EXPECT_EQ(rewards.GetCurrencyAmount("credits"), 20);
        EXPECT_EQ(rewards.GetCurrencyAmount("premium"), 0);
        EXPECT_EQ(rewards.GetItemIDs("Animal"), (std::vector<std::string>{"lion", "zebra"}));
        EXPECT_TRUE(rewards.GetItemIDs("animal").empty()) << "groups keep the tag as written";
        EXPECT_TRUE(rewards.HasReward("Plant", "moss"));
        EXPECT_FALSE(rewards.HasReward("Plant", "lion"));
        const InventoryItem& lion = rewards.m_items.at("Animal").front();
        EXPECT_EQ(lion.m_quantity, 1);
        EXPECT_EQ(lion.GetTags(), (std::vector<std::string>{"animal"}));
        const InventoryItem& fern = rewards.m_items.at("Plant").front();
        EXPECT_EQ(fern.m_quantity, 2);
        // The group's name is added in lower case after the item's own tags, while the group
        // itself keeps its capital.
        EXPECT_EQ(fern.GetTags(), (std::vector<std::string>{"green", "plant"}));
        EXPECT_TRUE(rewards.Serialize().IsNull());
        EXPECT_THROW(rewards.Deserialize(JsonWrapper::Deserialize(R"({"Currencies": {}, "Shell": 4})")), CoreFramework::Json::JsonException);
        EXPECT_EQ(rewards.GetCurrencyAmount("credits"), 20);
        EXPECT_EQ(RewardsContainer().GetFirstCurrencyAmount(), 0);
    }

    TEST_F(TransactionServiceTest, SpendingPaysTheWholePriceOrNothing)
    {
        EXPECT_EQ(GlobalDirector::Service<TransactionService>(), GlobalDirector::Service<GameTransactionService>());
        struct Case
        {
            const char* price;
            bool paid;
            int32_t credits;
            int32_t nets;
        };
        // Having exactly enough is enough, and one missing part refuses the whole price: 50
        // credits with 4 nets leaves both the 100 credits and the 3 nets alone. An item needed
        // zero times need not exist.
        const Case cases[] = {
            {"{}", true, 100, 3},
            {R"({"Currencies": {"credits": 50}, "Items": {"net": 2}})", true, 50, 1},
            {R"({"Currencies": {"credits": 100}, "Items": {"net": 3}})", true, 0, 0},
            {R"({"Currencies": {"credits": 50}, "Items": {"rope": 1}})", false, 100, 3},
            {R"({"Currencies": {"credits": 50}, "Items": {"net": 4}})", false, 100, 3},
            {R"({"Currencies": {"credits": 101}, "Items": {"net": 1}})", false, 100, 3},
            {R"({"Currencies": {"premium": 1}})", false, 100, 3},
            {R"({"Items": {"rope": 0}})", true, 100, 3},
            // Affordable, and then refused by the bank and the inventory alike.
            {R"({"Currencies": {"credits": -5}, "Items": {"net": -2}})", true, 100, 3},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.price);
            m_bank->SetBalance("credits", 100);
            // Deposits add up, so what the last case left is withdrawn before the 3 nets go in.
            m_inventory->Withdraw("net", m_inventory->GetItemQuantity("net"));
            m_inventory->Deposit("net", 3);
            CostsContainer price(Object(c.price));
            // Asked before Spend(), which changes the balances the answer depends on.
            EXPECT_EQ(m_transactions->CanAfford(price), c.paid);
            EXPECT_EQ(m_transactions->Spend(price), c.paid);
            EXPECT_EQ(m_bank->GetBalance("credits"), c.credits);
            EXPECT_EQ(m_inventory->GetItemQuantity("net"), c.nets);
            EXPECT_FALSE(m_inventory->HasItem("rope"));
        }
        // The log is not cleared between cases, so the warning from the last one can be checked
        // after the loop.
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Can't withdraw the negative quantity -2 of net"));
    }

    TEST_F(TransactionServiceTest, RewardsGrantCurrenciesThenItemsThroughTheirHandlers)
    {
        // Stands in for the inventory as the receiver of tagged items and keeps what it was given,
        // in order.
        struct Recorder : IRewardHandler
        {
            void Reward(const InventoryItem& newItem) override { m_items.push_back(newItem); }
            std::vector<InventoryItem> m_items;
        } animals;
        // Registered under the lower-case tag, which items of the group "Animal" carry. The
        // recorder is a local, so rewards may only be granted while this test runs.
        m_inventory->RegisterRewardHandler("animal", &animals);
        std::vector<BankService::Balance> told;
        m_bank->AddCurrencyListener("credits", [&](const std::string&, BankService::Balance balance) {
            told.push_back(balance);
            EXPECT_TRUE(animals.m_items.empty()) << "currencies first";
        });

        RewardsContainer rewards;
        rewards.Deserialize(JsonWrapper::Deserialize(
            R"({"Currencies": {"credits": 20, "food": -3}, "Animal": ["lion"], "Plant": {"fern": {"Quantity": 2}, "moss": {"Quantity": -1}}})"));
        m_transactions->Reward(rewards);
        // The bank reports a single change, from 0 to 20; the negative food amount leaves that
        // currency at 0.
        EXPECT_EQ(told, (std::vector<BankService::Balance>{{0, 20}}));
        EXPECT_EQ(m_bank->GetBalance("food"), 0);
        ASSERT_EQ(animals.m_items.size(), 1u);
        EXPECT_EQ(animals.m_items[0].m_id, "lion");
        EXPECT_TRUE(animals.m_items[0].HasTag("animal"));
        // An item taken by a handler does not enter the inventory as well; fern has no handler and
        // does.
        EXPECT_FALSE(m_inventory->HasItem("lion"));
        EXPECT_EQ(m_inventory->GetItemQuantity("fern"), 2);
        EXPECT_TRUE(m_inventory->GetItem("fern")->HasTag("plant"));
        EXPECT_FALSE(m_inventory->HasItem("moss")) << "a negative quantity is refused";
    }
}
