/*
 * Brings the park map to life from parts that the scene's builder hands over. SetParts stores
 * handles to the view, the camera and the banners; registering the local services then creates the
 * factories, the banner service and the crowd, which already needs the view. Once the scene
 * starts, the live banners go to their service and the controllers are built, the camera's before
 * the map's. Disposal ends the map's controller before the camera's.
 */
#include "game/world/MainLocalDirector.h"

#include "game/meta/RequestsController.h"
#include "game/meta/RequestsView.h"
#include "framework/core/ControllerService.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/model/BannerService.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainSceneView.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/VehicleFactory.h"
#include "game/world/ui/BannerView.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    MainLocalDirector::MainLocalDirector() = default;
    MainLocalDirector::~MainLocalDirector() = default;

    void MainLocalDirector::SetParts(MainSceneView* view, CameraView* cameraView, const std::vector<BannerView*>& banners)
    {
        m_view = view;
        m_cameraView = cameraView;
        // Clearing first makes a second call replace the banners instead of adding to them.
        m_banners.clear();
        for (BannerView* banner : banners) m_banners.emplace_back(banner);
    }

    void MainLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<VehicleFactory>();
        m_factorySupplier->RegisterFactory<BuildingFactory>();
        m_factorySupplier->RegisterFactory<CategoryFactory>();
        m_factorySupplier->RegisterFactory<CharacterFactory>();
        m_bannerService = m_serviceSupplier->RegisterService<BannerService>();
        auto* visitors = m_serviceSupplier->RegisterService<VisitorService>();
        // The view has to be set before the services are registered. Without it the crowd is never
        // given its environment and holder, and nothing later in this class makes up for that.
        if (MainSceneView* view = m_view.Get()) visitors->Initialise(view->GetEnvironmentView(), view->VisitorsHolder());
        visitors->EnableBubbles();
    }

    void MainLocalDirector::StartInitialisedState()
    {
        // Only the log text depends on s_playIntro; the base class's start runs either way.
        Platform::Log::Info(std::string("Park map scene ready") + (s_playIntro ? "" : ", under the cover until the start-up lifts it"));
        SceneLocalDirector::StartInitialisedState();
    }

    void MainLocalDirector::OnSceneStarted()
    {
        // Keeps a repeated start from registering the banners again and replacing the running
        // controllers.
        if (m_started) return;
        m_started = true;
        if (m_bannerService)
        {
            // The service takes plain pointers, so the handles are resolved at this moment and
            // banners destroyed since SetParts are left out.
            std::vector<BannerView*> banners;
            for (const auto& banner : m_banners)
                if (BannerView* live = banner.Get()) banners.push_back(live);
            m_bannerService->RegisterBanners(banners);
        }
        if (RequestsView* requests = m_requestsView.Get()) m_requestsController = CoreFramework::Controller::Create<RequestsController>(this, requests);
        // Built before the map's controller, which receives it; it stays null if the camera view
        // is gone.
        if (CameraView* camera = m_cameraView.Get()) m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        if (MainSceneView* view = m_view.Get())
            m_mainSceneController = CoreFramework::Controller::Create<MainSceneController>(this, view, m_cameraController);
    }

    void MainLocalDirector::OnDirectorDispose()
    {
        if (m_requestsController) m_requestsController->Dispose();
        m_requestsController.reset();
        // The map's controller was given the camera's, so it is disposed first, and both objects
        // are kept until both calls are done.
        if (m_mainSceneController) m_mainSceneController->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_mainSceneController.reset();
        m_cameraController.reset();
    }
}
