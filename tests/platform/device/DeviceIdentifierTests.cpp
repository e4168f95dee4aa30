#include "platform/core/Application.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Platform;

namespace
{
    class DeviceIdentifierTest : public Testing::EngineFixture
    {
    protected:
        std::string File() const { return DataFolder() + "/device-id"; }

        std::string FileText() const
        {
            std::ifstream in(File(), std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }

        // As a new run of the program: the identifier is read from the file again.
        std::string Reread()
        {
            Application::SetDataFolder(DataFolder());
            return Application::DeviceUniqueIdentifier();
        }
    };
}

TEST_F(DeviceIdentifierTest, AnIdentifierIsMadeOnceAndKeptByEveryLaterRun)
{
    std::filesystem::remove(File());
    const std::string made = Reread();
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(FileText(), made + "\n");
    EXPECT_EQ(Reread(), made);
    // One of an older kind of device stays as it is.
    std::ofstream(File()) << "device-1234\n";
    EXPECT_EQ(Reread(), "device-1234");
}

// A file nobody can log in with is replaced rather than kept for good.
TEST_F(DeviceIdentifierTest, AFileThatHoldsNoIdentifierIsReplaced)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"an empty line", "\n"},
        {"control characters", std::string("ab\x01\x7f", 4)},
        {"binary garbage", std::string("\xff\xfe\x00garbage", 10)},
        {"too long", std::string(65, 'a')},
        {"spaces", "an id with spaces\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.text;
        const std::string made = Reread();
        EXPECT_TRUE(Application::IsDeviceIdentifier(made)) << made;
        EXPECT_EQ(FileText(), made + "\n");
        EXPECT_EQ(Reread(), made);
    }
}
