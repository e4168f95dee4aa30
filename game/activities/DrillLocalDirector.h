#pragma once

#include "framework/core/LocalDirector.h"

#include <string>

namespace Murro
{
    // The director of the drilling scene ("Drill"), which opens the drilling
    // site of the enclosure handed over in s_categoryID.
    //
    // Until the activities bring the drilling site, the scene is a
    // placeholder that names the enclosure it was asked to show.
    class DrillLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(DrillLocalDirector, "Murro.DrillLocalDirector")

        static constexpr const char* k_placeholderTitle = "DrillTitle";

        // The enclosure whose drilling site the scene opens.
        static inline std::string s_categoryID;

        static void ResetStatics() { s_categoryID.clear(); }
        // Registers the placeholder scene under "Drill" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
