#include "game/world/MainSceneController.h"

#include "framework/util/TweenUtils.h"
#include "game/world/MainSceneView.h"
#include "platform/core/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/TweenShortcuts.h"

namespace Murro
{
    MainSceneController::MainSceneController(MainSceneView* view) : m_view(view) {}

    MainSceneController::~MainSceneController() { CoreFramework::TweenUtils::Stop(m_introTween, false); }

    void MainSceneController::PlayIntro()
    {
        ++m_playedIntros;
        Platform::Log::Info("Park map: panning to the entrance");
        MainSceneView* view = m_view.Get();
        Platform::Transform* camera = view ? view->CameraTransform() : nullptr;
        if (!camera) return;
        CoreFramework::TweenUtils::Stop(m_introTween, false);
        m_introTween = Platform::TweenShortcuts::Move(*camera, view->EntrancePosition(), k_introDuration).SetEase(Platform::Ease::InOutSine);
    }
}
