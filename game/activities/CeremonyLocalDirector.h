#pragma once

#include "framework/core/LocalDirector.h"

#include <map>
#include <string>

namespace Murro
{
    // The director of the ceremony scene ("Ceremony"). Whoever switches to
    // the scene writes which ceremony to play, what to show in it and the
    // scene that follows into the hand-over fields first; they keep their
    // values until the scene has read them, which puts them back to their
    // start values.
    //
    // Until the activities bring the ceremonies, the scene is a placeholder
    // that names the ceremony it was asked to play and the scene after it.
    class CeremonyLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(CeremonyLocalDirector, "Murro.CeremonyLocalDirector")

        static constexpr const char* k_placeholderTitle = "CeremonyTitle";

        // The scene after the ceremony; empty: the ceremony scene unloads itself.
        static inline std::string s_sceneID;
        // Names the ceremony template "Templates/Ceremonies/{0}".
        static inline std::string s_ceremonyID;
        // Character and background templates by slot key.
        static inline std::map<std::string, std::string> s_entityPaths;

        static void ResetStatics();
        // Registers the placeholder scene under "Ceremony" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
