#pragma once

#include "platform/core/Event.h"

#include <map>
#include <memory>
#include <string>

namespace Platform
{
    // One push as the device receives it: its data (text to text) and the
    // notification's title and body, which may be empty.
    struct PushMessage
    {
        std::map<std::string, std::string> data;
        std::string title;
        std::string body;
    };

    // The phone's push-message platform, as the game reaches it: once
    // registered, the device's push token and every incoming push are raised
    // as events on the main thread, inside DispatchEvents, which the game
    // calls once a frame.
    class PushMessages
    {
    public:
        virtual ~PushMessages() = default;

        // The device's token, raised after Register (again when it changes).
        Event<const std::string&> OnTokenReceived;
        Event<const PushMessage&> OnMessageReceived;

        // Asks the platform for the device's token and for its pushes.
        virtual void Register() = 0;
        // Raises what has arrived since the last call. Main thread only.
        virtual void DispatchEvents() = 0;

        // The platform the program talks to; made on first use (LocalPushMessages).
        static PushMessages& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<PushMessages> pushMessages);
    };
}
