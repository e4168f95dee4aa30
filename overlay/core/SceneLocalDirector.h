#pragma once

#include "framework/core/LocalDirector.h"

namespace DazudodarUvevoro
{
    class ConnectedService;
    class LocalisationService;

    // The director of a scene that shows the player's texts. Its start waits
    // for the connection (or its failure), then, for a scene built from the
    // player's record, for that record's read, then for the texts, and runs
    // OnSceneStarted once, while the director lives.
    class SceneLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(SceneLocalDirector, "DazudodarUvevoro.SceneLocalDirector")

        void Dispose() override;

    protected:
        void StartInitialisedState() override;
        virtual void OnSceneStarted() = 0;
        // True where the scene is built from the player's record.
        virtual bool WaitsForProgress() const { return false; }

    private:
        void AfterConnection();
        void AfterProgress();
        void OnTextsLoaded();

        LocalisationService* m_texts = nullptr;
        bool m_sceneStarted = false;
    };
}
