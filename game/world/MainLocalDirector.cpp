#include "game/world/MainLocalDirector.h"

#include "framework/core/ServiceSupplier.h"
#include "game/model/BannerService.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainSceneView.h"
#include "platform/core/Log.h"

namespace Murro
{
    MainLocalDirector::MainLocalDirector() = default;
    MainLocalDirector::~MainLocalDirector() = default;

    void MainLocalDirector::SetMainSceneView(MainSceneView* view)
    {
        m_mainSceneView = view;
        m_mainSceneController = std::make_unique<MainSceneController>(view);
    }

    void MainLocalDirector::OnRegisteringLocalServices() { m_serviceSupplier->RegisterService<BannerService>(); }

    void MainLocalDirector::StartInitialisedState()
    {
        Platform::Log::Info(std::string("Park map scene ready") + (s_playIntro ? "" : ", under the cover until the start-up lifts it"));
        if (!s_playIntro) return;
        if (MainSceneView* view = m_mainSceneView.Get()) view->ShowCover(false);
        OnUncovered();
    }

    void MainLocalDirector::OnUncovered()
    {
        if (!m_mainSceneController) return;
        m_mainSceneController->PlayIntro();
        m_mainSceneController->ListenForRewards();
        m_mainSceneController->StartWelcome();
    }

    void MainLocalDirector::OnDirectorDispose() { m_mainSceneController.reset(); }
}
