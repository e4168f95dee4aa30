#include "game/world/MainSceneView.h"

#include "framework/util/SceneObjectExtension.h"
#include "game/meta/ui/TopPanelView.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void MainSceneView::ShowCover(bool show) { CoreFramework::SceneObjectExtension::SafeSetActive(m_cover.Get(), show); }

    bool MainSceneView::IsCoverShown() const
    {
        Platform::GameObject* cover = m_cover.Get();
        return cover && cover->IsActiveSelf();
    }

    void MainSceneView::SetCover(Platform::GameObject* cover) { m_cover = cover; }

    void MainSceneView::SetCamera(Platform::Transform* camera) { m_camera = camera ? &camera->Owner() : nullptr; }

    void MainSceneView::SetTopPanel(TopPanelView* panel) { m_topPanel = panel; }

    TopPanelView* MainSceneView::TopPanel() const { return m_topPanel.Get(); }

    Platform::Transform* MainSceneView::CameraTransform() const
    {
        Platform::GameObject* camera = m_camera.Get();
        return camera ? &camera->GetTransform() : nullptr;
    }
}
