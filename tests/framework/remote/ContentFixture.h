/*
 * Gives a test a loopback HTTP server over its own folder and the remote services, so that
 * manifests, downloads and the file cache can be checked end to end. Publish puts a file on the
 * server and answers an entry with its address and checksum; Manifest wraps such entries, and
 * LoadManifest hands them to the downloader. The order is SetUp, StartRun, Initialise, then
 * manifests and requests, because StartRun is what fills m_downloader. The waiting helpers step
 * the engine until a callback has come, then step on so that a repeated one would be counted.
 */
#pragma once

#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "platform/core/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpRequest.h"
#include "support/DirectorFixture.h"
#include "support/LoopbackServer.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace Testing
{
    // One answer of the content downloader, and how often it came.
    template <class T>
    struct Answer
    {
        // Tells "not answered yet" (0) from an answer with an empty value, and shows a callback
        // that ran twice.
        int count = 0;
        T value{};
    };

    // A run of the remote services against a loopback content server that
    // serves a folder of the test's own, with a packaged resources folder of
    // the test's own. A second run keeps the data folder, as a restarted
    // program keeps its cache.
    class ContentFixture : public DirectorFixture
    {
    protected:
        using ResourceDownloaderService = CoreFramework::ResourceDownloaderService;
        using JsonDictionary = CoreFramework::Json::JsonDictionary;
        using JsonValue = CoreFramework::Json::JsonValue;
        using Location = CoreFramework::FileSystem::Location;

        static constexpr const char* k_oldDate = "01.01.2024 00:00:00";

        void SetUp() override
        {
            DirectorFixture::SetUp();
            m_contentFolder = TestFolder("-content");
            m_resourcesFolder = TestFolder("-resources");
            // The folder is process-wide state, so it is pointed at this test's own files before
            // the loaded resources are cleared.
            Platform::Application::SetResourcesFolder(m_resourcesFolder);
            Platform::Resources::ClearLoaded();
            m_server.ServeFolder("/content/", m_contentFolder);
            // A fatal failure here makes GoogleTest skip the test body, though TearDown still
            // runs.
            ASSERT_TRUE(m_server.Start());
        }

        void TearDown() override
        {
            m_server.Stop();
            // The override is static, so a value set by one test would otherwise carry over into
            // the next.
            Platform::HttpRequest::SetTimeOutOverride(0);
            Platform::Resources::ClearLoaded();
            DirectorFixture::TearDown();
        }

        // A new run: the previous one's objects are gone, the data folder stays.
        void StartRun()
        {
            // From here until the service is fetched again below, m_downloader still holds the
            // previous run's pointer. A test that kept service pointers of its own must fetch them
            // anew after a second StartRun.
            Platform::Engine::Reset();
            CoreFramework::GlobalDirector::ResetStatics();
            CoreFramework::WebRequestService::ResetRequestIDs();
            StartGlobalDirector<CoreFramework::TaskSchedulerService, CoreFramework::WebRequestService, ResourceDownloaderService,
                                CoreFramework::ServerTimeService>();
            m_downloader = CoreFramework::GlobalDirector::Service<ResourceDownloaderService>();
            ASSERT_NE(m_downloader, nullptr);
        }

        void Initialise()
        {
            int calls = 0;
            m_downloader->Initialise([&] { ++calls; });
            // The save of the table is waited for as well as the callback, so that a test which
            // next reads the data folder or starts another run does not race with it.
            ASSERT_TRUE(StepUntil([&] { return calls > 0 && !m_downloader->IsSavingTable(); }));
            Step(5);
            ASSERT_EQ(calls, 1);
        }

        // Reads the manifest object and steps until its callback ran (once).
        void LoadManifest(const JsonValue& manifest, float delta = 1.0f / 60.0f)
        {
            int calls = 0;
            m_downloader->LoadManifest(CoreFramework::Json::JsonWrapper::AsDictionary(manifest), [&] { ++calls; });
            // Downloads started by the manifest must have drained too, not just the callback have
            // run. A test can pass a larger delta to let more engine time go by in each step.
            ASSERT_TRUE(StepUntil([&] { return calls > 0 && m_downloader->PendingDownloads() == 0 && !m_downloader->IsSavingTable(); }, 20.0, delta));
            Step(5);
            ASSERT_EQ(calls, 1);
        }

        std::string ContentUrl(const std::string& id) const { return m_server.Url("/content/" + id); }
        // Counts what reached the server, so an unchanged number after a request shows that it was
        // met without a new fetch.
        size_t Fetches(const std::string& id) const { return m_server.Count("/content/" + id); }

        void WriteFile(const std::string& folder, const std::string& relative, const std::string& data) const
        {
            std::filesystem::path path = std::filesystem::path(folder) / relative;
            std::filesystem::create_directories(path.parent_path());
            // Binary mode keeps newlines as they are; a translated one would no longer match the
            // checksum taken from data. The temporary stream closes at the end of the statement,
            // so the file is complete on return.
            std::ofstream(path, std::ios::binary) << data;
        }

        // Puts the file on the content server and answers its manifest entry.
        JsonDictionary Publish(const std::string& id, const std::string& data, bool autoDownload = true,
                               const std::string& date = k_oldDate)
        {
            WriteFile(m_contentFolder, id, data);
            // The checksum comes from the same bytes as the file, so the entry matches it; for a
            // mismatch, build one with Entry. Note that autoDownload and date come in the other
            // order there, and that autoDownload defaults to true here but false in Entry.
            return Entry(id, ContentUrl(id), CoreFramework::FileSystem::CalculateChecksum(data), date, autoDownload);
        }

        // Flags are written when true and left out when false, so a false flag is an absent key.
        // The URL and checksum go in as given, even empty.
        static JsonDictionary Entry(const std::string& id, const std::string& url, const std::string& checksum,
                                    const std::string& date = k_oldDate, bool autoDownload = false, bool master = false)
        {
            JsonDictionary entry{{"ID", id}, {"URL", url}, {"Checksum", checksum}, {"Date", date}};
            if (autoDownload) entry.Set("AutoDownload", true);
            if (master) entry.Set("MasterManifest", true);
            return entry;
        }

        // Works on a copy, so the caller's entry stays unmarked.
        static JsonDictionary MasterEntry(JsonDictionary entry)
        {
            entry.Set("MasterManifest", true);
            return entry;
        }

        // An empty list gets no key at all: with both empty the result is an empty object.
        static JsonValue Manifest(CoreFramework::Json::JsonArray resources, CoreFramework::Json::JsonArray manifests = {})
        {
            JsonDictionary manifest;
            if (!resources.empty()) manifest.Set("Resources", std::move(resources));
            if (!manifests.empty()) manifest.Set("Manifests", std::move(manifests));
            return manifest;
        }

        static std::string Text(const JsonValue& value) { return CoreFramework::Json::JsonWrapper::Serialize(value); }

        Answer<std::optional<std::string>> RequestText(const std::string& id)
        {
            Answer<std::optional<std::string>> answer;
            m_downloader->RequestTextFile(id, [&answer](std::optional<std::string> text) {
                ++answer.count;
                answer.value = std::move(text);
            });
            // EXPECT is used because ASSERT cannot return from a function that has a value to
            // answer. On a timeout the caller gets a count of 0.
            EXPECT_TRUE(StepUntil([&] { return answer.count > 0; }, 20.0, 0.1f)) << id;
            Step(10, 0.1f); // a second answer would show now
            return answer;
        }

        // Reads the disk directly, past the downloader. A missing file gives nullopt, while an
        // empty one gives an empty string.
        std::optional<std::string> CachedFile(const std::string& id) const
        {
            std::ifstream in(std::filesystem::path(Platform::Application::TemporaryCachePath()) / "CacheData" / id, std::ios::binary);
            if (!in) return std::nullopt;
            return std::string(std::istreambuf_iterator<char>(in), {});
        }

        LoopbackServer m_server;
        // Not owned; null until StartRun, and replaced by each later run.
        ResourceDownloaderService* m_downloader = nullptr;
        std::string m_contentFolder;
        std::string m_resourcesFolder;
    };
}
