/*
 * Gives the controller access to the camera, its holder and the collider, and fits the collider to
 * the screen at initialisation.
 */
#include "game/world/camera/CameraView.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace Murro
{
    // Null when no holder is set or its handle no longer resolves, so callers must check.
    Platform::Transform* CameraView::CameraHolder() const
    {
        Platform::GameObject* holder = m_cameraHolder.Get();
        return holder ? &holder->GetTransform() : nullptr;
    }

    void CameraView::SetCamera(Platform::Camera* camera) { m_camera = camera; }
    void CameraView::SetCameraHolder(Platform::GameObject* holder) { m_cameraHolder = holder; }
    void CameraView::SetCollider(Platform::BoxCollider2D* collider) { m_collider = collider; }

    void CameraView::InitialiseInternal()
    {
        Platform::Camera* camera = m_camera.Get();
        Platform::BoxCollider2D* collider = m_collider.Get();
        if (!m_changeColliderSize || !camera || !collider) return;
        // Size is half the height: size 5 at aspect 2 gives a 20 by 10 collider.
        const float size = camera->OrthographicSize();
        collider->SetSize({2 * size * camera->Aspect(), 2 * size});
    }
}
