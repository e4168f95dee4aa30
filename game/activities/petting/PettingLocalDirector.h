#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class CameraController;
    class CameraView;
    class PettingSceneController;
    class PettingSceneView;

    // The director of the petting zoo ("Petting"). It registers the
    // animals', enclosure cards' and people's factories and the scene's
    // crowd and, once connected and the texts loaded, builds the camera and
    // the scene's controller, then clears the arrival hand-over.
    class PettingLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(PettingLocalDirector, "Murro.PettingLocalDirector")

        // The petting animal just won: the scene plays its arrival. Written
        // by the scene itself before it reloads.
        static inline std::string s_newAnimalID;
        static void ResetStatics() { s_newAnimalID.clear(); }

        PettingLocalDirector();
        ~PettingLocalDirector() override;

        // Registers the scene "Petting" and its templates.
        static void RegisterScene();

        void SetParts(PettingSceneView* view, CameraView* cameraView);
        PettingSceneView* GetSceneView() const { return m_view.Get(); }
        PettingSceneController* GetSceneController() const { return m_sceneController.get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<PettingSceneView> m_view;
        Platform::Handle<CameraView> m_cameraView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<PettingSceneController> m_sceneController;
        bool m_started = false;
    };
}
