/*
 * Exercises the key-value store kept on disk, first through KeyValueStore and then through the
 * static DeviceStore, which takes its folder from the application's data folder unless one is set
 * explicitly. Values are read back through a store opened anew on the same file, so the answers
 * come from disk and not from memory. Unreadable files and closed stores must still leave the
 * caller with a usable answer.
 */
#include "platform/core/Application.h"
#include "platform/device/DeviceStore.h"
#include "platform/device/KeyValueStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace
{
    class KeyValueStoreTest : public Testing::EngineFixture
    {
    protected:
        std::string File() const { return DataFolder() + "/store/prefs.sqlite"; }
    };
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningWithTheirKinds)
{
    // Serves as both key and value: pasted unescaped into a statement, its quote would end the
    // literal and the rest would run as SQL.
    const std::string hostile = "'; DROP TABLE entries; --";
    {
        // The inner block ends this store's life before the second one opens the same file.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(File()));
        EXPECT_TRUE(store.SetInt("Muted", 1));
        // The smallest int is written as a subtraction because 2147483648 alone does not fit an
        // int.
        EXPECT_TRUE(store.SetInt("Negative", -2147483647 - 1));
        EXPECT_TRUE(store.SetString("Language", "Français"));
        EXPECT_TRUE(store.SetString("Empty", ""));
        EXPECT_TRUE(store.SetString(hostile, hostile));
        EXPECT_TRUE(store.SetString("Gone", "x"));
        EXPECT_TRUE(store.DeleteKey("Gone"));
        EXPECT_TRUE(store.SetString("Kind", "text"));
        EXPECT_TRUE(store.SetInt("Kind", 5)); // a key holds one value of one kind
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetInt("Muted"), 1);
    EXPECT_EQ(store.GetInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(store.GetString("Language"), "Français");
    EXPECT_TRUE(store.HasKey("Empty"));
    // An empty string is a stored value, so the default must not replace it.
    EXPECT_EQ(store.GetString("Empty", "default"), "");
    EXPECT_EQ(store.GetString(hostile), hostile);
    EXPECT_FALSE(store.HasKey("Gone"));
    EXPECT_EQ(store.GetInt("Kind"), 5);

    // Missing keys and keys of the other kind answer the defaults.
    EXPECT_EQ(store.GetInt("Missing", 7), 7);
    EXPECT_EQ(store.GetString("Missing", "none"), "none");
    EXPECT_EQ(store.GetInt("Language", 9), 9);
    EXPECT_EQ(store.GetString("Muted", "m"), "m");

    EXPECT_TRUE(store.DeleteAll());
    store.Close();
    EXPECT_FALSE(store.HasKey("Muted"));
    // The closed store above answers false for any key; only reopening shows that the deletion
    // reached the file.
    ASSERT_TRUE(store.Open(File()));
    EXPECT_FALSE(store.HasKey("Muted"));
    EXPECT_FALSE(store.HasKey(hostile));
}

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreBegins)
{
    std::filesystem::create_directories(DataFolder() + "/store");
    std::ofstream(File(), std::ios::binary) << std::string(4096, '\x5a');
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_TRUE(store.SetString("Language", "German"));
    EXPECT_EQ(store.GetString("Language"), "German");
    // The old bytes are kept under a new name, not deleted, and Open still succeeds with an empty
    // store.
    EXPECT_TRUE(std::filesystem::exists(File() + ".corrupt"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "moved aside"));
}

TEST_F(KeyValueStoreTest, ClosedStoreAnswersDefaults)
{
    KeyValueStore store;
    EXPECT_FALSE(store.SetInt("A", 1));
    EXPECT_EQ(store.GetInt("A", 4), 4);
    EXPECT_FALSE(store.HasKey("A"));
}

TEST_F(KeyValueStoreTest, DeviceStoreFollowsTheDataFolder)
{
    const std::string first = DataFolder() + "/first";
    const std::string second = DataFolder() + "/second";
    Application::SetDataFolder(first);
    DeviceStore::SetString("Language", "Italian");
    DeviceStore::Save();
    EXPECT_TRUE(std::filesystem::exists(first + "/" + DeviceStore::k_fileName));

    Application::SetDataFolder(second);
    EXPECT_FALSE(DeviceStore::HasKey("Language"));
    DeviceStore::SetInt("MusicMuted", 1);

    Application::SetDataFolder(first);
    // Closing makes the next read open the file again, so the value comes from disk.
    DeviceStore::Close();
    EXPECT_EQ(DeviceStore::GetString("Language"), "Italian");
    EXPECT_FALSE(DeviceStore::HasKey("MusicMuted"));

    // The explicit folder wins over the data folder, which is still the first one.
    DeviceStore::SetFolder(second);
    EXPECT_EQ(DeviceStore::Folder(), second);
    EXPECT_EQ(DeviceStore::GetInt("MusicMuted"), 1);
    DeviceStore::DeleteAll();
    EXPECT_FALSE(DeviceStore::HasKey("MusicMuted"));
    // An empty folder lifts the override, and the data folder decides again.
    DeviceStore::SetFolder("");
    EXPECT_EQ(DeviceStore::GetString("Language"), "Italian");
}
