#pragma once

#include "framework/core/Service.h"

namespace DazudodarUvevoro
{
    // The service of friend challenges; registered only when the build enables
    // multiplayer. For now it takes part in the service lifecycle only, so that
    // the global director can register it and callers can look it up.
    class MultiplayerService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(MultiplayerService, "DazudodarUvevoro.MultiplayerService")
    };
}
