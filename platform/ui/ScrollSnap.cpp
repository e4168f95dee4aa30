/*
 * Measures where the content's children come to rest as normalised scroll positions and tweens the
 * view to one of them. RestingPosition serves both sides: SnapTo uses its answer as the tween's
 * target, and NearestIndex compares its answers with the current position. A drag first kills the
 * running tween, then moves the content through the base class, and its end picks the nearest
 * child and starts a new tween. Indices count active children only, so they shift when a child is
 * switched on or off.
 */
#include "platform/ui/ScrollSnap.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform::UI
{
    namespace
    {
        struct Span
        {
            // Starts inside out, so that the first corner measured replaces both ends.
            float min = std::numeric_limits<float>::max();
            float max = std::numeric_limits<float>::lowest();
            float Size() const { return max - min; }
        };

        // The rectangle's extent along the axis in the viewport's space.
        Span SpanIn(RectTransform& rect, const Transform& space, int axis)
        {
            Span span;
            for (const Vector3& corner : rect.WorldCorners())
            {
                const Vector3 p = space.InverseTransformPoint(corner);
                const float v = axis == 0 ? p.x : p.y;
                span.min = std::min(span.min, v);
                span.max = std::max(span.max, v);
            }
            return span;
        }

        std::vector<RectTransform*> ActiveChildren(RectTransform* content)
        {
            std::vector<RectTransform*> children;
            if (!content) return children;
            for (const auto& child : content->GetGameObject().Children())
                if (child->IsActiveSelf())
                    if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
            return children;
        }
    }

    bool ScrollSnap::RestingPosition(RectTransform& child, float& position)
    {
        RectTransform* viewport = Viewport();
        RectTransform* content = Content();
        if (!viewport || !content) return false;
        viewport->SyncChain();
        const int axis = Axis();
        const Transform& space = viewport->GetGameObject().GetTransform();
        const Span view = SpanIn(*viewport, space, axis);
        const Span all = SpanIn(*content, space, axis);
        const Span item = SpanIn(child, space, axis);
        // What can scroll; nothing (or less) for content that fits, which is never divided by.
        const float scrollable = all.Size() - view.Size();
        if (scrollable <= 0.001f) return false;
        // Horizontally the child's left edge meets the viewport's; vertically its top edge.
        const float offset = axis == 0 ? item.min - all.min : item.max - all.min - view.Size();
        position = std::clamp(offset / scrollable, 0.0f, 1.0f);
        return true;
    }

    void ScrollSnap::SnapTo(int index, Action done)
    {
        std::vector<RectTransform*> children = ActiveChildren(Content());
        // An index out of range leaves a running snap alone, while a null child passed to the
        // overload below still stops it.
        if (index < 0 || index >= static_cast<int>(children.size())) return;
        SnapTo(children[static_cast<size_t>(index)], std::move(done));
    }

    void ScrollSnap::SnapTo(RectTransform* child, Action done)
    {
        m_snap.Kill();
        if (!child) return;
        float target = 0;
        if (!RestingPosition(*child, target))
        {
            if (done) done();
            return;
        }
        // Leftover glide speed would otherwise be applied by LateUpdate while the tween moves the
        // content.
        StopMovement();
        const int axis = Axis();
        // The callbacks look the view up through the handle each time and do nothing once it is
        // gone. The axis is fixed here, so changing the allowed axes cannot turn a running snap.
        Handle<ScrollSnap> self(this);
        m_snap = Tweens::To<float>(
            [self, axis] {
                ScrollSnap* view = self.Get();
                return view ? (axis == 0 ? view->HorizontalNormalizedPosition() : view->VerticalNormalizedPosition()) : 0.0f;
            },
            [self, axis](float value) {
                ScrollSnap* view = self.Get();
                if (!view) return;
                if (axis == 0) view->SetHorizontalNormalizedPosition(value);
                else view->SetVerticalNormalizedPosition(value);
            },
            target, k_snapTime);
        if (done)
            m_snap.OnComplete([self, done] {
                if (self.Get()) done();
            });
    }

    int ScrollSnap::NearestIndex()
    {
        std::vector<RectTransform*> children = ActiveChildren(Content());
        const float now = Axis() == 0 ? HorizontalNormalizedPosition() : VerticalNormalizedPosition();
        int nearest = -1;
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < children.size(); ++i)
        {
            float rest = 0;
            // Whether anything scrolls depends on the view and the content, not on the child, so
            // this fails at the first child or not at all.
            if (!RestingPosition(*children[i], rest)) return 0;
            // Strictly nearer, so on a tie the earlier child wins, as when several last children
            // are all clamped to 1.
            if (std::fabs(rest - now) < best)
            {
                best = std::fabs(rest - now);
                nearest = static_cast<int>(i);
            }
        }
        return nearest;
    }

    void ScrollSnap::OnBeginDrag(PointerEventData& eventData)
    {
        // Otherwise the tween and the finger would both set the content's position.
        m_snap.Kill();
        ScrollView::OnBeginDrag(eventData);
    }

    void ScrollSnap::OnEndDrag(PointerEventData& eventData)
    {
        // The base goes first to clear the dragging flag; LateUpdate would otherwise measure the
        // tween's movement as drag speed.
        ScrollView::OnEndDrag(eventData);
        const int nearest = NearestIndex();
        if (nearest >= 0) SnapTo(nearest);
    }

    void ScrollSnap::OnDisable()
    {
        m_snap.Kill();
        ScrollView::OnDisable();
    }
}
