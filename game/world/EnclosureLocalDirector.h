#pragma once

#include "framework/core/LocalDirector.h"
#include "game/world/FocusType.h"

#include <string>

namespace Murro
{
    // The director of the enclosure scene ("Enclosure"). Whoever switches
    // to the scene writes what it is to show into the hand-over fields
    // first; the scene resets the arrival fields once it has started.
    //
    // Until the park world draws the enclosure, the scene is a placeholder
    // that names the enclosure it was asked to show.
    class EnclosureLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(EnclosureLocalDirector, "Murro.EnclosureLocalDirector")

        // The name of the placeholder's label (scripts and tests wait for it).
        static constexpr const char* k_placeholderTitle = "EnclosureTitle";

        // The enclosure to show.
        static inline std::string s_categoryID;
        // The species id of a new arrival, a baby when s_newBaby is set.
        static inline std::string s_newAnimalID;
        static inline bool s_newBaby = false;
        static inline FocusType s_focus = FocusType::Animals;

        // The arrival fields back to none, as the scene does once it has started.
        static void ResetArrival();
        // Every field back to its start value (tests start a new run).
        static void ResetStatics();

        // Registers the placeholder scene under "Enclosure" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
