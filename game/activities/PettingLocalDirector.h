#pragma once

#include "framework/core/LocalDirector.h"

namespace Murro
{
    // The director of the petting zoo scene ("Petting").
    //
    // Until the activities bring the petting zoo, the scene is a
    // placeholder that says what it is.
    class PettingLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(PettingLocalDirector, "Murro.PettingLocalDirector")

        static constexpr const char* k_placeholderTitle = "PettingTitle";

        // Registers the placeholder scene under "Petting" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
