#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace Murro
{
    // Keeps a rectangle of a screen layer wholly on the screen. After each
    // frame's updates it puts the rectangle back on its own place in its
    // parent, then moves it just inside the screen's edges (less a margin)
    // where that place would leave part of it off screen, as a floating
    // panel over a building near the screen's edge would. A rectangle larger
    // than the screen keeps its top left corner on screen. A top inset (a
    // share of the screen's height) keeps it below the scene's own controls
    // along the top edge as well. Added after
    // whatever moves the parent (a TransformFollower) on the same object, so
    // that it runs after it.
    class KeepOnScreen : public Platform::Component
    {
    public:
        PLATFORM_TYPE(KeepOnScreen, "Murro.KeepOnScreen")

        static constexpr float k_margin = 12;

        // The kept rectangle, with its anchored position now as its own place.
        void SetTarget(Platform::UI::RectTransform* target);
        void SetTopInset(float shareOfHeight) { m_topInset = shareOfHeight; }
        // Moves the rectangle at once (what each frame's end does).
        void Keep();

    protected:
        void LateUpdate() override { Keep(); }

    private:
        Platform::Handle<Platform::UI::RectTransform> m_target;
        Platform::Vector2 m_home;
        float m_topInset = 0;
    };
}
