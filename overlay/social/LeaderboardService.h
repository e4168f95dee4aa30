#pragma once

#include "framework/core/Service.h"

namespace DazudodarUvevoro
{
    // The service of the leaderboards of the build settings' statistics;
    // registered only when the build enables leaderboards. For now it takes part
    // in the service lifecycle only, so that the global director can register it
    // and callers can look it up.
    class LeaderboardService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(LeaderboardService, "DazudodarUvevoro.LeaderboardService")
    };
}
