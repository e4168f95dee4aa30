/*
 * Writes small data files into a resources folder of the test's own and reads them back through
 * Resources by paths without extension. The resources folder is a setting of the whole
 * application, so the fixture swaps it before each test and puts it back afterwards.
 */
#include "platform/core/Application.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace
{
    class PackagedDataTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // Remembered before the swap below, as TearDown has to restore it for later tests.
            m_previous = Application::ResourcesFolder();
            m_root = Testing::TestFolder("-resources");
            Application::SetResourcesFolder(m_root.string());
        }

        void TearDown() override
        {
            Application::SetResourcesFolder(m_previous);
            EngineFixture::TearDown();
        }

        void Write(const std::string& path, const std::string& text)
        {
            std::filesystem::create_directories((m_root / path).parent_path());
            std::ofstream(m_root / path, std::ios::binary) << text;
        }

        std::filesystem::path m_root;
        std::string m_previous;
    };
}

// A species' mythical form is a data file of its own, named with a "+".
TEST_F(PackagedDataTest, DataFilesWhoseNamesHoldAPlusAreReadAndListedAfterTheirRegularForm)
{
    // Written out of alphabetical order, so the listing has to sort.
    Write("Metadata/Animals/Giraffe+.json", R"({"Code": "GI", "Rate": 2})");
    Write("Metadata/Animals/Giraffe.json", R"({"Code": "GI"})");
    Write("Metadata/Animals/Elephant.json", R"({"Code": "EL"})");

    // Names are compared without their extension: with it, "Giraffe+.json" would come before
    // "Giraffe.json", because a plus sorts before a dot.
    EXPECT_EQ(Resources::ListFolder("Metadata/Animals"),
              (std::vector<std::string>{"Metadata/Animals/Elephant", "Metadata/Animals/Giraffe", "Metadata/Animals/Giraffe+"}));
    EXPECT_EQ(Resources::ListFolder("Metadata/Animals/"), Resources::ListFolder("Metadata/Animals"));
    EXPECT_EQ(Resources::LoadText("Metadata/Animals/Giraffe+"), R"({"Code": "GI", "Rate": 2})");
    EXPECT_EQ(Resources::LoadText("Metadata/Animals/Giraffe"), R"({"Code": "GI"})");
    EXPECT_FALSE(Resources::LoadText("Metadata/Animals/Okapi+"));
    // Refused for its "..", although the path leads to a file that was just read.
    EXPECT_FALSE(Resources::LoadText("Metadata/../Metadata/Animals/Giraffe+"));
    EXPECT_TRUE(Resources::ListFolder("../Metadata").empty());
}
