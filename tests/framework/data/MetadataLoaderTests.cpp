/*
 * Runs metadata loaders and downloaders inside the content services fixture, against packaged
 * files and files published on a test server. A test adjusts the static Settings, packages its
 * files and then asks the MetadataService for the loader, which is created at that moment and
 * copies the settings in its Init; later changes to Settings do not reach it. The checks compare
 * item ids, names and order, and search the captured log, because the loaders report failures
 * there and answer null, false or nothing loaded instead of throwing.
 */
#include "framework/data/MetadataDownloader.h"
#include "framework/data/MetadataLoader.h"
#include "framework/data/MetadataService.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace CoreFramework;
using Platform::LogLevel;

namespace
{
    // A game-data item: a name and a leg count, both required.
    struct Species : IMetaDataSerializable, Json::ISerializable
    {
        PLATFORM_TYPE_NAME("Testing.Species")

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }
        // Answers an empty value because these tests read items and do not write them.
        Json::JsonValue Serialize() const override { return {}; }
        void Deserialize(const Json::JsonValue& data) override
        {
            // Name is read before Legs, so an item with bad Legs still has its name when the
            // second read throws. The tests with Kiwi and with Emu in a single file depend on this
            // order.
            m_name = Json::JsonWrapper::GetValueOrAssert<std::string>(data, "Name");
            m_legs = Json::JsonWrapper::GetValueOrAssert<int32_t>(data, "Legs");
        }

        std::string m_id;
        std::string m_name;
        // Stays at -1 when Legs was not read, a count that none of the test data uses.
        int32_t m_legs = -1;
    };

    // One loader type whose settings each test chooses.
    struct Settings
    {
        // Static because the service creates the loader itself, which leaves a test no constructor
        // call to pass values to. The values outlive a test, so the fixture sets them again before
        // each one.
        static inline std::string s_path;
        static inline IMetadataLoader::LoaderBehaviour s_behaviour = IMetadataLoader::LoaderBehaviour::LoadAllAtInit;
        static inline IMetadataLoader::FileType s_fileType = IMetadataLoader::FileType::SeparateFiles;
        static inline std::string s_resourceID;
        static inline bool s_throw = false;
    };

    class SpeciesLoader : public MetadataLoader<Species>
    {
    public:
        PLATFORM_TYPE(SpeciesLoader, "Testing.SpeciesLoader")

    protected:
        void Init() override
        {
            // Throws before the loader has a path or behaviour, imitating one that fails while it
            // is being set up.
            if (Settings::s_throw) throw std::runtime_error("no species today");
            m_dataPath = Settings::s_path;
            m_loaderBehaviour = Settings::s_behaviour;
            m_fileType = Settings::s_fileType;
        }
    };

    class SpeciesDownloader : public MetadataDownloader<Species>
    {
    public:
        PLATFORM_TYPE(SpeciesDownloader, "Testing.SpeciesDownloader")

    protected:
        // Reads just the path and resource id from Settings; behaviour and file type are fixed, so
        // changing those settings has no effect on a downloader. The base Init comes last, when
        // all four members have their values.
        void Init() override
        {
            m_dataPath = Settings::s_path;
            m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed;
            m_fileType = FileType::SingleFile;
            m_resourceID = Settings::s_resourceID;
            MetadataDownloader::Init();
        }
    };

    // Builds one item, for example {"Name": "Emu", "Legs": 2}. The name is inserted without
    // escaping, so it must not contain quotation marks or backslashes.
    std::string SpeciesJson(const std::string& name, int legs)
    {
        return R"({"Name": ")" + name + R"(", "Legs": )" + std::to_string(legs) + "}";
    }

    // Joins id and name and keeps the given order, so one comparison covers which items exist,
    // what they contain and how they are sorted. An item whose name was not read shows as
    // "Notes:".
    std::vector<std::string> Names(const std::vector<std::shared_ptr<Species>>& items)
    {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(item->m_id + ":" + item->m_name);
        return names;
    }

    class MetadataLoaderTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            // Default loader types are held by the class, not by a service instance, so they would
            // carry over from one test to the next. They are cleared both here and in TearDown.
            MetadataService::ClearDefaultLoaders();
            Settings::s_behaviour = IMetadataLoader::LoaderBehaviour::LoadAllAtInit;
            Settings::s_fileType = IMetadataLoader::FileType::SeparateFiles;
            Settings::s_path = "Metadata/Species/";
            Settings::s_resourceID = "Species.json";
            Settings::s_throw = false;
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            ContentServicesFixture::TearDown();
        }

        // Starts the services, registers SpeciesLoader as the default and asks for the loader,
        // which creates it. With LoadAllAtInit the files are read during that last call, so they
        // must be packaged before. Answers null when creation fails, which is why callers assert
        // on it.
        MetadataLoader<Species>* StartLoader()
        {
            StartContentServices<MetadataService>();
            m_metadata = GlobalDirector::Service<MetadataService>();
            MetadataService::SetDefaultLoader<Species, SpeciesLoader>();
            return m_metadata->GetLoader<Species>();
        }

        // Null until StartLoader or StartDownloader has run.
        MetadataService* m_metadata = nullptr;
    };
}

TEST_F(MetadataLoaderTest, LoadsAFolderOfItemFilesAtOnceAndKeepsItemsWhoseJsonIsBad)
{
    Package("Metadata/Species/Zebra.json", SpeciesJson("Zebra", 4));
    Package("Metadata/Species/Emu.json", SpeciesJson("Emu", 2));
    // Valid JSON, but "two" cannot become an integer, so reading stops after the name.
    Package("Metadata/Species/Kiwi.json", R"({"Name": "Kiwi", "Legs": "two"})");
    Package("Metadata/Species/Notes.txt", "not an item");
    MetadataLoader<Species>* loader = StartLoader();
    ASSERT_NE(loader, nullptr);

    // The item's id is the file name without its extension. Notes is no JSON at all and still
    // becomes an item, with an empty name.
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Emu:Emu", "Kiwi:Kiwi", "Notes:", "Zebra:Zebra"}))
        << "every text resource is an item, in the platform's sorted order";
    EXPECT_EQ(loader->GetItem("Zebra")->m_legs, 4);
    EXPECT_EQ(loader->GetItem("Kiwi")->m_legs, -1) << "filled as far as its JSON allowed";
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Could not parse file 'Kiwi' of type Testing.Species.\n"));
    EXPECT_EQ(m_metadata->GetLoader<Species>(), loader) << "created once";

    // Drops the parse errors from loading, so that the next search sees just what the lookup logs.
    m_log.Clear();
    EXPECT_EQ(loader->GetItem("Okapi"), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "The item Okapi is missing from loader of type Testing.SpeciesLoader"));

    loader->RemoveItem("Emu");
    EXPECT_FALSE(loader->IsLoaded("Emu")) << "outside groups nothing counts, so it goes at once";
}

// Goes through misuse by the calling code: a duplicate id, an unknown group, a random draw from
// nothing, no default loader type and a loader whose Init throws.
TEST_F(MetadataLoaderTest, ErrorsOfTheCallerLogAndAnswerNothing)
{
    Settings::s_behaviour = IMetadataLoader::LoaderBehaviour::LoadInGroups;
    Package("Metadata/Species/Savannah/Zebra.json", SpeciesJson("Zebra", 4));
    MetadataLoader<Species>* loader = StartLoader();
    ASSERT_NE(loader, nullptr);

    auto other = std::make_shared<Species>();
    other->SetId("Zebra");
    other->m_name = "Impostor";
    // Loads the real Zebra first, so the impostor with the same id arrives second and is refused.
    loader->LoadGroup("Savannah");
    EXPECT_FALSE(loader->AddItem(other, "Savannah"));
    EXPECT_EQ(loader->GetItem("Zebra")->m_name, "Zebra") << "the item loaded first stays";
    EXPECT_FALSE(loader->RemoveGroup("Jungle"));
    EXPECT_TRUE(loader->HasGroup("Savannah"));

    loader->Clear();
    EXPECT_EQ(loader->GetRandomItem(), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "The item Zebra is already loaded in loader of type Testing.SpeciesLoader"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "The group Jungle is not loaded in loader of type Testing.SpeciesLoader"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Cannot draw a random item from the empty loader of type Testing.SpeciesLoader"));

    // Both steps are needed: the service hands out a loader it already has, and with a default
    // type set it would create a new one.
    MetadataService::ClearDefaultLoaders();
    m_metadata->UnregisterLoader<Species>();
    EXPECT_EQ(m_metadata->GetLoader<Species>(), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "no default loader type is set for Testing.Species"));

    // Set before GetLoader, since Init runs inside that call. The service catches the exception,
    // logs its message and answers null.
    Settings::s_throw = true;
    MetadataService::SetDefaultLoader<Species, SpeciesLoader>();
    EXPECT_EQ(m_metadata->GetLoader<Species>(), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Failed to load metadata due to exception 'no species today'"));
    EXPECT_FALSE(m_metadata->HasLoader<Species>()) << "a loader that failed half-way is not handed out";
}

TEST_F(MetadataLoaderTest, GroupsCountTheirItemsAndUnloadThemWithTheLastGroup)
{
    Settings::s_behaviour = IMetadataLoader::LoaderBehaviour::LoadInGroups;
    Package("Metadata/Species/Savannah/Zebra.json", SpeciesJson("Zebra", 4));
    Package("Metadata/Species/Savannah/Lion.json", SpeciesJson("Lion", 4));
    Package("Metadata/Species/Wetland/Heron.json", SpeciesJson("Heron", 2));
    MetadataLoader<Species>* loader = StartLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->GetAllLoadedIDs().empty()) << "groups load only when asked";

    // Savannah brings Zebra and Lion, Wetland brings Heron. Adding Zebra to Wetland then gives it
    // a second holder.
    loader->LoadGroup("Savannah");
    loader->LoadGroup("Wetland");
    loader->AddItemToGroup("Zebra", "Wetland");
    // The repeated call draws a warning and must not count again. If it did, Zebra would still be
    // loaded after both groups are gone.
    loader->AddItemToGroup("Zebra", "Wetland");
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "The item Zebra is already in group Wetland of loader Testing.SpeciesLoader"));

    ASSERT_TRUE(loader->RemoveGroup("Savannah"));
    // Lion had Savannah as its one group and is unloaded with it. Zebra stands before Heron
    // because it was loaded earlier.
    EXPECT_EQ(loader->GetAllLoadedIDs(), (std::vector<std::string>{"Zebra", "Heron"})) << "Zebra is still held by Wetland";
    ASSERT_TRUE(loader->RemoveGroup("Wetland"));
    EXPECT_TRUE(loader->GetAllLoadedIDs().empty());
    EXPECT_FALSE(loader->HasGroup("Wetland"));
}

TEST_F(MetadataLoaderTest, LoadsItemsOneByOneAndListsTheRegistry)
{
    Settings::s_behaviour = IMetadataLoader::LoaderBehaviour::LoadIndividuallyWhenNeeded;
    Package("Metadata/Species/Okapi.json", SpeciesJson("Okapi", 4));
    // The registry names Tapir, for which no file is packaged, to separate ids that are known from
    // items that can be loaded.
    Package("Metadata/SpeciesRegistry.json", R"({"Registry": ["Okapi", "Tapir"]})");
    MetadataLoader<Species>* loader = StartLoader();
    ASSERT_NE(loader, nullptr);
    loader->LoadRegistry("Metadata/SpeciesRegistry");

    // HasItem and GetAllIDs answer from the registry, so Tapir counts as present; IsLoaded looks
    // at what has been read.
    EXPECT_TRUE(loader->HasItem("Tapir"));
    EXPECT_FALSE(loader->IsLoaded("Okapi"));
    EXPECT_EQ(loader->GetAllIDs(), (std::vector<std::string>{"Okapi", "Tapir"}));
    // The lookup itself reads the file, which is why Okapi counts as loaded from the next line on.
    ASSERT_NE(loader->GetItem("Okapi"), nullptr);
    EXPECT_TRUE(loader->IsLoaded("Okapi"));
    EXPECT_EQ(loader->GetItem("Tapir"), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Could not find file of type Testing.Species with path 'Metadata/Species/Tapir'"));

    loader->LoadRegistry("Metadata/Nowhere");
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Could not find registry file with path 'Metadata/Nowhere'"));
}

TEST_F(MetadataLoaderTest, ASingleFileLoadsItsMembersAndNothingWhenItIsNoObject)
{
    Settings::s_fileType = IMetadataLoader::FileType::SingleFile;
    Settings::s_behaviour = IMetadataLoader::LoaderBehaviour::LoadAllDelayed;
    Settings::s_path = "Metadata/AllSpecies";
    // Emu has no Legs. It still becomes an item, and the error names the member, Emu, not the
    // file.
    Package("Metadata/AllSpecies.json", R"({"Zebra": )" + SpeciesJson("Zebra", 4) + R"(, "Emu": {"Name": "Emu"}})");
    MetadataLoader<Species>* loader = StartLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->GetAllLoadedIDs().empty()) << "a delayed loader waits for LoadGroup";

    // A delayed loader over a single file has no named groups here, so the empty name stands for
    // loading everything.
    loader->LoadGroup("");
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Zebra:Zebra", "Emu:Emu"}));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Could not parse file 'Emu' of type Testing.Species.\n"));

    // A valid array, broken JSON and a bare number: all three must end in the same error and load
    // nothing.
    const std::vector<std::string> texts = {R"(["Zebra", "Emu"])", "{not json", "42"};
    for (const std::string& text : texts)
    {
        // Without this, the message from the previous round would satisfy the check below.
        // Clearing the loader likewise keeps earlier items from hiding a wrong load.
        m_log.Clear();
        loader->Clear();
        Package("Metadata/AllSpecies.json", text);
        loader->LoadGroup("");
        EXPECT_TRUE(loader->GetAllLoadedIDs().empty()) << text;
        EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Could not parse file 'Metadata/AllSpecies' of type Testing.Species.\n")) << text;
    }

    m_log.Clear();
    Settings::s_path = "Metadata/Nothing";
    // The path was copied when the loader was created, so the new setting needs a new loader. The
    // old pointer is replaced on the next line and not used again.
    m_metadata->UnregisterLoader<Species>();
    loader = m_metadata->GetLoader<Species>();
    loader->LoadGroup("");
    EXPECT_TRUE(loader->GetAllLoadedIDs().empty());
    EXPECT_EQ(m_log.Count(LogLevel::Error), 0) << "a missing single file loads nothing without a word";
}

class MetadataDownloaderTest : public MetadataLoaderTest
{
protected:
    // Works like StartLoader with SpeciesDownloader as the default type. GetLoader answers the
    // base type, so the cast is needed to reach OnDataLoaded; it gives null if the loader is of
    // another type.
    MetadataDownloader<Species>* StartDownloader()
    {
        StartContentServices<MetadataService>();
        m_metadata = GlobalDirector::Service<MetadataService>();
        MetadataService::SetDefaultLoader<Species, SpeciesDownloader>();
        return dynamic_cast<MetadataDownloader<Species>*>(m_metadata->GetLoader<Species>());
    }

    void SetUp() override
    {
        MetadataLoaderTest::SetUp();
        // Has to follow the base SetUp, which resets the path to the species folder.
        Settings::s_path = "Cache/Species";
        // The item names say "Packaged" and the published ones "Downloaded", so a comparison shows
        // which copy was read.
        Package("Cache/Species.json", R"({"Zebra": )" + SpeciesJson("Packaged zebra", 4) + R"(, "Emu": )" + SpeciesJson("Packaged emu", 2) + "}");
    }
};

TEST_F(MetadataDownloaderTest, ADownloaderMadeAfterTheMasterManifestLoadsTheDownloadAtOnce)
{
    Publish("Species.json", R"({"Zebra": )" + SpeciesJson("Downloaded zebra", 4) + "}");
    StartContentServices<MetadataService>();
    ASSERT_TRUE(StartContent());
    // Makes sure the manifest is there before the loader is created, the order this test is about.
    ASSERT_TRUE(m_downloader->IsManifestDownloaded());

    MetadataDownloader<Species>* loader = StartDownloader();
    ASSERT_NE(loader, nullptr);
    // Loading takes several steps, so the items are compared after the event has been triggered.
    ASSERT_TRUE(StepUntil([&] { return loader->OnDataLoaded.IsTriggered(); }));
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Zebra:Downloaded zebra"})) << "the packaged copy is not read";
}

TEST_F(MetadataDownloaderTest, AFailedDownloadFallsBackToThePackagedCopyAndALaterOneReplacesItsItems)
{
    PublishMissing("Species.json");
    MetadataDownloader<Species>* loader = StartDownloader();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(InitialiseDownloader());
    // A start without a master manifest does not wait for one that may never come.
    EXPECT_TRUE(loader->OnDataLoaded.IsTriggered());
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Zebra:Packaged zebra", "Emu:Packaged emu"}));

    // The file is missing from the server: the packaged copy stays as read.
    ASSERT_TRUE(LoadMasterManifest());
    // Waits until the server has seen the request, then runs ten more steps so that the failed
    // answer can reach the loader before its items are compared.
    ASSERT_TRUE(StepUntil([&] { return m_server.Count("/Missing/Species.json") > 0; }));
    Step(10);
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Zebra:Packaged zebra", "Emu:Packaged emu"}));
    // Reading the packaged copy a second time would add ids that are already present, and that is
    // logged as an error.
    EXPECT_FALSE(m_log.Contains(Platform::LogLevel::Error, "already loaded")) << "the packaged copy is read once";

    // The next master manifest publishes the file.
    Publish("Species.json", R"({"Zebra": )" + SpeciesJson("Downloaded zebra", 4) + R"(, "Kiwi": )" + SpeciesJson("Kiwi", 2) + "}",
            "02.01.2020 00:00:00");
    ASSERT_TRUE(LoadMasterManifest());
    // Kiwi is in the download but not in the packaged copy, so its arrival shows that the new file
    // has been read.
    ASSERT_TRUE(StepUntil([&] { return loader->IsLoaded("Kiwi"); }));
    // Zebra moves behind Emu: the replaced item leaves its old place and the new one joins at the
    // end, followed by Kiwi.
    EXPECT_EQ(Names(loader->GetAllItems()), (std::vector<std::string>{"Emu:Packaged emu", "Zebra:Downloaded zebra", "Kiwi:Kiwi"}))
        << "items of the same id are replaced, the others stay";
}
