/*
 * Converts points between the world, the viewport and screen pixels for an orthographic camera,
 * and picks the main camera. The two viewport conversions hold the geometry and undo each other;
 * the screen conversions add just the scaling by the screen size. The object's transform and the
 * screen size are read at each call, so nothing needs refreshing when they change.
 */
#include "platform/engine/Camera.h"

#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <cmath>

namespace Platform
{
    namespace
    {
        // Positive angles turn counterclockwise: (1, 0) by 90 degrees gives (0, 1).
        Vector2 Rotate(Vector2 v, float degrees)
        {
            if (degrees == 0) return v;
            float r = degrees * Mathf::k_pi / 180.0f;
            float c = std::cos(r), s = std::sin(r);
            return {v.x * c - v.y * s, v.x * s + v.y * c};
        }
    }

    // Cameras are marked main from the start, so among several enabled ones left that way the
    // first found wins.
    Camera* Camera::Main()
    {
        Camera* first = nullptr;
        for (Camera* camera : SceneManager::FindObjectsOfType<Camera>())
        {
            if (!camera->IsEnabled()) continue;
            if (camera->m_main) return camera;
            if (!first) first = camera;
        }
        return first;
    }

    float Camera::Aspect() const
    {
        int h = Screen::Height();
        // A screen without height counts as square, which avoids a division by zero.
        return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
    }

    Vector3 Camera::WorldToViewportPoint(Vector3 world) const
    {
        const Transform& t = GetGameObject().GetTransform();
        Vector3 eye = t.Position();
        // The camera's own rotation is undone to get view axes. With size 5, aspect 2, no rotation
        // and the eye at the origin, (10, 5) becomes 10 / 20 + 0.5 = 1 and 5 / 10 + 0.5 = 1, the
        // top-right corner.
        Vector2 view = Rotate(Vector2(world.x - eye.x, world.y - eye.y), -t.Rotation());
        float halfHeight = m_orthographicSize;
        float halfWidth = halfHeight * Aspect();
        return {view.x / (2 * halfWidth) + 0.5f, view.y / (2 * halfHeight) + 0.5f, world.z - eye.z};
    }

    Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
    {
        const Transform& t = GetGameObject().GetTransform();
        Vector3 eye = t.Position();
        float halfHeight = m_orthographicSize;
        float halfWidth = halfHeight * Aspect();
        // Runs the steps of WorldToViewportPoint backwards: scale out from the centre, rotate,
        // then add the eye. A change to one must be mirrored in the other.
        Vector2 view{(viewport.x - 0.5f) * 2 * halfWidth, (viewport.y - 0.5f) * 2 * halfHeight};
        Vector2 world = Rotate(view, t.Rotation());
        return {world.x + eye.x, world.y + eye.y, eye.z + viewport.z};
    }

    Vector3 Camera::WorldToScreenPoint(Vector3 world) const
    {
        Vector3 v = WorldToViewportPoint(world);
        return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
    }

    Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
    {
        float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
        // A screen dimension of zero maps to viewport 0, the left or bottom edge, instead of
        // dividing by zero.
        return ViewportToWorldPoint({w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z});
    }

    Rect Camera::WorldView() const
    {
        Vector3 eye = GetGameObject().GetTransform().Position();
        float halfHeight = m_orthographicSize;
        float halfWidth = halfHeight * Aspect();
        return Rect(eye.x - halfWidth, eye.y - halfHeight, 2 * halfWidth, 2 * halfHeight);
    }
}
