#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "overlay/social/ShareLinkData.h"
#include "platform/engine/Object.h"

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
    class CeremonyController;
    class CeremonyView;

    // The director of the ceremony scene ("Ceremony"). Whoever switches to
    // the scene writes which ceremony to play, what to show in it and the
    // scene that follows into the hand-over fields first (CeremonyService
    // does); they keep their values until the scene's controller has copied
    // them, which puts them back to their start values. Once the connection
    // is up and the texts are loaded, it builds the ceremony's controller.
    class CeremonyLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(CeremonyLocalDirector, "Murro.CeremonyLocalDirector")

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

        CeremonyLocalDirector();
        ~CeremonyLocalDirector() override;

        static void ResetStatics();
        // Registers the ceremony templates and the scene "Ceremony" (once).
        static void RegisterScene();

        void SetView(CeremonyView* view);
        CeremonyController* GetController() const { return m_controller.get(); }

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<CeremonyView> m_view;
        std::shared_ptr<CeremonyController> m_controller;
    };
}
