#pragma once

#include "game/meta/RequestsView.h"
#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <vector>

namespace Murro
{
    class RequestsController;
    class BannerService;
    class BannerView;
    class CameraController;
    class CameraView;
    class MainSceneController;
    class MainSceneView;

    // The director of the park map ("MainMenu"). It registers the people's
    // and the animals' factories, the map's banner poles (BannerService) and
    // its crowd (VisitorService); once the connection is up, the progress
    // record read (or its read failed) and the texts loaded, it builds the
    // camera and the map's controller.
    class MainLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(MainLocalDirector, "Murro.MainLocalDirector")

        // True: the park map pans to its entrance by itself when it starts.
        // The start-up sets it false and plays the pan itself once its
        // curtain has lifted, then sets it true again.
        static inline bool s_playIntro = true;

        MainLocalDirector();
        ~MainLocalDirector() override;

        // The scene's parts, set when the scene is built.
        void SetParts(MainSceneView* view, CameraView* cameraView, const std::vector<BannerView*>& banners);
        MainSceneView* GetMainSceneView() const { return m_view.Get(); }
        CameraView* GetCameraView() const { return m_cameraView.Get(); }
        MainSceneController* GetMainSceneController() const { return m_mainSceneController.get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

        // The request bubbles, followed from the scene's start.
        void SetRequestsView(RequestsView* view) { m_requestsView = view; }
        RequestsController* GetRequestsController() const { return m_requestsController.get(); }

    protected:
        void OnRegisteringLocalServices() override;
        void StartInitialisedState() override;
        void OnDirectorDispose() override;
        bool WaitsForProgress() const override { return true; }

    private:
        void OnSceneStarted() override;

        Platform::Handle<MainSceneView> m_view;
        Platform::Handle<CameraView> m_cameraView;
        std::vector<Platform::Handle<BannerView>> m_banners;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<MainSceneController> m_mainSceneController;
        BannerService* m_bannerService = nullptr;
        Platform::Handle<RequestsView> m_requestsView;
        std::shared_ptr<RequestsController> m_requestsController;
        bool m_started = false;
    };
}
