/*
 * Drives LocalBackend frame by frame: a call hands back its reply object at once, Step() runs a
 * frame, and the result is read when the reply is done. SetUp writes the seed files and a content
 * folder and points the application's resources at them, so a back-end opened in a test starts
 * from known data. Downloads go over real HTTP and are waited for in real time, apart from the
 * frames. The resources folder and the installed back-end are global, so TearDown resets both.
 */
#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpServer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace Platform;

namespace
{
    class LocalBackendTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_previousResources = Application::ResourcesFolder();
            m_resources = DataFolder() + "/resources";
            m_content = DataFolder() + "/content";
            std::filesystem::create_directories(m_resources + "/LocalBackend");
            std::filesystem::create_directories(m_content + "/Manifests");
            WriteSeeds(R"({"ManifestList": [{"Url": "{ContentURL}/Manifests/Master.json"}], "Plain": "at {ContentURL}"})",
                       R"({"Shared": "publisher", "Number": 5})");
            std::ofstream(m_content + "/Manifests/Master.json") << R"({"Manifest": "Master"})";
            Application::SetResourcesFolder(m_resources);
        }

        void TearDown() override
        {
            Application::SetResourcesFolder(m_previousResources);
            // Uninstalls whatever back-end the test left behind while the engine fixture is still
            // up.
            Backend::Install(nullptr);
            EngineFixture::TearDown();
        }

        void WriteSeeds(const std::string& title, const std::string& publisher)
        {
            // Opening the stream empties the file first, so a second call replaces the seeds
            // whole.
            std::ofstream(m_resources + "/LocalBackend/TitleData.json") << title;
            std::ofstream(m_resources + "/LocalBackend/PublisherData.json") << publisher;
        }

        LocalBackend::Options TestOptions() const
        {
            // The names of the seed resources keep their defaults, which the files written by
            // WriteSeeds match.
            LocalBackend::Options options;
            options.contentFolder = m_content;
            return options;
        }

        // Steps frames until the call is done (at most a few seconds of game time).
        template <class Call>
        void StepUntilDone(const Call& call, int maxFrames = 600)
        {
            // The limit makes a reply that never comes fail the test instead of hanging it.
            for (int i = 0; i < maxFrames && !call->IsDone(); ++i) Step();
            // A fatal failure returns from this helper alone; the test that called it runs on.
            ASSERT_TRUE(call->IsDone());
        }

        std::string m_resources, m_content, m_previousResources;
    };
}

TEST_F(LocalBackendTest, TitleDataPointsAtTheRunningContentEndpoint)
{
    LocalBackend backend(TestOptions());
    ASSERT_TRUE(backend.Open());
    const std::string url = backend.ContentUrl();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // that leaves the port open.
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - 8), "/Content");

    // An empty list asks for every key, here the two of the title seed.
    auto all = backend.GetTitleData({});
    EXPECT_FALSE(all->IsDone()); // never in the frame of the call
    Step();
    ASSERT_TRUE(all->IsDone());
    ASSERT_FALSE(all->IsError());
    ASSERT_EQ(all->Result().size(), 2u);
    EXPECT_EQ(all->Result().at("Plain"), "at " + url);
    const std::string manifestUrl = url + "/Manifests/Master.json";
    // An array in the seed comes back as compact JSON text: the space after "Url": is gone. A
    // string comes without its quotes, and the number 5 further down as the text "5".
    EXPECT_EQ(all->Result().at("ManifestList"), R"([{"Url":")" + manifestUrl + R"("}])");

    auto manifest = HttpRequest::Get(manifestUrl);
    manifest->Send();
    ASSERT_TRUE(manifest->Wait(10));
    EXPECT_EQ(manifest->Text(), R"({"Manifest": "Master"})");
    // %2e%2e is an encoded "..", which from the content folder would lead to the resources folder
    // beside it. The file named here exists, so the 404 means that the path was not followed.
    auto outside = HttpRequest::Get(url + "/%2e%2e/resources/LocalBackend/TitleData.json");
    outside->Send();
    ASSERT_TRUE(outside->Wait(10));
    EXPECT_EQ(outside->ResponseCode(), 404);

    auto some = backend.GetTitleData({"Plain", "Missing"});
    auto publisher = backend.GetPublisherData({"Shared", "Number"});
    Step();
    ASSERT_TRUE(some->IsDone() && publisher->IsDone());
    // A key that does not exist is left out of the result and is no error.
    EXPECT_EQ(some->Result(), (BackendData{{"Plain", "at " + url}}));
    EXPECT_EQ(publisher->Result(), (BackendData{{"Shared", "publisher"}, {"Number", "5"}}));
    // Calls are counted by name: the one for all keys and the one for two keys, but not the one
    // for publisher data.
    EXPECT_EQ(backend.CallCount("GetTitleData"), 2);
}

TEST_F(LocalBackendTest, SeedFilesAreReadAgainAtEveryOpen)
{
    {
        LocalBackend backend(TestOptions());
        ASSERT_TRUE(backend.Open());
        // No seed has this key. It is set on the running back-end and must be gone after the next
        // open.
        backend.SetTitleData("Extra", "kept until the next open");
        auto data = backend.GetTitleData({"Extra"});
        StepUntilDone(data);
        EXPECT_EQ(data->Result().size(), 1u);
    }
    WriteSeeds(R"({"Plain": "changed"})", "not json");
    LocalBackend backend(TestOptions());
    ASSERT_TRUE(backend.Open());
    auto title = backend.GetTitleData({});
    auto publisher = backend.GetPublisherData({});
    StepUntilDone(title);
    // The whole map is compared: Extra and ManifestList are gone, so a seed that can be read
    // replaces the old data and is not merged into it.
    EXPECT_EQ(title->Result(), (BackendData{{"Plain", "changed"}}));
    // A broken seed keeps what the database held.
    EXPECT_EQ(publisher->Result().at("Shared"), "publisher");
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "PublisherData is not a JSON object"));
}

TEST_F(LocalBackendTest, SwitchesForLatencyErrorsAndGoingOffline)
{
    LocalBackend backend(TestOptions());
    ASSERT_TRUE(backend.Open());

    // Half a second has to end after the 15th frame and no later than the 35th.
    backend.SetLatency(0.5);
    auto slow = backend.GetServerTime();
    Step(15);
    EXPECT_FALSE(slow->IsDone());
    Step(20);
    EXPECT_TRUE(slow->IsDone());
    // Back to no delay, as the checks below expect their replies after a single step.
    backend.SetLatency(0);

    // The error is meant for the next two GetTitleData calls. The third one gets its data, and
    // GetServerTime, made in the same frame, is not touched.
    backend.InjectError("GetTitleData", {1123, "busy"}, 2);
    auto first = backend.GetTitleData({});
    auto second = backend.GetTitleData({});
    auto third = backend.GetTitleData({});
    auto time = backend.GetServerTime();
    Step();
    EXPECT_TRUE(first->IsError());
    EXPECT_EQ(first->Error().code, 1123);
    EXPECT_EQ(second->Error().message, "busy");
    EXPECT_FALSE(third->IsError());
    EXPECT_FALSE(time->IsError());

    backend.SetOffline(true);
    auto offline = backend.GetPublisherData({});
    auto download = HttpRequest::Get(backend.ContentUrl() + "/Manifests/Master.json");
    download->Send();
    Step();
    EXPECT_TRUE(offline->IsError());
    EXPECT_EQ(offline->Error().code, BackendErrorCode::k_connectionError);
    ASSERT_TRUE(download->Wait(10));
    // While offline the endpoint still answers, with a 503, so a download fails by its status and
    // not by a timeout.
    EXPECT_EQ(download->ResponseCode(), 503);

    // Online again before closing, so that the error below can be told from the one for being
    // offline.
    backend.SetOffline(false);
    backend.Close();
    auto closed = backend.GetServerTime();
    Step();
    // A call on a closed back-end still gets a reply object, which carries the error one frame
    // later.
    EXPECT_EQ(closed->Error().code, BackendErrorCode::k_serviceUnavailable);
    EXPECT_EQ(backend.ContentUrl(), "");
}

TEST_F(LocalBackendTest, ServerClockRunsAtItsOffsetFromDeviceUtc)
{
    LocalBackend backend(TestOptions());
    ASSERT_TRUE(backend.Open());
    backend.SetServerTimeOffset(TimeSpan(-2, -30, 0));
    auto reply = backend.GetServerTime();
    // Read before the step and compared exactly: the reply must hold the time of the call, not
    // that of the frame that delivers it.
    DateTime asked = Time::UtcNow();
    Step();
    ASSERT_TRUE(reply->IsDone());
    EXPECT_EQ(reply->Result() - asked, TimeSpan(-2, -30, 0));
}

TEST_F(LocalBackendTest, DefaultBackendIsLocalAndLivesInTheDataFolder)
{
    // Nothing may be installed beforehand, since it is Instance() that has to create the default
    // back-end.
    Backend::Install(nullptr);
    EXPECT_FALSE(Backend::IsInstalled());
    auto data = Backend::Instance().GetTitleData({"Plain"});
    EXPECT_TRUE(Backend::IsInstalled());
    StepUntilDone(data);
    EXPECT_FALSE(data->IsError());
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "/LocalBackend/" + LocalBackend::k_databaseFileName));
    // ContentUrl is asked of the concrete class; the cast also proves that the default is a
    // LocalBackend.
    auto* local = dynamic_cast<LocalBackend*>(&Backend::Instance());
    ASSERT_TRUE(local);
    EXPECT_EQ(data->Result().at("Plain"), "at " + local->ContentUrl());
}

namespace
{
    // What a framework service does: wait for the back-end, then download
    // what it points at, both in routines on the main thread.
    Routine ReadManifest(Backend& backend, std::string& text, long& frames)
    {
        // The back-end, text and frames are held by reference, so the caller has to keep them
        // alive until the routine has ended.
        long start = Time::FrameCount();
        auto data = backend.GetTitleData({"Plain"});
        WaitUntil dataDone([data] { return data->IsDone(); });
        co_await dataDone;
        auto request = HttpRequest::Get(data->Result().at("Plain").substr(3) + "/Manifests/Master.json");
        request->Send();
        WaitUntil requestDone([request] { return request->IsDone(); });
        co_await requestDone;
        text = request->Text();
        frames = Time::FrameCount() - start;
    }
}

TEST_F(LocalBackendTest, RoutinesWaitForRepliesAndDownloads)
{
    LocalBackend backend(TestOptions());
    ASSERT_TRUE(backend.Open());
    std::string text;
    long frames = 0;
    RoutineHandle handle = Routines::Start(ReadManifest(backend, text, frames), nullptr);
    for (int i = 0; i < 2000 && Routines::IsRunning(handle); ++i)
    {
        Step();
        // The download takes real time while the steps take hardly any. Without the pause all 2000
        // frames could pass before the answer is in.
        if (Routines::IsRunning(handle)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(text, R"({"Manifest": "Master"})");
    // One frame at least for the reply, which is never done in the frame of its call, and one for
    // the download.
    EXPECT_GE(frames, 2);
}
