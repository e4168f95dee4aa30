#pragma once

#include "framework/core/GlobalDirector.h"

namespace CoreFramework
{
    class MetadataService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class LocalisationService;

    // The framework's global director: it owns every framework and online
    // service for the whole run. Its registration order is also the order in
    // which the services are initialised, updated, paused and unregistered
    // (in reverse), so the list below binds.
    //
    // A game derives its own director from this one, registers its own
    // services first and then runs this step: a game service that reports an
    // overlay class as its base type keeps its earlier place, and the
    // overlay's registration of that class returns the game's instance.
    class OverlayGlobalDirector : public CoreFramework::GlobalDirector
    {
    public:
        PLATFORM_TYPE(OverlayGlobalDirector, "DazudodarUvevoro.OverlayGlobalDirector")

        // Runs on every post of the restart message (after an account reset).
        // The overlay goes back to the start-up scene; a game that cannot
        // bring its flow back that way overrides it.
        virtual void OnGameRestart();

    protected:
        void OnStartAddServicesState() override;

        CoreFramework::SceneService* m_sceneService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        CoreFramework::MetadataService* m_metadataService = nullptr;
    };
}
