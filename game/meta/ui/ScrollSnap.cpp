/*
 * Moves a scroll view so that a chosen child, or the one nearest to the current position, comes to
 * rest in the middle of the viewport. Every request ends in StartSnappingToPosition, which takes
 * the child's start as a fraction of the scrollable length, counted from the top or left, and
 * tweens the scroll position there. After a drag, m_snapRequest stays set while the list is still
 * coasting, and OnValueChanged tries again until it is slow enough. Start has to run first, as it
 * finds the scroll view, subscribes to it and reads the spacing.
 */
#include "game/meta/ui/ScrollSnap.h"

#include "framework/util/ScreenUtils.h"
#include "framework/util/TransformExtension.h"
#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Murro
{
    using Platform::UI::RectTransform;
    using Platform::UI::ScrollView;

    namespace
    {
        // Axis 0 reads x and any other value reads y, so the same sums serve both directions.
        float At(Platform::Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
        float At(Platform::Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }
    }

    void ScrollSnap::Start()
    {
        if (!m_scrollRect) m_scrollRect = GetGameObject().GetComponent<ScrollView>();
        // m_subscribed guards against a second subscription and tells OnDestroy whether there is
        // one to remove.
        if (ScrollView* scroll = m_scrollRect.Get(); scroll && !m_subscribed)
        {
            scroll->OnValueChanged.Add(this, &ScrollSnap::OnValueChanged);
            m_subscribed = true;
        }
        // Spacing stays 0 when there is no layout group or when a row or column runs across the
        // snap direction; a grid gives the spacing of the snap axis.
        m_spacing = 0;
        Platform::UI::LayoutGroup* group = m_layoutGroup.Get();
        if (auto* grid = dynamic_cast<Platform::UI::GridLayoutGroup*>(group))
            m_spacing = At(grid->Spacing(), Axis());
        else if (auto* row = dynamic_cast<Platform::UI::HorizontalLayoutGroup*>(group); row && !m_verticalSnap)
            m_spacing = row->Spacing();
        else if (auto* column = dynamic_cast<Platform::UI::VerticalLayoutGroup*>(group); column && m_verticalSnap)
            m_spacing = column->Spacing();
    }

    void ScrollSnap::OnDestroy()
    {
        m_positionTween.Kill();
        if (ScrollView* scroll = m_scrollRect.Get(); scroll && m_subscribed)
            scroll->OnValueChanged.Remove(this, &ScrollSnap::OnValueChanged);
        m_subscribed = false;
    }

    // Defines what an index means for snapping: inactive children and those without a
    // RectTransform are skipped, so hiding a child shifts the indices after it.
    std::vector<RectTransform*> ScrollSnap::ActiveChildren() const
    {
        std::vector<RectTransform*> children;
        ScrollView* scroll = m_scrollRect.Get();
        RectTransform* content = scroll ? scroll->Content() : nullptr;
        if (!content) return children;
        for (const auto& child : content->GetGameObject().Children())
            if (child->IsActiveSelf())
                if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
        return children;
    }

    // Zero or negative when the content fits its viewport, so callers must test it before dividing
    // by it.
    float ScrollSnap::Scrollable() const
    {
        ScrollView* scroll = m_scrollRect.Get();
        RectTransform* content = scroll ? scroll->Content() : nullptr;
        RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
        if (!content || !viewport) return 0;
        return At(content->Size(), Axis()) - At(viewport->Size(), Axis());
    }

    float ScrollSnap::CurrentFraction() const
    {
        ScrollView* scroll = m_scrollRect.Get();
        if (!scroll) return 0;
        // The vertical position is 1 at the top, so it is turned round to make 0 the start of the
        // list in both directions.
        return m_verticalSnap ? 1.0f - scroll->VerticalNormalizedPosition() : scroll->HorizontalNormalizedPosition();
    }

    // Drops both a waiting snap and a running one, so that neither pulls the list against the
    // finger.
    void ScrollSnap::OnBeginDrag(Platform::PointerEventData&)
    {
        if (!m_allowDrag) return;
        m_snapRequest = false;
        m_positionTween.Kill();
    }

    void ScrollSnap::OnEndDrag(Platform::PointerEventData&)
    {
        if (m_allowDrag && m_autoSnap) RequestSnap();
    }

    void ScrollSnap::RequestSnap()
    {
        m_snapRequest = true;
        ScrollView* scroll = m_scrollRect.Get();
        if (!scroll) return;
        if (std::fabs(At(scroll->Velocity(), Axis())) > m_snapThreshold) return;
        // Cleared before the snap starts; otherwise the movement of the snap itself would reach
        // OnValueChanged and request another.
        m_snapRequest = false;
        SnapToClosest();
    }

    // Walks the children, adding up their sizes as fractions, and keeps the start nearest to the
    // current position. With three children of 200 and 400 to scroll, the starts are 0, 0.5 and 1;
    // at 0.6 the second wins with a distance of 0.1. On a tie the earlier child stays. When
    // nothing can scroll, every start is 0 and the first child is taken.
    void ScrollSnap::SnapToClosest()
    {
        const float scrollable = Scrollable();
        const float current = CurrentFraction();
        RectTransform* target = nullptr;
        float targetFraction = 0;
        float best = std::numeric_limits<float>::max();
        float sum = 0;
        for (RectTransform* child : ActiveChildren())
        {
            const float distance = std::fabs(current - sum);
            if (distance < best)
            {
                best = distance;
                target = child;
                targetFraction = sum;
            }
            if (scrollable > 0) sum += At(child->Size(), Axis()) / scrollable;
        }
        StartSnappingToPosition(target, targetFraction, {});
    }

    // Finds the start of the child at this index among the active children. With children of 180,
    // a spacing of 20 and 400 to scroll, each step is 0.5, so index 2 reaches a sum of 1.5 and
    // starts at 1.5 - 0.5 = 1. In a grid with two such children to a row, index 2 opens the second
    // row and starts at 0.5.
    void ScrollSnap::RequestSnap(int index, Callback callback)
    {
        m_snapRequest = false;
        const float scrollable = Scrollable();
        const std::vector<RectTransform*> children = ActiveChildren();
        float sum = 0;
        std::optional<float> lastSeen;
        for (size_t i = 0; i < children.size(); ++i)
        {
            RectTransform* child = children[i];
            child->SyncChain();
            const float step = scrollable > 0 ? (At(child->Size(), Axis()) + m_spacing) / scrollable : 0;
            const float position = At(child->GetGameObject().GetTransform().Position(), Axis());
            // Children on one row of a grid add one row only.
            if (!lastSeen || std::fabs(*lastSeen - position) > 0.001f)
            {
                lastSeen = position;
                sum += step;
            }
            if (index >= 0 && static_cast<size_t>(index) == i)
            {
                StartSnappingToPosition(child, sum - step, std::move(callback));
                return;
            }
        }
        // An index out of range moves nothing, but the callback still runs, so a caller waiting
        // for it is not left hanging.
        StartSnappingToPosition(nullptr, 0, std::move(callback));
    }

    // A null, inactive or foreign child leaves the index at -1, which ends in the callback alone.
    void ScrollSnap::RequestSnap(RectTransform* child, Callback callback)
    {
        const std::vector<RectTransform*> children = ActiveChildren();
        int index = -1;
        for (size_t i = 0; i < children.size(); ++i)
            if (child && children[i] == child) index = static_cast<int>(i);
        RequestSnap(index, std::move(callback));
    }

    // Matches part of a name and takes the first hit, so "Item1" also finds "Item10" if that comes
    // earlier.
    void ScrollSnap::RequestSnap(const std::string& name, Callback callback)
    {
        const std::vector<RectTransform*> children = ActiveChildren();
        int index = -1;
        for (size_t i = 0; i < children.size() && index < 0; ++i)
            if (children[i]->GetGameObject().GetName().find(name) != std::string::npos) index = static_cast<int>(i);
        RequestSnap(index, std::move(callback));
    }

    void ScrollSnap::StartSnappingToPosition(RectTransform* target, float fraction, Callback callback)
    {
        ScrollView* scroll = m_scrollRect.Get();
        if (!target || !scroll)
        {
            if (callback) callback();
            return;
        }
        m_positionTween.Kill();
        scroll->StopMovement();
        const float scrollable = Scrollable();
        // The callback may destroy the target or this component, so both are held by handle and
        // looked up again before OnSnapped is raised.
        Platform::Handle<RectTransform> snapped(target);
        Platform::Handle<ScrollSnap> self(this);
        if (scrollable <= 0.001f)
        {
            // The list fits its viewport: there is nothing to move.
            if (callback) callback();
            if (self.Get() && snapped.Get()) OnSnapped.Invoke(snapped.Get());
            return;
        }
        const int axis = Axis();
        float marginBefore = 0, marginAfter = 0;
        if (Platform::UI::LayoutGroup* group = m_layoutGroup.Get())
        {
            const Platform::UI::RectOffset& padding = group->Padding();
            marginBefore = axis == 0 ? padding.left : padding.top;
            marginAfter = axis == 0 ? padding.right : padding.bottom;
        }
        RectTransform* viewport = scroll->Viewport();
        const float viewSize = viewport ? At(viewport->Size(), axis) : 0;
        // Moves back from the child's start by half the room left around it, which centres it.
        // With a viewport of 600, no padding, a child of 200 starting at 0.6 and 1000 to scroll,
        // this gives 0.6 - 0.5 * 400 / 1000 = 0.4. The clamp keeps children near either end from
        // pulling the list past its edge.
        const float end = Platform::Mathf::Clamp01(
            fraction - 0.5f * (viewSize - (marginBefore + marginAfter) - At(target->Size(), axis)) / scrollable);
        const bool vertical = m_verticalSnap;
        Platform::Handle<ScrollView> view(scroll);
        // The tween works on the scroll view's own position, so a vertical target is turned back
        // with 1 - end. Both accessors go through a handle, as the view may go away during the
        // tween.
        m_positionTween =
            Platform::Tweens::To<float>(
                [view, vertical] {
                    ScrollView* s = view.Get();
                    return s ? (vertical ? s->VerticalNormalizedPosition() : s->HorizontalNormalizedPosition()) : 0.0f;
                },
                [view, vertical](float value) {
                    ScrollView* s = view.Get();
                    if (!s) return;
                    if (vertical) s->SetVerticalNormalizedPosition(value);
                    else s->SetHorizontalNormalizedPosition(value);
                },
                vertical ? 1.0f - end : end, m_timeToSnap)
                .SetEase(m_snapEase)
                .OnComplete([self, snapped, callback] {
                    // If this component has gone, neither the callback nor OnSnapped runs;
                    // otherwise the callback comes first.
                    if (!self.Get()) return;
                    if (callback) callback();
                    if (ScrollSnap* snap = self.Get(); snap && snapped.Get()) snap->OnSnapped.Invoke(snapped.Get());
                });
    }

    // Retries a waiting snap, then reports visibility. Each active child raises one of the two
    // events on every change, not just when it crosses the screen edge, so listeners must cope
    // with repeats.
    void ScrollSnap::OnValueChanged(Platform::Vector2)
    {
        if (m_snapRequest) RequestSnap();
        if (!m_checkChildrenVisibility) return;
        const Platform::Rect& screen = CoreFramework::ScreenUtils::k_rect();
        for (RectTransform* child : ActiveChildren())
        {
            if (CoreFramework::TransformExtension::IsVisibleWithin(child, screen)) OnChildVisible.Invoke(child);
            else OnChildInvisible.Invoke(child);
        }
    }
}
