#pragma once

#include "framework/core/LocalDirector.h"

#include "overlay/social/ShareLinkData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class Sprite;
}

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
        // The music to cross-fade to; empty: the music fades out.
        static inline std::string s_musicID;
        static inline float s_musicPitch = 1.0f;
        // Names the ceremony template "Prefabs/Ceremonies/{0}".
        static inline std::string s_ceremonyID;
        // Localised title and body.
        static inline std::string s_nameText;
        static inline std::string s_bodyText;
        // A conservation status code whose badge the ceremony shows; empty shows none.
        static inline std::string s_conservationStatus;
        // The title plays the mythical wave.
        static inline bool s_mythical = false;
        // The share button's content; none hides the button.
        static inline std::optional<DazudodarUvevoro::ShareLinkData> s_shareData;
        // Pictures by slot key.
        static inline std::map<std::string, std::shared_ptr<Platform::Sprite>> s_spritePaths;
        // Character and background templates by slot key.
        static inline std::map<std::string, std::string> s_entityPaths;
        // Sound-effect ids by sound key.
        static inline std::map<std::string, std::string> s_soundPaths;

        static void ResetStatics();
        // Registers the placeholder scene under "Ceremony" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();

    protected:
        void StartInitialisedState() override;
    };
}
