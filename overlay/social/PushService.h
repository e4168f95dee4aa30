#pragma once

#include "framework/core/Service.h"

namespace DazudodarUvevoro
{
    // The service of push messages and the device's push token. For now it takes
    // part in the service lifecycle only, so that the global director can
    // register it and callers can look it up.
    class PushService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(PushService, "DazudodarUvevoro.PushService")
    };
}
