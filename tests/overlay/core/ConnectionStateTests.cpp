#include "framework/core/TaskSchedulerService.h"
#include "framework/remote/ServerTimeService.h"
#include "overlay/core/ConnectionService.h"
#include "platform/backend/LocalBackend.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>

using DazudodarUvevoro::ConnectedService;
using DazudodarUvevoro::ConnectionService;

namespace
{
    TEST(ConnectedServiceTest, WaitingCallbacksRunOnceInOrderAndOneWaitingAgainWaitsForTheNextConnection)
    {
        ConnectedService service;
        std::string trace;
        service.CallWhenConnected([&] { trace += "a"; });
        service.CallWhenConnected([&] {
            trace += "b";
            service.CallWhenConnected([&] { trace += "c"; });
        });
        service.CallWhenConnected(nullptr);
        EXPECT_EQ(trace, "");

        service.OnConnected();
        // "c" runs at once: the flag is set before the waiting callbacks run.
        EXPECT_EQ(trace, "abc");
        service.CallWhenConnected([&] { trace += "d"; });
        EXPECT_EQ(trace, "abcd") << "a connected service runs the callback before returning";

        service.SetConnected(false);
        service.CallWhenConnected([&] { trace += "e"; });
        EXPECT_EQ(trace, "abcd");
        service.OnConnected();
        service.OnConnected();
        EXPECT_EQ(trace, "abcde");
    }

    TEST(ConnectionServiceTest, StartsOfflineWithOnlyTheOfflinePermission)
    {
        ConnectionService connection;
        EXPECT_TRUE(connection.AllowOffline());
        EXPECT_FALSE(connection.IsInitialised());
        EXPECT_FALSE(connection.IsOnline());
        EXPECT_FALSE(connection.IsLoggedIn());
        EXPECT_FALSE(connection.IsServerTimeOnline());
        EXPECT_FALSE(connection.IsDone());
        EXPECT_FALSE(connection.IsConnected());
    }

    TEST(ConnectionServiceTest, CallWhenOnlineWaitsForDoneReachedOnlineNotForTheClockComingBack)
    {
        ConnectionService connection;
        int online = 0;
        int established = 0;
        connection.OnConnectionEstablished.Add([&] { ++established; });
        connection.CallWhenOnline([&] { ++online; });

        connection.EnterDone(); // offline: neither logged in nor reachable
        EXPECT_EQ(established, 1);
        EXPECT_TRUE(connection.IsConnected());
        EXPECT_EQ(online, 0);

        connection.MarkLoggedIn();
        connection.OnServerTimeConnectionChanged(true);
        EXPECT_TRUE(connection.IsOnline());
        EXPECT_EQ(online, 0) << "a reachability report does not release CallWhenOnline";

        connection.ClearForRestart();
        EXPECT_FALSE(connection.IsDone());
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_FALSE(connection.IsLoggedIn());
        EXPECT_TRUE(connection.IsOnline()) << "the online flag waits for the next Done or report";

        connection.MarkLoggedIn();
        connection.EnterDone();
        EXPECT_EQ(established, 2);
        EXPECT_EQ(online, 1);
        connection.EnterDone();
        EXPECT_EQ(online, 1) << "OnOnline is one-shot";
        connection.CallWhenOnline([&] { ++online; });
        EXPECT_EQ(online, 2) << "online: runs at once";

        connection.OnServerTimeConnectionChanged(false);
        EXPECT_FALSE(connection.IsOnline());
        EXPECT_FALSE(connection.IsServerTimeOnline());
    }

    class ConnectionWithClockTest : public Testing::DirectorFixture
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
            m_backend = backend.get();
            Platform::Backend::Install(std::move(backend));
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            Platform::Backend::Install(nullptr);
        }

        Platform::LocalBackend* m_backend = nullptr;
    };

    TEST_F(ConnectionWithClockTest, TheClockPollsOnlyAfterLoginAndItsReportsSetTheOnlineFlag)
    {
        StartGlobalDirector<CoreFramework::TaskSchedulerService, CoreFramework::ServerTimeService, ConnectionService>();
        auto* clock = CoreFramework::GlobalDirector::Service<CoreFramework::ServerTimeService>();
        auto* connection = CoreFramework::GlobalDirector::Service<ConnectionService>();
        int online = 0;
        connection->CallWhenOnline([&] { ++online; });

        clock->StartListening();
        Step(30, 1.0f);
        EXPECT_EQ(m_backend->CallCount("GetServerTime"), 0) << "not logged in yet";

        connection->MarkLoggedIn();
        ASSERT_TRUE(StepUntil([&] { return connection->IsServerTimeOnline(); }));
        EXPECT_TRUE(connection->IsOnline());
        EXPECT_EQ(online, 0);

        m_backend->SetOffline(true);
        ASSERT_TRUE(StepUntil([&] { return !connection->IsServerTimeOnline(); }, 10.0, 1.0f));
        EXPECT_FALSE(connection->IsOnline());
    }
}
