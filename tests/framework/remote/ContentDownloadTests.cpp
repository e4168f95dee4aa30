/*
 * Drives the resource downloader against a test server and real cache folders, from a manifest
 * list to the stored file and the answer to the requester. A test publishes files, calls StartRun
 * and Initialise, loads a manifest list and then requests resources. How often the server was
 * asked shows whether an answer came from the network or from the cache. The folders outlive a
 * run, so a second StartRun acts as a later start of the game with its cache kept.
 */
#include "ContentFixture.h"
#include "framework/data/SavableExtension.h"

#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace CoreFramework;
using Json::JsonArray;
using Json::JsonDictionary;
using Json::JsonValue;
using Location = FileSystem::Location;
namespace fs = std::filesystem;

namespace
{
    // Encodes a real picture, so a test can have it decoded again and compare the size.
    std::string PngBytes(int width, int height)
    {
        auto bytes = Platform::ImageCodec::EncodePng(Platform::Texture(width, height));
        return std::string(bytes.begin(), bytes.end());
    }

    class ContentDownloadTest : public Testing::ContentFixture
    {
    protected:
        // Kept as exact texts, because the checksums and the comparisons go by every byte.
        const std::string m_hello = R"({"hello":"world"})";
        const std::string m_sub = R"({"sub":true})";
        const std::string m_packaged = R"({"packaged":1})";
        const std::string m_picture = PngBytes(4, 2);

        // A master manifest with two automatic downloads and a sub-manifest
        // with a third, and a packaged list with one packaged copy. Answers
        // the manifest list the back-end would hand over.
        JsonValue PublishContentSet()
        {
            // Built from the inside out: the master manifest lists the published sub-manifest,
            // whose text therefore has to be complete first.
            JsonValue sub = Manifest({Publish("Texts/Sub.json", m_sub)});
            JsonValue master = Manifest({Publish("Texts/Hello.json", m_hello), Publish("Images/Pic.png", m_picture)},
                                        {Publish("SubManifest.json", Text(sub), false)});
            // This entry has neither a URL nor a checksum. Its content lies in the packaged
            // resources, so it can be served without asking the server.
            WriteFile(m_resourcesFolder, "Cache/Manifest/DownloadedManifest.json",
                      Text(JsonArray{Entry("Texts/Packaged.json", "", "", "01.01.2020 00:00:00")}));
            WriteFile(m_resourcesFolder, "Cache/Texts/Packaged.json", m_packaged);
            return Manifest({}, {MasterEntry(Publish("MasterManifest.json", Text(master), false))});
        }

        // The usual order of a run. Tests that must add a listener between two of these steps call
        // them one by one.
        void FirstRun(const JsonValue& list)
        {
            StartRun();
            Initialise();
            LoadManifest(list);
        }

        int m_masterEvents = 0;
        // The listener is added to the current downloader, so this has to come after StartRun, and
        // before Initialise where an event raised at start is to be counted. The counter itself is
        // not reset between runs.
        void CountMasterEvents() { m_downloader->OnMasterManifestUpdated.Add([this] { ++m_masterEvents; }); }
    };

    TEST_F(ContentDownloadTest, FirstRunReadsThePackagedListThenDownloadsTheManifestsAndTheirAutomaticDownloads)
    {
        JsonValue list = PublishContentSet();
        StartRun();
        CountMasterEvents();
        Initialise();
        EXPECT_FALSE(m_downloader->IsManifestDownloaded()) << "no cached manifest on a first start";
        EXPECT_TRUE(m_downloader->IsDownloadAllowed());
        EXPECT_TRUE(m_downloader->IsResourceAvailable("Texts/Packaged.json"));
        EXPECT_EQ(CachedFile("Texts/Packaged.json"), m_packaged);
        EXPECT_EQ(RequestText("Texts/Packaged.json").value, m_packaged);
        // Everything so far, including a request, was answered from the packaged copy.
        EXPECT_EQ(m_server.Count(), 0u);

        LoadManifest(list);
        EXPECT_EQ(m_masterEvents, 1);
        EXPECT_TRUE(m_downloader->IsManifestDownloaded());
        // The ids cover three levels: the master manifest, the files and the sub-manifest it
        // lists, and the file that the sub-manifest lists.
        for (const char* id : {"MasterManifest.json", "SubManifest.json", "Texts/Hello.json", "Images/Pic.png", "Texts/Sub.json"})
        {
            SCOPED_TRACE(id);
            EXPECT_EQ(Fetches(id), 1u);
            ASSERT_TRUE(m_downloader->IsResourceAvailable(id));
            auto cached = CachedFile(id);
            ASSERT_TRUE(cached);
            // The checksum is taken from the stored bytes, so the cache must hold exactly what the
            // manifest announced.
            EXPECT_EQ(FileSystem::CalculateChecksum(*cached), m_downloader->GetManifestTable().at(id)->m_checksum);
        }
        // Five downloads and the packaged entry make six.
        EXPECT_EQ(m_downloader->GetResourceIDs("", StringComparator::Identical).size(), 6u);
        // The ids come in the order they became known: the packaged list, then the master
        // manifest, then the sub-manifest.
        EXPECT_EQ(m_downloader->GetResourceIDs("Texts/", StringComparator::StartsWith),
                  (std::vector<std::string>{"Texts/Packaged.json", "Texts/Hello.json", "Texts/Sub.json"}));

        // The table is written at the next update and lists every download.
        JsonValue table = Json::JsonWrapper::Deserialize(FileSystem::ReadTextFile(ResourceDownloaderService::k_downloadedManifestPath, Location::Cache));
        ASSERT_TRUE(table.IsArray());
        EXPECT_EQ(table.TryArray()->size(), 6u);
        EXPECT_EQ(Json::JsonWrapper::Serialize(table[0]), R"({"ID":"Texts/Packaged.json","URL":"","Checksum":"","Date":"01.01.2020 00:00:00"})");

        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        EXPECT_EQ(Fetches("Texts/Hello.json"), 1u) << "served from the cache";
    }

    TEST_F(ContentDownloadTest, ASecondRunWithTheServerStoppedServesTheSameResourcesFromTheCache)
    {
        FirstRun(PublishContentSet());
        // From here on anything that is not in the cache would have to fail, so each answer of the
        // second run proves that the first run stored it.
        m_server.Stop();

        StartRun();
        CountMasterEvents();
        Initialise();
        EXPECT_EQ(m_masterEvents, 1) << "the cached master manifest is read at start";
        EXPECT_TRUE(m_downloader->IsManifestDownloaded());
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        EXPECT_EQ(RequestText("Texts/Sub.json").value, m_sub);
        EXPECT_EQ(RequestText("Texts/Packaged.json").value, m_packaged);

        Testing::Answer<std::shared_ptr<Platform::Texture>> picture;
        m_downloader->RequestTexture2D("Images/Pic.png", [&](std::shared_ptr<Platform::Texture> texture) {
            ++picture.count;
            picture.value = std::move(texture);
        });
        // The picture is answered through a callback, so frames are stepped until it has arrived.
        ASSERT_TRUE(StepUntil([&] { return picture.count > 0; }));
        ASSERT_TRUE(picture.value);
        // Width and height differ, so a mix-up of the two would show.
        EXPECT_EQ(picture.value->Width(), 4);
        EXPECT_EQ(picture.value->Height(), 2);
    }

    TEST_F(ContentDownloadTest, ARaisedManifestDateForcesANewDownloadInALaterRun)
    {
        JsonValue list = PublishContentSet();
        FirstRun(list);

        StartRun();
        Initialise();
        LoadManifest(list);
        EXPECT_EQ(Fetches("MasterManifest.json"), 1u) << "unchanged manifests come from the cache";
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        EXPECT_EQ(Fetches("Texts/Hello.json"), 1u) << "downloaded after its manifest date: not fetched again";

        // The content and its checksum stay the same and only the date moves. It lies after the
        // time of the first download, so the cached copy counts as outdated.
        JsonDictionary raised = Entry("Texts/Hello.json", ContentUrl("Texts/Hello.json"), FileSystem::CalculateChecksum(m_hello),
                                      "01.01.2100 00:00:00");
        LoadManifest(Manifest({raised}));
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        EXPECT_EQ(Fetches("Texts/Hello.json"), 2u);
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        // The date is still ahead of the clock. If only the time of the download counted, the copy
        // would stay outdated and be fetched at each request, so the count staying at two rules
        // that out.
        EXPECT_EQ(Fetches("Texts/Hello.json"), 2u) << "the new download is current";
    }

    TEST_F(ContentDownloadTest, AWrongChecksumGivesEightFetchesAndOneEmptyAnswerAndStoresNothing)
    {
        StartRun();
        Initialise();
        WriteFile(m_contentFolder, "Texts/Served.json", m_hello);
        // The server delivers the file each time. It is the checksum in the entry that makes an
        // attempt fail.
        LoadManifest(Manifest({Entry("Texts/Bad.json", ContentUrl("Texts/Served.json"), std::string(32, '0'))}));

        auto answer = RequestText("Texts/Bad.json");
        EXPECT_EQ(answer.count, 1);
        EXPECT_FALSE(answer.value);
        EXPECT_EQ(Fetches("Texts/Served.json"), 8u) << "four queue attempts of two web attempts each";
        EXPECT_FALSE(CachedFile("Texts/Bad.json"));
        // A refused download leaves no trace, neither a file in the cache nor a resource that
        // counts as available.
        EXPECT_FALSE(m_downloader->IsResourceAvailable("Texts/Bad.json"));
    }

    TEST_F(ContentDownloadTest, ATimeOutAndAnHttpErrorEachAnswerOnceWithNothingAfterFourAttempts)
    {
        // A request that gets no answer is tried up to eight times, so a short limit keeps the
        // test from waiting long.
        Platform::HttpRequest::SetTimeOutOverride(0.2);
        // Requests below this path get no answer until the server releases them, which makes them
        // run into the limit.
        m_server.Hold("/held/", "late");
        StartRun();
        Initialise();
        struct Case
        {
            const char* id;
            std::string url;
            std::string path;
        };
        const Case cases[] = {
            {"Texts/Missing.json", ContentUrl("Texts/Missing.json"), "/content/Texts/Missing.json"},
            {"Texts/Slow.json", m_server.Url("/held/Slow.json"), "/held/Slow.json"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.id);
            // The checksum is never compared, but it has to be there: an entry without one would
            // be refused before the first fetch, and the counts would be zero.
            LoadManifest(Manifest({Entry(c.id, c.url, CoreFramework::FileSystem::CalculateChecksum("never served"))}));
            auto answer = RequestText(c.id);
            EXPECT_EQ(answer.count, 1);
            EXPECT_FALSE(answer.value);
            // Four attempts of the queue, each a web request with its checksum
            // retry. A request that times out may be given up before the held
            // server has even seen it, on a loaded machine.
            if (c.path.starts_with("/held/"))
            {
                EXPECT_GE(m_server.Count(c.path), 4u);
                EXPECT_LE(m_server.Count(c.path), 8u);
            }
            else EXPECT_EQ(m_server.Count(c.path), 8u);
            EXPECT_FALSE(CachedFile(c.id));
        }
    }

    TEST_F(ContentDownloadTest, AMasterManifestFirstInABatchOfTwoRaisesItsEventAndListenersWaitForTheLastEntry)
    {
        StartRun();
        Initialise();
        CountMasterEvents();
        int masterListener = 0, otherListener = 0;
        m_downloader->AddManifestListener("MasterManifest.json", [&] { ++masterListener; });
        m_downloader->AddManifestListener("Other.json", [&] { ++otherListener; });

        JsonValue master = Manifest({Publish("Texts/Hello.json", m_hello)});
        // The master manifest stands first and Other.json last, which is what separates the two
        // signals: the event is raised for a master manifest that is not the last of its batch,
        // while the listeners of its id are not called.
        JsonValue list = Manifest({}, {MasterEntry(Publish("MasterManifest.json", Text(master), false)),
                                       Publish("Other.json", Text(Manifest({Publish("Texts/Sub.json", m_sub)})), false)});
        LoadManifest(list); // asserts the batch callback ran once
        EXPECT_EQ(m_masterEvents, 1);
        EXPECT_TRUE(m_downloader->IsManifestDownloaded());
        EXPECT_EQ(otherListener, 1);
        EXPECT_EQ(masterListener, 0) << "the listeners of a manifest id run only for the last entry of a batch";
        EXPECT_TRUE(m_downloader->IsResourceAvailable("Texts/Hello.json"));
        EXPECT_TRUE(m_downloader->IsResourceAvailable("Texts/Sub.json"));
    }

    TEST_F(ContentDownloadTest, AMasterManifestThatNeverArrivesIsAskedFourTimesAndClearsTheFlag)
    {
        StartRun();
        Initialise();
        // A master manifest that does arrive sets the flag first, so the test can see the later
        // failure clear it.
        LoadManifest(Manifest({}, {MasterEntry(Publish("MasterManifest.json", Text(Manifest({})), false))}));
        ASSERT_TRUE(m_downloader->IsManifestDownloaded());
        CountMasterEvents();

        // The empty checksum is accepted here, since the entry is a manifest. Only resource
        // entries are refused for lacking one.
        LoadManifest(Manifest({}, {MasterEntry(Entry("Gone/MasterManifest.json", ContentUrl("Gone.json"), ""))}), 0.1f);
        EXPECT_EQ(m_masterEvents, 0);
        EXPECT_FALSE(m_downloader->IsManifestDownloaded());
        EXPECT_EQ(Fetches("Gone.json"), 16u) << "four requests of four attempts each";
    }

    TEST_F(ContentDownloadTest, ResourceIdsThatLeaveTheCacheFolderAreRefusedAndNothingIsWrittenOutsideIt)
    {
        StartRun();
        Initialise();
        WriteFile(m_contentFolder, "Texts/Served.json", m_hello);
        const std::string url = ContentUrl("Texts/Served.json");
        // In std::filesystem, appending an absolute path replaces the path in front of it, so an
        // id like this has to be caught before it is joined to the cache folder.
        const std::string absolute = DataFolder() + "/Absolute.json";
        // The downloader's own files stay inside the cache folder but must not
        // be replaced either, nor a file a savable reads when it has no save
        // file (the server-call queue, the player's data). A backslash is a
        // folder separator elsewhere.
        const std::vector<std::string> ids = {"../Escape.json", "Texts/../../Climb.json", absolute, "../../../Far.json",
                                              "Manifest/DownloadedManifest.json", "Texts/../ServerTime.json",
                                              "GameManifest//DownloadedManifest.json", "DazudodarUvevoro.CloudScriptService.json",
                                              "Texts/../DazudodarUvevoro.ServerDataService.json", "Murro.AnimalService.json",
                                              "Texts\\Served.json", "..\\Escape.json"};
        JsonArray resources, manifests;
        // Each entry carries the right checksum and asks for automatic download, so its id is the
        // only reason left to refuse it.
        for (const std::string& id : ids) resources.push_back(Entry(id, url, CoreFramework::FileSystem::CalculateChecksum(m_hello), k_oldDate, true));
        // The manifest uses the same URL as the resources, so the count of zero fetches below
        // covers it as well.
        manifests.push_back(Entry("../EscapeManifest.json", url, ""));
        LoadManifest(Manifest(resources, manifests));

        for (const std::string& id : ids)
        {
            SCOPED_TRACE(id);
            EXPECT_FALSE(m_downloader->HasResourceID(id));
            // A refused id still gets its answer, once and with nothing, so a requester is not
            // left waiting.
            auto answer = RequestText(id);
            EXPECT_EQ(answer.count, 1);
            EXPECT_FALSE(answer.value);
        }
        EXPECT_EQ(Fetches("Texts/Served.json"), 0u);
        EXPECT_TRUE(m_log.Contains("Ignored the resource id '../Escape.json'"));
        EXPECT_TRUE(m_log.Contains("Ignored the resource id 'Manifest/DownloadedManifest.json': it names a file the game keeps itself"));
        EXPECT_TRUE(m_log.Contains("Ignored the resource id 'DazudodarUvevoro.CloudScriptService.json': it names a file the game keeps itself"));
        EXPECT_TRUE(m_log.Contains("Ignored the resource id 'Texts\\Served.json': it is no path inside the cache folder"));
        // Ordinary ids of a folder or with a plain name are untouched by the rule.
        for (const char* id : {"Games.json", "Texts/A.B.json", "GameSettingsData/Murro.json"})
            EXPECT_FALSE(SavableExtension::IsSavableFileName(id)) << id;

        const fs::path cacheRoot = fs::path(Platform::Application::TemporaryCachePath()) / "CacheData";
        // Looks through the whole data folder and not only at the expected targets, so a file that
        // landed in some other place is found too.
        for (const auto& file : fs::recursive_directory_iterator(DataFolder()))
        {
            if (!file.is_regular_file()) continue;
            const std::string path = file.path().string();
            // rfind with position 0 asks whether the path begins with the root. Files with other
            // extensions may lie elsewhere, because the resources asked for here are all .json
            // files.
            EXPECT_TRUE(path.rfind(cacheRoot.string(), 0) == 0 || path.rfind(Platform::Application::PersistentDataPath(), 0) == 0 ||
                        file.path().extension() != ".json")
                << path << " lies outside the cache folder";
        }
        EXPECT_FALSE(fs::exists(absolute));
    }

    TEST_F(ContentDownloadTest, AResourceEntryWithoutAChecksumIsRefusedAndNeverFetched)
    {
        StartRun();
        Initialise();
        WriteFile(m_contentFolder, "Texts/Unchecked.json", m_hello);
        // Here the checksum key is missing altogether, while the next entry has it with an empty
        // text. Both must be treated alike.
        JsonDictionary withoutKey{{"ID", "Texts/Unchecked.json"}, {"URL", ContentUrl("Texts/Unchecked.json")}, {"Date", k_oldDate}, {"AutoDownload", true}};
        JsonDictionary empty = Entry("Texts/Empty.json", ContentUrl("Texts/Unchecked.json"), "", k_oldDate, true);
        // The valid entry beside them shows that a refused entry does not cost the rest of its
        // manifest.
        LoadManifest(Manifest({withoutKey, empty, Publish("Texts/Hello.json", m_hello, false)}));
        for (const char* id : {"Texts/Unchecked.json", "Texts/Empty.json"})
        {
            SCOPED_TRACE(id);
            EXPECT_FALSE(m_downloader->HasResourceID(id));
            auto answer = RequestText(id);
            EXPECT_EQ(answer.count, 1);
            EXPECT_FALSE(answer.value);
            EXPECT_FALSE(CachedFile(id));
            EXPECT_TRUE(m_log.Contains(std::string("Ignored the resource '") + id + "': its manifest entry has no checksum"));
        }
        // Both refused entries point to this one file, so a single count covers them, automatic
        // download included.
        EXPECT_EQ(Fetches("Texts/Unchecked.json"), 0u);
        EXPECT_TRUE(m_downloader->HasResourceID("Texts/Hello.json"));
    }

    TEST_F(ContentDownloadTest, CancellingADownloadAnswersItsRequesterOnceWithNothingAndFreesTheQueue)
    {
        m_server.Hold("/held/", "late");
        StartRun();
        Initialise();
        LoadManifest(Manifest({Entry("Texts/Held.json", m_server.Url("/held/Held.json"), CoreFramework::FileSystem::CalculateChecksum("late")),
                               Publish("Texts/Hello.json", m_hello, false)}));

        Testing::Answer<std::optional<std::string>> held;
        m_downloader->RequestTextFile("Texts/Held.json", [&](std::optional<std::string> text) {
            ++held.count;
            held.value = std::move(text);
        });
        // The cancel waits until the server has seen the request, so it hits a download that is
        // under way and not one that is still queued.
        ASSERT_TRUE(StepUntil([&] { return m_server.Count("/held/Held.json") == 1; }));
        m_downloader->CancelResourceRequest("Texts/Held.json");
        // The answer comes inside the cancelling call, with no frame in between.
        EXPECT_EQ(held.count, 1);
        EXPECT_FALSE(held.value);

        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello) << "the text queue is free again";
        // Lets the held text go out after the cancel. The 30 frames give it time to arrive, and it
        // must neither answer a second time nor be stored.
        m_server.Release();
        Step(30);
        EXPECT_EQ(held.count, 1);
        EXPECT_FALSE(CachedFile("Texts/Held.json"));
    }

    TEST_F(ContentDownloadTest, RequestsBeforeStartUpAreNeverQueuedAndTwoRequestsForOneResourceFetchItOnce)
    {
        StartRun();
        int early = 0;
        m_downloader->RequestTextFile("Texts/Hello.json", [&](std::optional<std::string> text) {
            ++early;
            EXPECT_FALSE(text);
        });
        EXPECT_EQ(early, 1) << "answered inside the call";
        Initialise();
        // Start-up must not take up the early request again, since it was already answered with
        // nothing.
        EXPECT_EQ(early, 1);

        LoadManifest(Manifest({Publish("Texts/Hello.json", m_hello, false)}));
        Testing::Answer<std::optional<std::string>> first, second;
        m_downloader->RequestTextFile("Texts/Hello.json", [&](std::optional<std::string> text) { ++first.count, first.value = text; });
        // Asked while the first request is still open. Both callbacks get the text from one
        // download.
        m_downloader->RequestTextFile("Texts/Hello.json", [&](std::optional<std::string> text) { ++second.count, second.value = text; });
        ASSERT_TRUE(StepUntil([&] { return first.count && second.count; }));
        // More frames than needed, so that a second answer to either callback would show.
        Step(10);
        EXPECT_EQ(first.count, 1);
        EXPECT_EQ(second.count, 1);
        EXPECT_EQ(first.value, m_hello);
        EXPECT_EQ(second.value, m_hello);
        EXPECT_EQ(Fetches("Texts/Hello.json"), 1u);

        int unknown = 0;
        m_downloader->RequestBinaryData("Nowhere.bin", [&](std::optional<ResourceDownloaderService::Bytes> bytes) {
            ++unknown;
            EXPECT_FALSE(bytes);
        });
        // An id that no manifest lists is answered inside the call, with nothing, and the log
        // names it.
        EXPECT_EQ(unknown, 1);
        EXPECT_TRUE(m_log.Contains("Couldn't find resource Nowhere.bin in manifest. Please add using AddResource()"));
    }

    TEST_F(ContentDownloadTest, ADownloadThatCouldNotBeStoredIsAnsweredButNotRecorded)
    {
        StartRun();
        Initialise();
        LoadManifest(Manifest({Publish("Texts/Hello.json", m_hello, false)}));
        // A folder where the file should go makes every write of it fail.
        const fs::path target = fs::path(Platform::Application::TemporaryCachePath()) / "CacheData/Texts/Hello.json";
        fs::create_directories(target);

        // The text was downloaded and passed its check, so the requester gets it although it could
        // not be stored.
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        // If it were recorded, later requests would look for a cached file that does not exist.
        EXPECT_FALSE(m_downloader->GetDownloadedTable().contains("Texts/Hello.json"));

        // The folder is empty, so a plain remove is enough. The next request finds nothing
        // recorded, fetches a second time and can store the file.
        fs::remove(target);
        EXPECT_EQ(RequestText("Texts/Hello.json").value, m_hello);
        EXPECT_EQ(Fetches("Texts/Hello.json"), 2u);
        EXPECT_TRUE(m_downloader->IsResourceAvailable("Texts/Hello.json"));
    }

    TEST_F(ContentDownloadTest, StartUpWithNothingToRecordDeletesAnOldTableFile)
    {
        StartRun();
        // Stands for a table left by an earlier run. It has to be there before Initialise, which
        // is where it is deleted.
        ASSERT_TRUE(FileSystem::WriteTextFile("[]", ResourceDownloaderService::k_downloadedManifestPath, Location::Cache));
        Initialise();
        EXPECT_FALSE(FileSystem::DoesFileExist(ResourceDownloaderService::k_downloadedManifestPath, Location::Cache));
    }

    TEST(ResourceDataTest, EntriesReadTheirKeysAndWriteOnlyIdUrlChecksumAndDate)
    {
        struct Case
        {
            const char* json;
            const char* written;
            bool autoDownload;
            bool master;
        };
        // The first row shows that Type, AutoDownload and MasterManifest are not written back. The
        // second shows the defaults for missing keys. In the third the date has another format and
        // AutoDownload is a text, not a boolean, so both fall back to their defaults.
        const Case cases[] = {
            {R"({"ID":"A.json","URL":"u","Type":"text","Checksum":"c","Date":"02.03.2024 04:05:06","AutoDownload":true,"MasterManifest":true})",
             R"({"ID":"A.json","URL":"u","Checksum":"c","Date":"02.03.2024 04:05:06"})", true, true},
            {R"({})", R"({"ID":"","URL":"","Checksum":"","Date":"01.01.0001 00:00:00"})", false, false},
            {R"({"ID":"B","Date":"2024-03-02 04:05:06","AutoDownload":"yes"})",
             R"({"ID":"B","URL":"","Checksum":"","Date":"01.01.0001 00:00:00"})", false, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.json);
            ResourceDownloaderService::ResourceData entry;
            entry.Deserialize(Json::JsonWrapper::Deserialize(c.json));
            EXPECT_EQ(Json::JsonWrapper::Serialize(entry.Serialize()), c.written);
            EXPECT_EQ(entry.m_autoDownload, c.autoDownload);
            EXPECT_EQ(entry.m_masterManifest, c.master);
        }
        // The id gets Cache/ in front and loses its extension, while its folders are kept.
        EXPECT_EQ(ResourceDownloaderService::GetCachedPathFromID("Localisation/English/Framework.json"), "Cache/Localisation/English/Framework");
        EXPECT_EQ(ResourceDownloaderService::GetCachedPathFromID("Images/Default.png"), "Cache/Images/Default");
    }
}
