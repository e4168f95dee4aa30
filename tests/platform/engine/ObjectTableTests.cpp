// The engine's table of live objects against a standard map, through the
// growth of the table and the runs that deleting from it shifts back.
#include "platform/engine/ObjectTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

using namespace Platform;

TEST(ObjectTableTest, FindsWhatIsInsertedAndNothingErasedAsAMapWould)
{
    ObjectTable table;
    std::unordered_map<uint64_t, Object*> expected;
    std::mt19937_64 random(7);
    auto object = [](uint64_t id) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(id * 16)); };
    uint64_t next = 1;
    for (int step = 0; step < 200000; ++step)
    {
        const uint64_t roll = random() % 10;
        if (roll < 6 || expected.empty())
        {
            // Ids come in order, as objects are made, some far apart.
            const uint64_t id = roll == 0 ? (next += 1000003) : next++;
            table.Insert(id, object(id));
            expected[id] = object(id);
        }
        else
        {
            // Erased mostly from among the recent ones, as a scene's objects go.
            const uint64_t id = next - 1 - random() % std::min<uint64_t>(next - 1, 3000);
            table.Erase(id);
            expected.erase(id);
        }
        if (step % 997 == 0)
        {
            ASSERT_EQ(table.Size(), expected.size()) << "step " << step;
            for (const auto& [id, pointer] : expected) ASSERT_EQ(table.Find(id), pointer) << "id " << id << " at step " << step;
        }
        const uint64_t probe = 1 + random() % next;
        ASSERT_EQ(table.Find(probe), expected.count(probe) ? expected[probe] : nullptr) << "id " << probe << " at step " << step;
    }
    table.Erase(next + 5);
    EXPECT_EQ(table.Size(), expected.size());
}
