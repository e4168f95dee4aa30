/*
 * Checks when callbacks handed to ConnectedService and ConnectionService run. The first test
 * drives the connected flag by hand and records the callback order in a string. The other two
 * follow ConnectionService from its offline start through Done, login, a reachability report and a
 * restart, counting a lasting event apart from the one-shot online callbacks.
 */
#include "overlay/core/ConnectionService.h"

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
        // Registers "c" from inside a waiting callback, so the service has to cope with a new
        // registration while it is working through the waiting ones.
        service.CallWhenConnected([&] {
            trace += "b";
            service.CallWhenConnected([&] { trace += "c"; });
        });
        // A null callback is accepted and leaves no mark on the trace, before or after connecting.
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
        // The second call finds nothing waiting, so "e" is added once.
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
        // This subscription survives ClearForRestart: it counts 1 at the first Done and 2 at the
        // Done after the restart.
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

        // The restart dropped the login but not the reachability, so logging in again is enough
        // for this Done to be online.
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
}
