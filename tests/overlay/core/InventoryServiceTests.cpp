/*
 * Checks that items keep the right quantity, tags and data through deposits, withdrawals, saving
 * and a later start. Changes are first made in memory, a later step writes them into the cached
 * user container, and after FlushSaves a second start reads them back. Deposits made before that
 * read are merged with the stored items. Rewards are routed by tag, to a registered handler or
 * else into the inventory, and a typed service for animals keeps models over the items carrying
 * its tag.
 */
#include "overlay/core/InventoryService.h"
#include "overlay/core/OnlineFixture.h"
#include "overlay/core/SpecialisedInventoryService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;

namespace
{
    // Gives the compact JSON text, so a test can compare a whole dictionary with one literal such
    // as {"Size":2}.
    std::string Text(const JsonDictionary& data) { return JsonWrapper::Serialize(JsonValue(data)); }

    // The model of an animal item as a game would keep one.
    class AnimalModel : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }
        // The id is not part of the data, so a model rebuilt from it needs SetId as well.
        JsonValue Serialize() const override { return JsonDictionary{{"Level", m_level}}; }
        void Deserialize(const JsonValue& data) override
        {
            // Data without a Level sets the level to 0, whatever the model held before.
            m_level = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, "Level", int64_t{0}));
        }

        std::string m_id;
        int32_t m_level = 0;
    };

    class AnimalInventoryService : public SpecialisedInventoryService<AnimalModel>
    {
    public:
        PLATFORM_TYPE(AnimalInventoryService, "Tests.AnimalInventoryService")

    protected:
        // Written with a capital while the items end up tagged "animal"; the match does not depend
        // on case.
        std::string GetInventoryTag() const override { return "Animal"; }
    };

    class InventoryServiceTest : public Testing::OnlineFixture
    {
    protected:
        // A second call within a test stands for a new run of the game. Both pointers are fetched
        // again, because those of the previous run no longer name the services in use. Connecting
        // is left to the caller, so a test can act before the record is read.
        void Start()
        {
            StartDevice<InventoryService, AnimalInventoryService>();
            m_inventory = CoreFramework::GlobalDirector::Service<InventoryService>();
            m_animals = CoreFramework::GlobalDirector::Service<AnimalInventoryService>();
        }

        // An ASSERT in here returns from this helper only; the calling test goes on, with the
        // failure recorded.
        void StartConnected()
        {
            Start();
            ASSERT_TRUE(Connect());
            // Waiting for the load matters: a deposit made before it would take the merging path
            // instead of the plain one.
            ASSERT_TRUE(StepUntil([&] { return m_inventory->IsLoaded(); }));
        }

        // Shows what has been written to the container, not what the service holds in memory.
        // Without a cache it gives the text of a JSON null, so callers can compare before and
        // after without a check of their own.
        std::string Record() const
        {
            const JsonDictionary* cache = m_data->UserContainer().CachedData();
            return JsonWrapper::Serialize(cache ? cache->Get(InventoryService::k_keyInventory) : JsonValue::Null());
        }

        InventoryService* m_inventory = nullptr;
        AnimalInventoryService* m_animals = nullptr;
    };

    TEST(InventoryItemTest, ItemsReadTheirStoredValueAndWriteItBack)
    {
        struct Case
        {
            const char* stored;
            int32_t quantity;
            std::vector<std::string> tags;
            const char* data;
            // What Serialize gives back, which can differ from the stored text.
            const char* written;
        };
        // Zero and negative quantities are kept as stored, and a record without one gives 1 here.
        // Data may be stored as JSON text or as an object; both read alike, but it is written as
        // text, so the object {"Level":4} comes back quoted. Data that is not JSON reads as empty,
        // and empty tags or data are left out when writing.
        const Case cases[] = {
            {"{}", 1, {}, "{}", R"({"Quantity":1})"},
            {R"({"Quantity":0})", 0, {}, "{}", R"({"Quantity":0})"},
            {R"({"Quantity":-2})", -2, {}, "{}", R"({"Quantity":-2})"},
            {R"({"Quantity":3,"Tags":["Animal","rare"]})", 3, {"Animal", "rare"}, "{}", R"({"Quantity":3,"Tags":["Animal","rare"]})"},
            {R"({"Quantity":2,"Data":"{\"Level\":4,\"Name\":\"Rex\"}"})", 2, {}, R"({"Level":4,"Name":"Rex"})",
             R"({"Quantity":2,"Data":"{\"Level\":4,\"Name\":\"Rex\"}"})"},
            {R"({"Data":{"Level":4}})", 1, {}, R"({"Level":4})", R"({"Quantity":1,"Data":"{\"Level\":4}"})"},
            {R"({"Quantity":5,"Data":"not JSON"})", 5, {}, "{}", R"({"Quantity":5})"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.stored);
            InventoryItem item("seed", 1);
            item.Deserialize(JsonWrapper::Deserialize(c.stored));
            EXPECT_EQ(item.m_quantity, c.quantity);
            EXPECT_EQ(item.GetTags(), c.tags) << "stored tags are taken as they are";
            EXPECT_EQ(Text(item.GetModelData()), c.data);
            EXPECT_EQ(JsonWrapper::Serialize(item.Serialize()), c.written);
        }

        // The constructor, unlike Deserialize, lowers the tags and drops repeats, so "Plant" and
        // "plant" become one.
        InventoryItem item("seed", 4, {"Plant", "plant", "Rare"});
        EXPECT_EQ(item.GetTags(), (std::vector<std::string>{"plant", "rare"}));
        EXPECT_TRUE(item.HasTag("PLANT"));
        // HasTags wants each listed tag to be present, so an empty list is always met, while
        // "animal" missing is enough to fail the next check.
        EXPECT_TRUE(item.HasTags({}));
        EXPECT_FALSE(item.HasTags({"plant", "animal"}));
        // The record carries a usable Quantity of 1 beside the bad Tags, so the quantity staying 4
        // shows that nothing is taken over before the whole record has proved readable.
        EXPECT_THROW(item.Deserialize(JsonWrapper::Deserialize(R"({"Quantity":1,"Tags":"plant"})")), CoreFramework::Json::JsonException);
        EXPECT_EQ(item.m_quantity, 4) << "a bad record leaves the item as it was";
        int updates = 0;
        // Counts only when the listener is handed this very object; a copy would leave the count
        // at 0.
        item.OnDataUpdated.Add([&](InventoryItem& updated) { updates += &updated == &item; });
        item.SetModelData(JsonDictionary{{"Level", 1}});
        EXPECT_EQ(updates, 1);
    }

    TEST_F(InventoryServiceTest, DepositsAndWithdrawalsAreWrittenOncePerFrameAndReadBack)
    {
        StartConnected();
        m_inventory->Deposit("seed", 3);
        m_inventory->Withdraw("seed", 5);
        m_inventory->Withdraw("absent", 1);
        // The three fern deposits add up to 2 + 3 + 1 = 6. The first one creates the held item and
        // fixes its tags, so "Rare" is not added by the second. The second brings Size 2, which is
        // taken because the item has no data yet, and Size 9 from the third is then ignored.
        m_inventory->Deposit(InventoryItem("fern", 2, {"Plant"}));
        InventoryItem more("fern", 3, {"Rare"});
        more.SetModelData(JsonDictionary{{"Size", 2}});
        m_inventory->Deposit(more);
        InventoryItem other("fern", 1);
        other.SetModelData(JsonDictionary{{"Size", 9}});
        m_inventory->Deposit(other);
        EXPECT_EQ(m_inventory->GetItemQuantity("seed"), 0) << "stops at 0 and stays held";
        EXPECT_FALSE(m_inventory->HasItem("absent"));
        EXPECT_EQ(m_inventory->GetItem("fern")->GetTags(), (std::vector<std::string>{"plant"}));
        EXPECT_EQ(Text(m_inventory->GetItem("fern")->GetModelData()), R"({"Size":2})") << "data only when the held item has none";
        // An empty tag list matches everything held, including the seed at quantity 0.
        EXPECT_EQ(m_inventory->GetItemsWithTags({}).size(), 2u);
        EXPECT_EQ(m_inventory->GetItemsWithTag("Plant").size(), 1u);

        // Cleared so that the count below covers just the three refused calls and not what the
        // withdrawals above may have logged.
        m_log.Clear();
        m_inventory->Deposit("fern", -2);
        m_inventory->Deposit(InventoryItem("fern", -2));
        m_inventory->Withdraw("fern", -4);
        EXPECT_EQ(m_inventory->GetItemQuantity("fern"), 6) << "negative quantities are refused, as the bank refuses them";
        EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 3);

        // The changes so far exist only in memory. One step writes them as a single record, in the
        // order the items were first deposited, so the seed comes before the fern.
        const std::string before = Record();
        Step();
        EXPECT_NE(Record(), before);
        EXPECT_EQ(Record(), R"({"seed":{"Quantity":0},"fern":{"Quantity":6,"Tags":["plant"],"Data":"{\"Size\":2}"}})");
        Step(3);
        EXPECT_FALSE(m_inventory->IsUpdateRequested());

        // The saves have to be flushed before the new start, which otherwise could not count on
        // finding the record.
        FlushSaves();
        StartConnected();
        EXPECT_EQ(m_inventory->GetItemQuantity("fern"), 6);
        EXPECT_TRUE(m_inventory->GetItem("fern")->HasTag("plant"));
        EXPECT_TRUE(m_inventory->HasItem("seed"));
        // An item that is not held counts as quantity 0, so it covers a price of 0 but not of 1.
        EXPECT_TRUE(m_inventory->CanAfford("absent", 0));
        EXPECT_FALSE(m_inventory->CanAfford("absent", 1));
    }

    TEST_F(InventoryServiceTest, DepositsMadeBeforeTheReadAreAddedToTheStoredItems)
    {
        StartConnected();
        InventoryItem fern("fern", 4, {"plant"});
        fern.SetModelData(JsonDictionary{{"Size", 2}});
        m_inventory->Deposit(fern);
        m_inventory->Deposit("seed", 1);
        Step();
        FlushSaves();

        // The game deposits while the connection flow still runs.
        Start();
        // Only Start has run, so this fern has no stored counterpart yet. Once the record is read,
        // the stored 4 and these 2 must make 6.
        InventoryItem early("fern", 2, {"Rare"});
        early.SetModelData(JsonDictionary{{"Size", 7}});
        m_inventory->Deposit(early);
        m_inventory->Deposit("cog", 1);
        InventoryItem* held = m_inventory->GetItem("fern");
        bool loadedEarly = false;
        // Takes the quantity at the moment of the signal, so the flag becomes true only when the
        // merge is finished before listeners are told.
        m_inventory->OnInventoryLoaded.CallWhenTriggered([&] { loadedEarly = m_inventory->GetItemQuantity("fern") == 6; });
        Step(30);
        // A write at this point would hold nothing but the early deposits and could replace the
        // stored items, so the request has to stay pending.
        EXPECT_TRUE(m_inventory->IsUpdateRequested()) << "held until the record is read";
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_inventory->IsLoaded(); }));
        EXPECT_TRUE(loadedEarly);
        EXPECT_EQ(m_inventory->GetItem("fern"), held) << "the item handed out before the read is still the one held";
        EXPECT_EQ(held->m_quantity, 6);
        // The merge joins the tags, stored ones first, whereas a plain deposit onto a held item
        // leaves its tags alone.
        EXPECT_EQ(held->GetTags(), (std::vector<std::string>{"plant", "rare"}));
        EXPECT_EQ(Text(held->GetModelData()), R"({"Size":2})") << "the stored data wins";
        Step();
        EXPECT_EQ(Record(), R"({"fern":{"Quantity":6,"Tags":["plant","rare"],"Data":"{\"Size\":2}"},"seed":{"Quantity":1},)"
                            R"("cog":{"Quantity":1}})");
        // Merging the same record again would add its quantities a second time, so the repeated
        // request must change nothing.
        m_inventory->RetrieveInventory();
        Step(3);
        EXPECT_EQ(held->m_quantity, 6) << "read once per run";
    }

    TEST_F(InventoryServiceTest, RewardedItemsGoToTheHandlerOfTheirTag)
    {
        StartConnected();
        struct Recorder : IRewardHandler
        {
            // Keeps a copy, so the recorded items do not depend on how long the caller's item
            // lives. The recorder itself is registered by address and has to outlive the rewards.
            void Reward(const InventoryItem& newItem) override { m_items.push_back(newItem); }
            std::vector<InventoryItem> m_items;
        } recorder;
        m_inventory->RegisterRewardHandler("Badge", &recorder);
        // Lets pending writes finish first, so that the comparison with this snapshot further down
        // can only fail because of the reward.
        Step();
        const std::string before = Record();
        m_inventory->RewardItem("Badge", InventoryItem("gold", 2));
        ASSERT_EQ(recorder.m_items.size(), 1u);
        EXPECT_EQ(recorder.m_items[0].m_id, "gold");
        EXPECT_EQ(recorder.m_items[0].m_quantity, 2);
        // The item was made without tags; RewardItem added the tag it was rewarded under before
        // passing it on.
        EXPECT_TRUE(recorder.m_items[0].HasTag("badge"));
        EXPECT_FALSE(m_inventory->HasItem("gold"));
        EXPECT_FALSE(m_inventory->IsUpdateRequested());
        Step();
        EXPECT_EQ(Record(), before);

        m_inventory->RewardItem("plant", InventoryItem("fern", 1));
        EXPECT_TRUE(m_inventory->GetItem("fern")->HasTag("plant")) << "no handler: into the inventory with the tag";

        // The typed service is the handler of its own tag.
        m_inventory->RewardItem("animal", InventoryItem("zebra", 1));
        // The reward was given as "animal" and the service names its tag "Animal", yet it took the
        // reward. It made a model and a held item of quantity 1, whose data is that of a new
        // model, level 0.
        ASSERT_NE(m_animals->GetInventoryModel("zebra"), nullptr);
        const InventoryItem* zebra = m_inventory->GetItem("zebra");
        ASSERT_NE(zebra, nullptr);
        EXPECT_EQ(zebra->m_quantity, 1);
        EXPECT_EQ(zebra->GetTags(), (std::vector<std::string>{"animal"}));
        EXPECT_EQ(Text(zebra->GetModelData()), R"({"Level":0})");
    }

    TEST_F(InventoryServiceTest, TypedModelsAreReadFromTheItemsOfTheirTag)
    {
        StartConnected();
        // The item starts at quantity 0: the deposit of 1 below is what makes the quantity 1 read
        // back after the restart.
        m_animals->AddNewItem("lion")->m_level = 0;
        Step();
        // The stored item carries the model's data as the game last wrote it.
        m_inventory->GetItem("lion")->SetModelData(JsonDictionary{{"Level", 3}});
        // The level was changed on the item, not on the model, so finding 3 after the restart
        // proves that models are filled from the stored item data.
        m_inventory->Deposit("lion", 1);
        m_inventory->Deposit(InventoryItem("fern", 1, {"plant"}));
        Step();
        FlushSaves();

        StartConnected();
        // The fern was stored too, but it lacks the animal tag and so gets no model.
        EXPECT_EQ(m_animals->GetInventoryIDs(), (std::vector<std::string>{"lion"}));
        EXPECT_EQ(m_animals->GetInventoryModel("lion")->m_level, 3);
        EXPECT_EQ(m_animals->GetItemQuantity("lion"), 1);
        // Adding to an item already held returns its existing model and raises the quantity, here
        // 1 + 2 = 3.
        EXPECT_EQ(m_animals->AddItem("lion", 2), m_animals->GetInventoryModel("lion"));
        EXPECT_EQ(m_inventory->GetItemQuantity("lion"), 3);
    }
}
