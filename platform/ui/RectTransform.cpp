/*
 * Computes a UI element's rectangle from its anchors, size delta and pivot, and keeps its
 * transform in step with them. Size queries climb the parents recursively up to the layer root,
 * while a sync walks down from that root and hands each element its parent's size and pivot. Each
 * sync compares the transform with the position last written, takes an outside move into the
 * anchored position, then writes the transform again. Setters sync before changing a value and
 * apply afterwards, so such a move is not lost.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace Platform::UI
{
    // A parent that is neither a layer root nor carries a RectTransform gives zero, so the anchors
    // then add nothing and an element's size is its size delta alone.
    Vector2 RectTransform::ParentSize() const
    {
        GameObject* parent = GetGameObject().GetParent();
        if (!parent) return {};
        if (Canvas::IsLayerRoot(*parent)) return Canvas::LayerSize(*parent);
        if (auto* rect = Traits::Find<RectTransform>(*parent, Traits::k_rectTransform)) return rect->Size();
        return {};
    }

    // With a parent 400 wide, anchors at 0.25 and 0.75 and a size delta of -20, the width is 400 *
    // 0.5 - 20 = 180.
    Vector2 RectTransform::Size() const
    {
        if (Canvas::IsLayerRoot(GetGameObject())) return Canvas::LayerSize(GetGameObject());
        Vector2 parent = ParentSize();
        return {parent.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x, parent.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    }

    // The pivot is the origin, so a 100 by 40 element with pivot (0.5, 0) spans -50 to 50 across
    // and 0 to 40 up. A layer root is measured around its centre, whatever its own pivot.
    Rect RectTransform::LocalRect() const
    {
        Vector2 size = Size();
        Vector2 pivot = Canvas::IsLayerRoot(GetGameObject()) ? Vector2(0.5f, 0.5f) : m_pivot;
        return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    }

    Vector2 RectTransform::ParentPivot() const
    {
        GameObject* parent = GetGameObject().GetParent();
        if (parent && !Canvas::IsLayerRoot(*parent))
            if (auto* rect = Traits::Find<RectTransform>(*parent, Traits::k_rectTransform)) return rect->Pivot();
        return {0.5f, 0.5f};
    }

    // The element's pivot picks the point between the two anchors. For a parent 200 wide with
    // pivot 0.5, anchors 0 and 1 and an own pivot of 0.25, the result is -100 + 200 * 0.25 = -50
    // in the parent's space.
    Vector2 RectTransform::AnchorReference(Vector2 size, Vector2 parentPivot) const
    {
        Vector2 parentMin{-parentPivot.x * size.x, -parentPivot.y * size.y};
        Vector2 anchor{m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x,
                       m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y};
        return {parentMin.x + size.x * anchor.x, parentMin.y + size.y * anchor.y};
    }

    void RectTransform::SyncSelf()
    {
        GameObject& object = GetGameObject();
        if (Canvas::IsLayerRoot(object))
        {
            Canvas::PlaceLayerRoot(object);
            m_laidOutSize = Canvas::LayerSize(object);
            return;
        }
        SyncSelf(ParentSize(), ParentPivot());
    }

    void RectTransform::SyncSelf(Vector2 parentSize, Vector2 parentPivot)
    {
        Vector3 local = GetGameObject().GetTransform().LocalPosition();
        // Before the first sync nothing has been written yet, so the transform's current position
        // is adopted as the starting placement. Only x and y count; a change of z is not a move.
        if (!m_synced || local.x != m_written.x || local.y != m_written.y)
        {
            // The move was made against the old reference, which must be used even if the parent
            // has since been resized. If the reference went from 100 to 150 and the element was
            // moved to 95, the anchored position becomes -5 and the element lands at 145; the new
            // reference would give -55 and leave it at 95.
            Vector2 reference = m_synced ? m_writtenReference : AnchorReference(parentSize, parentPivot);
            m_anchoredPosition = Vector2(local.x, local.y) - reference;
        }
        Apply(parentSize, parentPivot);
    }

    void RectTransform::Apply(Vector2 parentSize, Vector2 parentPivot)
    {
        Transform& transform = GetGameObject().GetTransform();
        Vector2 reference = AnchorReference(parentSize, parentPivot);
        Vector3 local = transform.LocalPosition();
        Vector2 position = reference + m_anchoredPosition;
        // Depth is left to whoever set it.
        transform.SetLocalPosition({position.x, position.y, local.z});
        m_written = position;
        m_writtenReference = reference;
        m_synced = true;
        // Worked out from the size handed in, because Size() would climb the ancestors again.
        m_laidOutSize = {parentSize.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                         parentSize.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    }

    void RectTransform::SyncChain()
    {
        // From the layer root (or, outside a layer, the topmost ancestor)
        // down to this element, each handed its parent's size and pivot as
        // the walk found them, as the engine's walk does: asking each
        // element for its parent's size would climb the chain again.
        GameObject* root = Canvas::LayerRootOf(GetGameObject());
        std::vector<GameObject*> chain;
        for (GameObject* object = &GetGameObject(); object; object = object->GetParent())
        {
            chain.push_back(object);
            if (object == root) break;
        }
        Vector2 parentSize, parentPivot{0.5f, 0.5f};
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        {
            if (*it == root)
            {
                Canvas::PlaceLayerRoot(*root);
                parentSize = Canvas::LayerSize(*root);
                parentPivot = {0.5f, 0.5f};
            }
            else if (auto* rect = Traits::Find<RectTransform>(**it, Traits::k_rectTransform))
            {
                rect->SyncSelf(parentSize, parentPivot);
                parentSize = rect->LaidOutSize();
                parentPivot = rect->Pivot();
            }
            else
            {
                // A plain object between elements has no rectangle, so what lies below it is
                // placed around its origin, as ParentSize and ParentPivot would report.
                parentSize = {};
                parentPivot = {0.5f, 0.5f};
            }
        }
    }

    void RectTransform::Sync() { SyncChain(); }

    Vector2 RectTransform::AnchoredPosition()
    {
        Sync();
        return m_anchoredPosition;
    }

    void RectTransform::SetAnchorMin(Vector2 anchor)
    {
        // Must come before the anchor changes: Apply overwrites the transform, and a move made
        // directly on it would be dropped. The anchored position keeps its value, so the element
        // shifts along with its reference point.
        Sync();
        m_anchorMin = anchor;
        Apply();
    }

    void RectTransform::SetAnchorMax(Vector2 anchor)
    {
        Sync();
        m_anchorMax = anchor;
        Apply();
    }

    void RectTransform::SetAnchors(Vector2 min, Vector2 max)
    {
        Sync();
        m_anchorMin = min;
        m_anchorMax = max;
        Apply();
    }

    void RectTransform::SetAnchoredPosition(Vector2 position)
    {
        Sync();
        m_anchoredPosition = position;
        Apply();
    }

    void RectTransform::SetSizeDelta(Vector2 size)
    {
        Sync();
        m_sizeDelta = size;
        Apply();
    }

    void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition)
    {
        Sync();
        m_anchorMin = anchorMin;
        m_anchorMax = anchorMax;
        m_sizeDelta = sizeDelta;
        m_anchoredPosition = anchoredPosition;
        Apply();
    }

    void RectTransform::SetPivot(Vector2 pivot)
    {
        Sync();
        m_pivot = pivot;
        Apply();
    }

    void RectTransform::Stretch()
    {
        Sync();
        m_anchorMin = {0, 0};
        m_anchorMax = {1, 1};
        m_sizeDelta = {0, 0};
        m_anchoredPosition = {0, 0};
        Apply();
    }

    void RectTransform::SetSize(Vector2 size)
    {
        Vector2 parent = ParentSize();
        SetSizeDelta({size.x - parent.x * (m_anchorMax.x - m_anchorMin.x), size.y - parent.y * (m_anchorMax.y - m_anchorMin.y)});
    }

    // Axis 0 is the width, any other value the height. For a width of 300 under a parent 400 wide
    // with anchors 0 and 1, the delta becomes 300 - 400 = -100. A later resize of the parent
    // changes the width again.
    void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
    {
        Vector2 parent = ParentSize();
        Vector2 delta = m_sizeDelta;
        if (axis == 0) delta.x = size - parent.x * (m_anchorMax.x - m_anchorMin.x);
        else delta.y = size - parent.y * (m_anchorMax.y - m_anchorMin.y);
        SetSizeDelta(delta);
    }

    std::array<Vector3, 4> RectTransform::WorldCorners()
    {
        SyncChain();
        return CornersOf(LocalRect());
    }

    std::array<Vector3, 4> RectTransform::LaidOutWorldCorners() const
    {
        Vector2 size = m_laidOutSize;
        Vector2 pivot = m_pivot;
        return CornersOf(Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y));
    }

    std::array<Vector3, 4> RectTransform::CornersOf(Rect r) const
    {
        const Transform& transform = GetGameObject().GetTransform();
        return {transform.TransformPoint({r.XMin(), r.YMin(), 0}), transform.TransformPoint({r.XMin(), r.YMax(), 0}),
                transform.TransformPoint({r.XMax(), r.YMax(), 0}), transform.TransformPoint({r.XMax(), r.YMin(), 0})};
    }

    // The corners may be rotated, so each one is compared; a square of side 100 turned by 45
    // degrees gives bounds about 141 wide.
    Rect RectTransform::WorldBounds()
    {
        auto corners = WorldCorners();
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vector3& c : corners)
        {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
}
