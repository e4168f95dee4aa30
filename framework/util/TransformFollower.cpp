/*
 * Projects a followed object's world position through a camera and places a UI element there, both
 * when the target is set and on each late update.
 */
#include "framework/util/TransformFollower.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    void TransformFollower::Awake()
    {
        // Only empty handles are filled, so values set before waking are kept.
        if (!m_rectTransform) m_rectTransform = GetComponent<Platform::UI::RectTransform>();
        if (!m_camera) m_camera = Platform::Camera::Main();
    }

    void TransformFollower::SetRectTransform(Platform::UI::RectTransform* rectTransform) { m_rectTransform = rectTransform; }

    void TransformFollower::SetCamera(Platform::Camera* camera) { m_camera = camera; }

    void TransformFollower::SetFollowing(Platform::Transform* following)
    {
        // A null target clears the handle, and the element then stays where it was.
        m_following = following ? &following->Owner() : nullptr;
        Follow();
    }

    void TransformFollower::LateUpdate() { Follow(); }

    void TransformFollower::Follow()
    {
        Platform::GameObject* following = m_following.Get();
        if (!following) return;
        Platform::Camera* camera = m_camera.Get();
        // A camera made after this component woke is found now.
        if (!camera) camera = Platform::Camera::Main();
        if (!camera) return;
        Platform::Vector3 screen = camera->WorldToScreenPoint(following->GetTransform().Position());
        if (Platform::UI::RectTransform* rect = m_rectTransform.Get()) rect->GetGameObject().GetTransform().SetPosition(screen);
        else GetGameObject().GetTransform().SetPosition(screen);
    }
}
