/*
 * Runs the web request service against a loopback HTTP server, covering queue order, blocking,
 * cancelling, checksum retries and time-outs. A request only joins the queue when it is made;
 * stepping frames sends it and delivers its answer. The callbacks write into an Outcome by
 * reference, so that object has to outlive its request. Tests compare these outcomes with the
 * service's queue and with the number of fetches the server counted.
 */
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/remote/WebRequestService.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"
#include "support/DirectorFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;
using Response = Testing::LoopbackServer::Response;

namespace
{
    // What one request has answered so far.
    struct Outcome
    {
        // Lists rather than single values, so a callback that runs twice shows up as an extra
        // entry.
        std::vector<std::string> texts;
        std::vector<WebRequestService::Bytes> data;
        int failures = 0;

        // Failures count as answers too, so waiting on this ends whichever callback runs, and zero
        // means that neither did.
        int Answers() const { return static_cast<int>(texts.size() + data.size()) + failures; }
    };

    class WebRequestServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // The id counter is shared by all instances of the service. Without the reset, ids
            // would carry on from the test before.
            WebRequestService::ResetRequestIDs();
            ASSERT_TRUE(m_server.Start());
            StartGlobalDirector<TaskSchedulerService, WebRequestService>();
            m_web = GlobalDirector::Service<WebRequestService>();
            ASSERT_NE(m_web, nullptr);
        }

        void TearDown() override
        {
            m_server.Stop();
            // The override is static, so the short time-out set by one test would otherwise reach
            // the tests after it.
            Platform::HttpRequest::SetTimeOutOverride(0);
            DirectorFixture::TearDown();
        }

        int32_t Text(const std::string& path, Outcome& outcome, const std::string& checksum = "")
        {
            return m_web->RequestText(
                m_server.Url(path), checksum, [&outcome](const std::string& text) { outcome.texts.push_back(text); },
                [&outcome] { ++outcome.failures; });
        }

        bool Answered(const Outcome& outcome) { return StepUntil([&] { return outcome.Answers() > 0; }); }

        Testing::LoopbackServer m_server;
        WebRequestService* m_web = nullptr;
    };

    TEST_F(WebRequestServiceTest, IdsStartAtZeroAndQueuedRequestsStartOnePerFrameInOrder)
    {
        m_server.ServeText("/one", "1");
        m_server.ServeText("/two", "2");
        m_server.ServeText("/three", "3");
        Outcome one, two, three;
        EXPECT_EQ(Text("/one", one), 0);
        EXPECT_EQ(Text("/two", two), 1);
        EXPECT_EQ(Text("/three", three), 2);
        EXPECT_EQ(m_web->QueuedCount(), 3u) << "nothing is sent in the request call";

        std::vector<size_t> started;
        for (int frame = 0; frame < 3; ++frame)
        {
            Step();
            // Counts the requests that have left the queue: with two still waiting after the first
            // frame, 3 - 2 = 1 has started.
            started.push_back(3 - m_web->QueuedCount());
        }
        EXPECT_EQ(started, (std::vector<size_t>{1, 2, 3}));
        ASSERT_TRUE(StepUntil([&] { return one.Answers() + two.Answers() + three.Answers() == 3; }));
        EXPECT_EQ(one.texts, std::vector<std::string>{"1"});
        EXPECT_EQ(two.texts, std::vector<std::string>{"2"});
        EXPECT_EQ(three.texts, std::vector<std::string>{"3"});
        EXPECT_EQ(m_web->ActiveCount(), 0u);
    }

    TEST_F(WebRequestServiceTest, DataRequestsAnswerTheBodyBytesAsReceived)
    {
        // The length is given because the body holds a zero byte; without it the string would end
        // after four bytes, at "PNG".
        std::string binary("\x89PNG\0\x01\xff", 7);
        m_server.Serve("/bytes", {Response{200, "application/octet-stream", binary, {}}});
        Outcome outcome;
        m_web->RequestData(m_server.Url("/bytes"), [&](const WebRequestService::Bytes& bytes) { outcome.data.push_back(bytes); },
                           [&] { ++outcome.failures; });
        ASSERT_TRUE(Answered(outcome));
        ASSERT_EQ(outcome.data.size(), 1u);
        EXPECT_EQ(std::string(outcome.data[0].begin(), outcome.data[0].end()), binary);
    }

    TEST_F(WebRequestServiceTest, ABlockingRequestHoldsBackTheQueueUntilItEnds)
    {
        m_server.Hold("/held", "late");
        m_server.ServeText("/after", "next");
        Outcome held, after;
        int32_t id = Text("/held", held);
        Text("/after", after);
        // Set while the request is still queued; the block takes hold once the request starts.
        m_web->SetBlockingRequest(id);

        // One request can start per frame, so ten frames would have started "/after" had nothing
        // held it back.
        Step(10);
        EXPECT_TRUE(m_web->IsBlocked());
        EXPECT_EQ(m_web->QueuedCount(), 1u) << "nothing starts behind a blocking request in flight";
        m_web->SetBlockingRequest(id); // already started: changes nothing

        m_server.Release();
        ASSERT_TRUE(StepUntil([&] { return after.Answers() > 0; }));
        EXPECT_EQ(held.texts, std::vector<std::string>{"late"});
        EXPECT_EQ(after.texts, std::vector<std::string>{"next"});
        EXPECT_FALSE(m_web->IsBlocked());
    }

    TEST_F(WebRequestServiceTest, CancellingARequestInFlightCallsNothingAndReleasesItsBlock)
    {
        m_server.Hold("/held", "late");
        m_server.ServeText("/after", "next");
        Outcome held, after;
        int32_t id = Text("/held", held);
        Text("/after", after);
        m_web->SetBlockingRequest(id);
        Step(3);
        ASSERT_TRUE(m_web->IsActive(id));

        m_web->CancelRequest(id);
        EXPECT_FALSE(m_web->IsActive(id));
        EXPECT_FALSE(m_web->IsBlocked());
        // The server is still holding "/held" here, so "/after" can only be answered if cancelling
        // lifted the block.
        ASSERT_TRUE(StepUntil([&] { return after.Answers() > 0; }));
        m_server.Release();
        // Gives the released answer thirty frames to arrive. Zero answers then rules out both the
        // text and the failure callback.
        Step(30);
        EXPECT_EQ(held.Answers(), 0);
        EXPECT_EQ(after.texts, std::vector<std::string>{"next"});
    }

    TEST_F(WebRequestServiceTest, CancellingAQueuedRequestDoesNotStopIt)
    {
        m_server.ServeText("/queued", "still");
        Outcome outcome;
        // No frame runs between the request and the cancel, so the id is still queued. Cancelling
        // acts on requests in flight and leaves this one to be sent and answered as usual.
        m_web->CancelRequest(Text("/queued", outcome));
        ASSERT_TRUE(Answered(outcome));
        EXPECT_EQ(outcome.texts, std::vector<std::string>{"still"});
    }

    // The checksum rule: a body whose digest differs is fetched once more;
    // with a checksum, a failed transfer counts as a mismatch.
    TEST_F(WebRequestServiceTest, ChecksumRetryTable)
    {
        const std::string good = "good body";
        const std::string goodSum = FileSystem::CalculateChecksum(good);
        struct Case
        {
            const char* name;
            std::vector<Response> responses;
            std::string checksum;
            std::vector<std::string> texts;
            int failures;
            // Tells a silent retry from a single attempt, which the callbacks alone cannot show.
            size_t fetches;
            bool errorLogged;
        };
        // In "wrong then right" the digest of "bad" differs, so a second fetch gets the good body:
        // one text, no failure, two fetches. A 404 with a checksum is also fetched twice, but ends
        // in one failure and no logged error; without a checksum it is fetched once and logged.
        const std::vector<Case> cases = {
            {"no checksum, never compared", {Response::Text("anything")}, "", {"anything"}, 0, 1, false},
            {"matching digest", {Response::Text(good)}, goodSum, {good}, 0, 1, false},
            {"wrong then right", {Response::Text("bad"), Response::Text(good)}, goodSum, {good}, 0, 2, false},
            {"wrong twice", {Response::Text("bad")}, goodSum, {}, 1, 2, false},
            {"HTTP error with a checksum retries silently", {Response::Status(404)}, goodSum, {}, 1, 2, false},
            {"HTTP error without a checksum", {Response::Status(404)}, "", {}, 1, 1, true},
        };
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            // A path of its own starts each case's fetch count at zero.
            const std::string path = "/case" + std::to_string(i) + "/";
            m_server.Serve(path, c.responses);
            // Drops the messages of earlier cases, so the error check below sees this case alone.
            m_log.Clear();
            Outcome outcome;
            Text(path, outcome, c.checksum);
            ASSERT_TRUE(Answered(outcome));
            Step(60); // a second answer would show now
            EXPECT_EQ(outcome.texts, c.texts);
            EXPECT_EQ(outcome.failures, c.failures);
            EXPECT_EQ(m_server.Count(path), c.fetches);
            EXPECT_EQ(m_log.Contains(Platform::LogLevel::Error, "failed"), c.errorLogged);
        }
    }

    TEST_F(WebRequestServiceTest, TheRetryWaitCountsScaledTimeAndHoldsBackTheQueueWithoutBlocking)
    {
        const std::string good = "good body";
        m_server.Serve("/retry", {Response::Text("bad"), Response::Text(good)});
        m_server.ServeText("/behind", "behind");
        Outcome retried, behind;
        int32_t id = Text("/retry", retried, FileSystem::CalculateChecksum(good));
        m_web->SetBlockingRequest(id);
        Text("/behind", behind);

        // The mismatch puts the request back at the head, its block released.
        ASSERT_TRUE(StepUntil([&] { return m_server.Count("/retry") == 1 && m_web->QueuedCount() == 2; }));
        EXPECT_FALSE(m_web->IsBlocked());

        Platform::Time::SetTimeScale(0);
        // These frames add up to 12 s of unscaled time, far more than the 0.6 s that ends the wait
        // further down.
        Step(120, 0.1f);
        EXPECT_EQ(m_web->QueuedCount(), 2u) << "frozen scaled time never ends the wait, and the head holds back the rest";
        EXPECT_EQ(m_server.Count("/retry"), 1u);

        Platform::Time::SetTimeScale(1);
        // The wait ends in the fourth frame, at 0.6 s. Had it ended in the third, at 0.45 s, the
        // fourth would have started the request. A change to the wait's length needs new step
        // counts here.
        Step(4, 0.15f);
        EXPECT_EQ(m_web->QueuedCount(), 2u) << "the frame that ends the wait starts nothing";
        Step(1, 0.15f);
        EXPECT_EQ(m_web->QueuedCount(), 1u) << "the second attempt has started";
        EXPECT_TRUE(m_web->IsBlocked()) << "it blocks again when it restarts";

        // The retried request blocks the queue, so by the time "/behind" is answered its own
        // outcome is final.
        ASSERT_TRUE(StepUntil([&] { return behind.Answers() > 0; }));
        EXPECT_EQ(retried.texts, std::vector<std::string>{good});
        EXPECT_EQ(retried.failures, 0);
    }

    TEST_F(WebRequestServiceTest, ATimedOutRequestFailsOnceWithItsErrorLogged)
    {
        // Replaces the usual 30 s, so the test does not have to wait that long.
        Platform::HttpRequest::SetTimeOutOverride(0.2);
        m_server.Hold("/silent", "never");
        Outcome outcome;
        Text("/silent", outcome);
        ASSERT_TRUE(Answered(outcome));
        m_server.Release();
        // Leaves time for the released body to cause a second answer; one failure and one answer
        // in total show that none came.
        Step(30);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.Answers(), 1);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "/silent")) << "a time-out is no fault of the game";
        // Checked directly, since the override hides the default from the rest of this test.
        EXPECT_EQ(WebRequestService::k_timeOutSeconds, 30);
    }
}
