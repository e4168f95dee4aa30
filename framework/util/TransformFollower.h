#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class Camera;
    class Transform;
}

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // Keeps a UI element of a screen-space layer on the screen position of a
    // world object, as the camera sees it, after every frame's updates.
    class TransformFollower : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TransformFollower, "CoreFramework.TransformFollower")

        // Follows the object from now on and moves onto it at once.
        void SetFollowing(Platform::Transform* following);
        // What the template sets: the moved element (its own by default) and
        // the camera (the main camera by default).
        void SetRectTransform(Platform::UI::RectTransform* rectTransform);
        void SetCamera(Platform::Camera* camera);

    protected:
        void Awake() override;
        void LateUpdate() override;

    private:
        void Follow();

        Platform::Handle<Platform::UI::RectTransform> m_rectTransform;
        Platform::Handle<Platform::Camera> m_camera;
        // The followed transform lives with its object.
        Platform::Handle<Platform::GameObject> m_following;
    };
}
