#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

namespace DazudodarUvevoro
{
    // Base of the services usable only once some connection is established:
    // a connected flag and a one-shot event for callers who wait for it.
    // Each subclass decides when it calls OnConnected; its owner clears the flag.
    class ConnectedService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(ConnectedService, "DazudodarUvevoro.ConnectedService")

        // Callers waiting for the connection; cleared when raised.
        Platform::Event<> OnServiceConnected;

        // Runs the callback at once when connected; else it waits for the next OnConnected.
        void CallWhenConnected(Platform::Action callback);
        // Sets the flag and runs the waiting callbacks in the order they were
        // added; one that waits again while they run waits for the next call.
        void OnConnected();

        bool IsConnected() const { return m_connected; }
        void SetConnected(bool connected) { m_connected = connected; }

    protected:
        bool m_connected = false;
    };
}
