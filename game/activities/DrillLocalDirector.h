#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class CameraController;
    class CameraView;
    class CategoryData;
    class DrillSceneController;
    class DrillSceneView;

    // The director of the drilling scene ("Drill"), which opens the drilling
    // site of the enclosure handed over in s_categoryID (the scene reads it
    // and leaves it). It registers the animals', people's and buildings'
    // factories and the scene's crowd and, once the connection is up and the
    // texts are loaded, builds the camera and the site's controller.
    //
    // The enclosure id may come from a message and the definitions are
    // downloaded: an empty id or one without a definition goes to the park
    // map; an enclosure that cannot drill, whose drilling table has no
    // species, without a wilderness, or whose teams draw nothing, goes back
    // to its enclosure; each with a log.
    class DrillLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(DrillLocalDirector, "Murro.DrillLocalDirector")

        // The enclosure whose drilling site the scene opens.
        static inline std::string s_categoryID;

        DrillLocalDirector();
        ~DrillLocalDirector() override;

        static void ResetStatics() { s_categoryID.clear(); }
        // Registers the scene "Drill" and its templates (once).
        static void RegisterScene();
        // Why the enclosure cannot open a drilling site; empty when it can.
        static std::string RefusalOf(const std::shared_ptr<CategoryData>& definition);

        void SetParts(DrillSceneView* view, CameraView* cameraView);
        DrillSceneController* GetSceneController() const { return m_sceneController.get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<DrillSceneView> m_view;
        Platform::Handle<CameraView> m_cameraView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<DrillSceneController> m_sceneController;
        bool m_started = false;
    };
}
