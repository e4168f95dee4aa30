#pragma once

#include "game/meta/RequestsView.h"
#include "game/world/FocusType.h"
#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class RequestsController;
    class CameraController;
    class CameraView;
    class EnclosureSceneController;
    class EnclosureSceneView;

    // The director of the enclosure scene ("Enclosure"). Whoever switches
    // to the scene writes what it is to show into the hand-over fields
    // first; the scene resets the arrival fields once its controller is
    // built, never the enclosure id. It registers the animals', people's and
    // buildings' factories and the scene's crowd and, once the connection is up, the
    // progress record read and the texts loaded, builds the camera and the
    // scene's controller.
    //
    // The enclosure id may come from an administrative message: an empty
    // one, or one without a definition or an environment, is logged and the
    // park map shown instead.
    class EnclosureLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(EnclosureLocalDirector, "Murro.EnclosureLocalDirector")

        // The enclosure to show.
        static inline std::string s_categoryID;
        // The species id of a new arrival, a baby when s_newBaby is set.
        static inline std::string s_newAnimalID;
        static inline bool s_newBaby = false;
        static inline FocusType s_focus = FocusType::Animals;

        EnclosureLocalDirector();
        ~EnclosureLocalDirector() override;

        // The arrival fields back to none, as the scene does once it has started.
        static void ResetArrival();
        // Every field back to its start value (tests start a new run).
        static void ResetStatics();

        // Registers the scene "Enclosure" and its templates.
        static void RegisterScene();

        void SetParts(EnclosureSceneView* view, CameraView* cameraView);
        EnclosureSceneView* GetSceneView() const;
        EnclosureSceneController* GetSceneController() const { return m_sceneController.get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

        // The request bubbles, followed from the scene's start.
        void SetRequestsView(RequestsView* view) { m_requestsView = view; }
        RequestsController* GetRequestsController() const { return m_requestsController.get(); }

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;
        bool WaitsForProgress() const override { return true; }

    private:
        void OnSceneStarted() override;

        Platform::Handle<EnclosureSceneView> m_view;
        Platform::Handle<CameraView> m_cameraView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<EnclosureSceneController> m_sceneController;
        Platform::Handle<RequestsView> m_requestsView;
        std::shared_ptr<RequestsController> m_requestsController;
        bool m_started = false;
    };
}
