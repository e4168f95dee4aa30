#pragma once

#include "framework/core/LocalDirector.h"

#include <string>

namespace Murro
{
    // The director of the track board ("Find"), where a field trip searches
    // the enclosure handed over in s_categoryID before it goes on to the
    // activity in s_nextSceneID ("Tag", "Protect" or "Murro").
    //
    // Until the activities bring the track board, the scene is a placeholder
    // that names the trip it was asked to show.
    class FindLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(FindLocalDirector, "Murro.FindLocalDirector")

        static constexpr const char* k_placeholderTitle = "FindTitle";

        // The enclosure of the trip.
        static inline std::string s_categoryID;
        // The activity after the track board.
        static inline std::string s_nextSceneID;
        // Where the trip returns; empty: the track board's own default.
        static inline std::string s_exitSceneID;
        // Today's animal of the day; empty when none.
        static inline std::string s_animalOfTheDay;

        static void ResetStatics();
        // Registers the placeholder scene under "Find" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
