/*
 * Runs the server clock service against a local backend whose offset, errors and offline state
 * each test can set. SetUp installs the backend, and a test then calls Start, which writes a saved
 * offset if one is given, starts the global director and keeps pointers to the services. Poll
 * drives one query from sending to answer, while m_changes records the connection events in order.
 * Time moves in stepped frames, so the polling interval can be checked without waiting in real
 * time.
 */
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/remote/ILoginState.h"
#include "framework/remote/ServerTimeService.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Time.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace CoreFramework;
using Location = FileSystem::Location;
using Platform::TimeSpan;

namespace
{
    // Stands for the online layer's connection service.
    class LoginStateStub : public Service, public ILoginState
    {
    public:
        PLATFORM_TYPE(LoginStateStub, "Testing.LoginStateStub")
        bool IsLoggedIn() const override { return m_loggedIn; }
        // True from the start, so queries go out unless a test turns it off.
        bool m_loggedIn = true;
    };

    class ServerTimeServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            Platform::LocalBackend::Options options;
            options.folder = DataFolder() + "/LocalBackend";
            options.titleDataResource.clear();
            options.publisherDataResource.clear();
            options.startEndpoint = false;
            auto backend = std::make_unique<Platform::LocalBackend>(options);
            ASSERT_TRUE(backend->Open());
            // The plain pointer has to be taken before the move, which leaves the unique_ptr
            // empty. It does not own the backend.
            m_backend = backend.get();
            Platform::Backend::Install(std::move(backend));
        }

        void TearDown() override
        {
            // The fixture shuts down while the backend is still installed; the backend goes last,
            // in the reverse of SetUp.
            DirectorFixture::TearDown();
            Platform::Backend::Install(nullptr);
        }

        void Start(const std::string& savedOffset = "")
        {
            // The file has to be there before the director starts, because the service loads it
            // while initialising. An empty argument writes nothing.
            if (!savedOffset.empty()) FileSystem::WriteTextFile(savedOffset, ServerTimeService::k_timeFilename, Location::Cache);
            StartGlobalDirector<TaskSchedulerService, LoginStateStub, ServerTimeService>();
            m_login = GlobalDirector::Service<LoginStateStub>();
            m_clock = GlobalDirector::Service<ServerTimeService>();
            m_clock->OnConnectionChanged.Add([this](bool online) { m_changes.push_back(online); });
        }

        int Queries() const { return m_backend->CallCount("GetServerTime"); }

        // One query through the service's own polling; steps until it has answered.
        void Poll()
        {
            // Both conditions are needed: IsRequesting() is also false before the query goes out,
            // so the call count has to rise past this value first.
            int before = Queries();
            m_clock->StartListening();
            ASSERT_TRUE(StepUntil([&] { return Queries() > before && !m_clock->IsRequesting(); }));
            m_clock->StopListening();
        }

        // What the offset should be after an answer given `offset` ahead of UTC.
        static TimeSpan Expected(TimeSpan offset) { return (Platform::Time::UtcNow() + offset) - Platform::Time::Now(); }

        // The service and the test read the clock at different moments, so offsets derived from it
        // are compared with a tolerance of two seconds.
        static bool Near(TimeSpan a, TimeSpan b) { return std::abs((a - b).TotalSeconds()) < 2.0; }

        Platform::LocalBackend* m_backend = nullptr;
        LoginStateStub* m_login = nullptr;
        ServerTimeService* m_clock = nullptr;
        std::vector<bool> m_changes;
    };

    TEST_F(ServerTimeServiceTest, QueriesGoOutEveryFifteenSecondsOfScaledTimeWhileLoggedIn)
    {
        Start();
        m_clock->StartListening();
        Step(1, 1.0f);
        EXPECT_EQ(Queries(), 1) << "the first query goes out in the frame after StartListening";
        // These 14 frames end 14 s after the first query, one short of the interval. The next
        // three pass the 15 s mark.
        Step(14, 1.0f);
        EXPECT_EQ(Queries(), 1);
        Step(3, 1.0f);
        EXPECT_EQ(Queries(), 2);

        Platform::Time::SetTimeScale(0);
        Step(100, 1.0f);
        EXPECT_EQ(Queries(), 2) << "frozen scaled time sends nothing";
        Platform::Time::SetTimeScale(2);
        // Ten frames of 1 s at double speed make 20 scaled seconds: enough for one more query, too
        // few for two.
        Step(10, 1.0f);
        EXPECT_EQ(Queries(), 3);

        m_login->m_loggedIn = false;
        Step(60, 1.0f);
        EXPECT_EQ(Queries(), 3) << "nothing while logged out";
    }

    TEST_F(ServerTimeServiceTest, ReachabilityChangesAreRaisedOnceEach)
    {
        Start();
        m_backend->SetServerTimeOffset(TimeSpan(2, 0, 0));
        Poll();
        EXPECT_EQ(m_changes, std::vector<bool>{true});
        // The difference is measured from Now(), not UtcNow(). If Now() runs one hour ahead of
        // UTC, a server two hours ahead gives a difference of one hour.
        EXPECT_TRUE(Near(m_clock->GetDifference(), Expected(TimeSpan(2, 0, 0))));
        EXPECT_TRUE(Near(m_clock->GetCurrentTime() - Platform::Time::UtcNow(), TimeSpan(2, 0, 0)));

        // The three polls below use up the three injected errors. Only the first changes the
        // state, so a single false is recorded.
        m_backend->InjectError("GetServerTime", {Platform::BackendErrorCode::k_connectionError, "offline"}, 3);
        Poll();
        Poll();
        Poll();
        EXPECT_EQ(m_changes, (std::vector<bool>{true, false}));
        Poll();
        EXPECT_EQ(m_changes, (std::vector<bool>{true, false, true}));
    }

    TEST_F(ServerTimeServiceTest, AFailedQueryFallsBackToTheOffsetSavedAtTheLastPause)
    {
        Start("01:00:00");
        EXPECT_EQ(m_clock->GetDifference(), TimeSpan(1, 0, 0)) << "loaded when the service initialises";
        // The answered five hours differ from the saved one hour, so the last check can tell the
        // saved offset from the last answer.
        m_backend->SetServerTimeOffset(TimeSpan(5, 0, 0));
        Poll();
        EXPECT_TRUE(Near(m_clock->GetDifference(), Expected(TimeSpan(5, 0, 0))));

        m_backend->SetOffline(true);
        Poll();
        EXPECT_EQ(m_clock->GetDifference(), TimeSpan(1, 0, 0));
    }

    TEST_F(ServerTimeServiceTest, PauseSavesTheOffsetAsTimeSpanTextAndStopsListeningUntilResume)
    {
        Start("-02:30:00");
        EXPECT_EQ(m_clock->GetDifference(), -TimeSpan(2, 30, 0));
        // With the loaded file gone, the text read below can only come from the pause. No frame is
        // stepped in this test, so no query replaces the offset and the text matches exactly.
        FileSystem::DeleteFile(ServerTimeService::k_timeFilename, Location::Cache);
        m_clock->StartListening();

        m_clock->OnServicePause();
        EXPECT_FALSE(m_clock->IsListening());
        EXPECT_EQ(FileSystem::ReadTextFile(ServerTimeService::k_timeFilename, Location::Cache), "-02:30:00");

        m_clock->OnServiceResume();
        EXPECT_TRUE(m_clock->IsListening());
        m_clock->OnServicePause();
        m_login->m_loggedIn = false;
        m_clock->OnServiceResume();
        EXPECT_FALSE(m_clock->IsListening()) << "resuming listens again only while logged in";
    }

    TEST_F(ServerTimeServiceTest, AnUnreadableOffsetFileIsReportedAndLeavesTheOffset)
    {
        Start("01:00:00");
        // Overwritten after Start has loaded the valid hour, so the failed load has an earlier
        // offset to keep.
        FileSystem::WriteTextFile("yesterday", ServerTimeService::k_timeFilename, Location::Cache);
        m_clock->LoadDifference();
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Could not read server time from file"));
        EXPECT_EQ(m_clock->GetDifference(), TimeSpan(1, 0, 0));
    }
}
