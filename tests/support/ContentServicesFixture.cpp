/*
 * Sets up a content folder, a loopback server over it and a resources folder, all inside the
 * test's data folder. Publishing adds an entry to a list in memory and rewrites the whole master
 * manifest from it, so the served manifest matches what has been published so far. The two loading
 * helpers then hand work to the downloader and step frames until it calls back. They need
 * StartContentServices to have run first, since that sets the downloader.
 */
#include "support/ContentServicesFixture.h"

#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "platform/engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace Testing
{
    using namespace CoreFramework;

    namespace
    {
        std::string Entry(const std::string& id, const std::string& url, const std::string& checksum, const std::string& date)
        {
            Json::JsonDictionary entry;
            entry.Set("ID", id);
            entry.Set("URL", url);
            entry.Set("Checksum", checksum);
            entry.Set("Date", date);
            return Json::JsonWrapper::Serialize(entry);
        }

        // Joins entries that are already serialised JSON, so they must not be quoted again. No
        // entries gives "[]".
        std::string List(const std::vector<std::string>& entries)
        {
            std::string list = "[";
            for (size_t i = 0; i < entries.size(); ++i) list += (i ? "," : "") + entries[i];
            return list + "]";
        }
    }

    // The base goes first because it creates the data folder and resets the resources folder.
    // Loaded resources are dropped after the switch so that none from the former folder is reused.
    // The manifest is written even with no entries, so it can be fetched before anything is
    // published.
    void ContentServicesFixture::SetUp()
    {
        DirectorFixture::SetUp();
        m_previousResources = Platform::Application::ResourcesFolder();
        m_content = DataFolder() + "/content";
        m_resources = DataFolder() + "/resources";
        std::filesystem::create_directories(m_content);
        std::filesystem::create_directories(m_resources);
        Platform::Application::SetResourcesFolder(m_resources);
        Platform::Resources::ClearLoaded();
        ASSERT_TRUE(m_server.Start());
        m_server.ServeFolder("/Content/", m_content);
        WriteMasterManifest();
    }

    void ContentServicesFixture::TearDown()
    {
        m_server.Stop();
        DirectorFixture::TearDown();
        // Must follow the base's TearDown, which sets the resources folder to an empty path and
        // would undo this.
        Platform::Application::SetResourcesFolder(m_previousResources);
        Platform::Resources::ClearLoaded();
    }

    void ContentServicesFixture::WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps line endings as they are, so the bytes on disk match the text the
        // checksum was taken from.
        std::ofstream(path, std::ios::binary) << text;
    }

    void ContentServicesFixture::WriteMasterManifest()
    {
        WriteFile(m_content + "/MasterManifest.json", R"({"Resources":)" + List(m_entries) + "}");
    }

    void ContentServicesFixture::Publish(const std::string& resourceID, const std::string& text, const std::string& date)
    {
        WriteFile(m_content + "/" + resourceID, text);
        m_entries.push_back(Entry(resourceID, Url(resourceID), FileSystem::CalculateChecksum(text), date));
        WriteMasterManifest();
    }

    void ContentServicesFixture::PublishMissing(const std::string& resourceID)
    {
        // Listed with the checksum of a file the server no longer has.
        m_entries.push_back(Entry(resourceID, m_server.Url("/Missing/" + resourceID), FileSystem::CalculateChecksum("gone"), k_date));
        WriteMasterManifest();
    }

    void ContentServicesFixture::Package(const std::string& path, const std::string& text) { WriteFile(m_resources + "/" + path, text); }

    void ContentServicesFixture::PackageCopy(const std::string& resourceID, const std::string& text, const std::string& date)
    {
        // The cached path has no extension, so the one from the id is put back to name the file.
        const std::string copy = ResourceDownloaderService::GetCachedPathFromID(resourceID);
        Package(copy + std::string(FileSystem::GetExtension(resourceID)), text);
        m_packagedEntries.push_back(Entry(resourceID, Url(resourceID), FileSystem::CalculateChecksum(text), date));
        Package("Cache/Manifest/DownloadedManifest.json", List(m_packagedEntries));
    }

    bool ContentServicesFixture::InitialiseDownloader()
    {
        if (!m_downloader) return false;
        // The flag is shared with the callback because StepUntil can give up first; a late call
        // then still writes to a live flag and not to a dead local.
        auto done = std::make_shared<bool>(false);
        m_downloader->Initialise([done] { *done = true; });
        return StepUntil([done] { return *done; });
    }

    bool ContentServicesFixture::LoadMasterManifest()
    {
        if (!m_downloader) return false;
        // Each hand-over dates the master manifest later than the copy fetched before, as a new publication would.
        const std::string date = "01.01." + std::to_string(2090 + ++m_masterReads) + " 00:00:00";
        // The year rises with each call, 2091 and then 2092, so the list looks newer every time.
        Json::JsonValue list = Json::JsonWrapper::Deserialize(R"({"Manifests": [{"ID": "MasterManifest.json", "URL": ")" +
                                                               Url("MasterManifest.json") + R"(", "Date": ")" + date +
                                                               R"(", "MasterManifest": true}]})");
        auto done = std::make_shared<bool>(false);
        m_downloader->LoadManifest(Json::JsonWrapper::AsDictionary(list), [done] { *done = true; });
        return StepUntil([done] { return *done; });
    }
}
