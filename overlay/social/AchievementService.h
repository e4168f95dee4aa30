#pragma once

#include "framework/core/Service.h"

namespace DazudodarUvevoro
{
    // The service of the achievements of the running game: definitions, progress
    // and the points they pay. For now it takes part in the service lifecycle
    // only, so that the global director can register it and callers can look it
    // up.
    class AchievementService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AchievementService, "DazudodarUvevoro.AchievementService")
    };
}
