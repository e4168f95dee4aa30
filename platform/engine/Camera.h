#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace Platform
{
    // A 2D orthographic camera looking along +z from its object's position,
    // rotated with its object about the view axis. It sees OrthographicSize
    // world units from its centre to the top edge of the screen, and as far
    // to the sides as the screen's shape allows. Screen points are pixels
    // from the bottom-left corner; their z is the distance along the view
    // axis from the camera.
    class Camera : public Component
    {
    public:
        PLATFORM_TYPE(Camera, "Platform.Camera")

        // The active camera marked main, else the first active camera, or null.
        static Camera* Main();

        bool IsMain() const { return m_main; }
        void SetMain(bool main) { m_main = main; }
        float OrthographicSize() const { return m_orthographicSize; }
        void SetOrthographicSize(float size) { m_orthographicSize = size > 1e-4f ? size : 1e-4f; }
        Color BackgroundColor() const { return m_background; }
        void SetBackgroundColor(Color colour) { m_background = colour; }
        // Cameras draw in increasing depth.
        int Depth() const { return m_depth; }
        void SetDepth(int depth) { m_depth = depth; }

        // Width over height of the screen.
        float Aspect() const;
        Vector3 WorldToScreenPoint(Vector3 world) const;
        Vector3 ScreenToWorldPoint(Vector3 screen) const;
        // Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right.
        Vector3 WorldToViewportPoint(Vector3 world) const;
        Vector3 ViewportToWorldPoint(Vector3 viewport) const;
        // The world rectangle the camera sees (axis-aligned; without rotation exact).
        Rect WorldView() const;

    private:
        bool m_main = true;
        float m_orthographicSize = 5;
        Color m_background{0.19f, 0.3f, 0.47f, 1};
        int m_depth = 0;
    };
}
