#pragma once

#include "framework/remote/ILoginState.h"
#include "overlay/core/ConnectedService.h"
#include "platform/core/Event.h"

namespace CoreFramework
{
    class ServerTimeService;
}

namespace DazudodarUvevoro
{
    // The connection state every online service reads. The start-up
    // connection flow sets it (the flow itself joins this class with the
    // online core); every other service only reads it, except that the
    // server data store may clear the offline permission.
    //
    // Main thread only.
    class ConnectionService : public ConnectedService, public CoreFramework::ILoginState
    {
    public:
        PLATFORM_TYPE(ConnectionService, "DazudodarUvevoro.ConnectionService")

        // Raised every time the flow enters Done; never cleared by the service.
        Platform::Event<> OnConnectionEstablished;
        // One-shot: raised and cleared when the flow enters Done while online.
        Platform::Event<> OnOnline;

        // Runs the callback at once when online; else it waits for the next Done reached online.
        void CallWhenOnline(Platform::Action callback);

        // Subscribes to the server clock's reachability reports.
        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- published state ---
        bool IsInitialised() const { return m_initialised; }
        bool IsOnline() const { return m_isOnline; }
        bool IsLoggedIn() const override { return m_loggedIn; }
        bool IsServerTimeOnline() const { return m_serverTimeOnline; }
        bool IsDone() const { return m_done; }
        bool AllowOffline() const { return m_allowOffline; }
        // The server data store clears it when it finds no cached player data
        // while the back-end clock is unreachable.
        void SetAllowOffline(bool allowOffline) { m_allowOffline = allowOffline; }

        // --- the connection flow's steps ---
        // The flow was started.
        void MarkInitialised() { m_initialised = true; }
        // A login succeeded.
        void MarkLoggedIn() { m_loggedIn = true; }
        // Entering Done: sets the done flag, takes the online flag from the
        // login and the server clock, raises OnConnectionEstablished, runs
        // the waiting connected callbacks, then, when online, raises and
        // clears OnOnline.
        void EnterDone();
        // A restart of the flow: clears the done, connected and logged-in
        // flags; the online flag keeps its value until the next Done or the
        // next reachability report.
        void ClearForRestart();
        // A reachability report of the server clock. Does not raise OnOnline.
        void OnServerTimeConnectionChanged(bool serverTimeOnline);

    private:
        CoreFramework::ServerTimeService* m_serverTimeService = nullptr;
        bool m_allowOffline = true;
        bool m_initialised = false;
        bool m_isOnline = false;
        bool m_loggedIn = false;
        bool m_serverTimeOnline = false;
        bool m_done = false;
    };
}
