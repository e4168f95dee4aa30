#pragma once

#include "platform/engine/Tween.h"
#include "platform/ui/ScrollView.h"

namespace Platform::UI
{
    // A scroll view that comes to rest on one of its content's children: a
    // drag that ends glides to the nearest child, and code snaps to a child
    // by index (among the active children) or by object. Along its scroll
    // axis (horizontal when it allows both) the snapped child's leading edge
    // (left, or top) meets the viewport's, as far as the content reaches.
    // Content that fits its viewport moves nothing and a snap completes at once.
    class ScrollSnap : public ScrollView
    {
    public:
        PLATFORM_TYPE(ScrollSnap, "Platform.UI.ScrollSnap")

        static constexpr float k_snapTime = 0.25f;

        // Calls back once the snap has ended (at once when nothing moves);
        // not when the child is not found or a later snap replaces this one.
        void SnapTo(int index, Action done = {});
        void SnapTo(RectTransform* child, Action done = {});
        // The index of the active child nearest to rest at now.
        int NearestIndex();
        bool IsSnapping() const { return m_snap.IsActive(); }

        void OnBeginDrag(PointerEventData& eventData) override;
        void OnEndDrag(PointerEventData& eventData) override;

    protected:
        void OnDisable() override;

    private:
        int Axis() const { return Horizontal() ? 0 : 1; }
        // The normalised position along the axis at which the child rests; false when the content fits.
        bool RestingPosition(RectTransform& child, float& position);

        Tween m_snap;
    };
}
