#pragma once

#include "framework/core/GlobalDirector.h"
#include "game/activities/CeremonyService.h"
#include "platform/core/Log.h"

namespace Murro
{
    class AnimalData;
    class CategoryData;

    // Leaves the enclosure for one of the ceremonies of the park's
    // arrivals (a birth, a hatching, a mythical form, a release); without
    // the ceremonies the player stays, with a log.
    inline void StartCeremony(void (CeremonyService::*start)(const CategoryData&, const AnimalData&), const CategoryData& category,
                              const AnimalData& animal)
    {
        auto* ceremonies = CoreFramework::GlobalDirector::FindService<CeremonyService>();
        if (!ceremonies)
        {
            Platform::Log::Warning("Enclosure: no ceremonies to leave for");
            return;
        }
        (ceremonies->*start)(category, animal);
    }
}
