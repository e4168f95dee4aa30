#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

#include <array>

namespace Platform::UI
{
    // The rectangle of a UI element, placed relative to its parent's rectangle.
    //
    // The anchors are two points of the parent's rectangle, in fractions of
    // its size ((0, 0) its bottom-left corner, (1, 1) its top-right one); the
    // element's size is the anchors' distance plus the size delta, and its
    // pivot (a fraction of its own rectangle, at its transform's origin) sits
    // at the anchored position from the anchors' reference point. The
    // parent's rectangle is the parent's RectTransform, or the whole layer
    // when the parent is the root of a UI layer.
    //
    // The element's transform follows these values. Moving the transform
    // directly (a tween of its position, a follower setting its world
    // position) is taken back into the anchored position at the next layout,
    // so both ways of placing an element agree.
    //
    // In a screen-space UI layer, world units are screen pixels with the
    // origin at the bottom-left corner of the screen.
    class RectTransform : public Component
    {
    public:
        PLATFORM_TYPE(RectTransform, "Platform.UI.RectTransform")

        RectTransform() { AddTraits(Traits::k_rectTransform); }

        Vector2 AnchorMin() const { return m_anchorMin; }
        Vector2 AnchorMax() const { return m_anchorMax; }
        Vector2 AnchoredPosition();
        Vector2 SizeDelta() const { return m_sizeDelta; }
        Vector2 Pivot() const { return m_pivot; }
        void SetAnchorMin(Vector2 anchor);
        void SetAnchorMax(Vector2 anchor);
        void SetAnchors(Vector2 min, Vector2 max);
        void SetAnchoredPosition(Vector2 position);
        void SetSizeDelta(Vector2 size);
        void SetPivot(Vector2 pivot);
        // Anchors, size delta and anchored position at once, brought in line
        // once: what the three setters in that order do.
        void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);
        // Anchors on the parent's corners with no margin: the element fills its parent.
        void Stretch();
        // Sets the real size along both axes, whatever the anchors.
        void SetSize(Vector2 size);
        void SetSizeWithCurrentAnchors(int axis, float size);

        // The real size (the anchors' span plus the size delta).
        Vector2 Size() const;
        // The rectangle in the element's own space (around its pivot).
        Rect LocalRect() const;
        // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
        std::array<Vector3, 4> WorldCorners();
        // The smallest world rectangle around the corners.
        Rect WorldBounds();

        // Brings the transform and the values in line, from the layer down to
        // this element (the engine does this for every layer after the late
        // updates; queries and setters do it on their own).
        void Sync();
        void SyncChain();
        // This element only, its ancestors taken as they are.
        void SyncSelf();
        // The engine's walk, which knows the parent's size and pivot.
        void SyncSelf(Vector2 parentSize, Vector2 parentPivot);
        // The size and corners as the last sync found them, without looking
        // at the ancestors again (drawing and hit tests right after a layout).
        Vector2 LaidOutSize() const { return m_laidOutSize; }
        std::array<Vector3, 4> LaidOutWorldCorners() const;

        // The parent's rectangle size, or zero without one.
        Vector2 ParentSize() const;

    private:
        Vector2 AnchorReference(Vector2 parentSize, Vector2 parentPivot) const;
        Vector2 ParentPivot() const;
        void Apply(Vector2 parentSize, Vector2 parentPivot);
        void Apply() { Apply(ParentSize(), ParentPivot()); }
        std::array<Vector3, 4> CornersOf(Rect local) const;

        Vector2 m_anchorMin{0.5f, 0.5f};
        Vector2 m_anchorMax{0.5f, 0.5f};
        Vector2 m_anchoredPosition;
        Vector2 m_sizeDelta{100, 100};
        Vector2 m_pivot{0.5f, 0.5f};
        // What the last sync wrote into the transform, to tell a move made by
        // someone else.
        Vector2 m_written;
        Vector2 m_writtenReference;
        bool m_synced = false;
        Vector2 m_laidOutSize;
    };
}
