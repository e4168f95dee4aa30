#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // A panel that keeps to the device's safe area (clear of notches and
    // rounded corners) by its anchors. It applies the safe area once when it
    // wakes, and again on Refresh.
    class SafeAreaView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SafeAreaView, "CoreFramework.SafeAreaView")

        // Applies the device's current safe area.
        void Refresh();
        // Anchors the panel to the area, given in screen pixels; an area
        // equal to the last one applied changes nothing, so a device whose
        // safe area is the whole screen keeps the template's anchors.
        void ApplySafeArea(const Platform::Rect& area);

        const Platform::Rect& LastSafeArea() const { return m_lastSafeArea; }

        // What the template sets: the panel (its own rectangle by default).
        void SetRectTransform(Platform::UI::RectTransform* rectTransform) { m_rectTransform = rectTransform; }

    protected:
        void Awake() override;

    private:
        Platform::Handle<Platform::UI::RectTransform> m_rectTransform;
        Platform::Rect m_lastSafeArea;
    };
}
