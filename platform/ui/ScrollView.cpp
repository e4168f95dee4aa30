/*
 * Moves a content rectangle under a viewport by drags, by glide speed and by normalised position,
 * with all measuring done in the viewport's space. A drag records its starting point, OnDrag
 * places the content relative to it, and LateUpdate meanwhile measures the speed that it goes on
 * applying after the release. CalculateOffset is the shared limit: it answers how far a planned
 * move must be corrected so that no gap opens at an edge. Both GetBounds and the limit work per
 * axis, 0 for x and 1 for y.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform::UI
{
    namespace
    {
        float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
        float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
    }

    RectTransform* ScrollView::Viewport() const
    {
        if (RectTransform* viewport = m_viewport.Get()) return viewport;
        return GetComponent<RectTransform>();
    }

    Vector2 ScrollView::LocalCursor(Vector2 screen)
    {
        RectTransform* viewport = Viewport();
        if (!viewport) return screen;
        viewport->SyncChain();
        // A screen-space layer's world units are screen pixels.
        return viewport->GetGameObject().GetTransform().InverseTransformPoint({screen.x, screen.y, 0});
    }

    bool ScrollView::GetBounds(Bounds& view, Bounds& content)
    {
        RectTransform* viewport = Viewport();
        RectTransform* rect = m_content.Get();
        if (!viewport || !rect) return false;
        // The viewport's own rectangle is already in its local space; the content's corners come
        // in world space and have to be converted.
        Rect local = viewport->LocalRect();
        view.min = {local.XMin(), local.YMin()};
        view.max = {local.XMax(), local.YMax()};
        const Transform& space = viewport->GetGameObject().GetTransform();
        auto corners = rect->WorldCorners();
        Vector2 first = space.InverseTransformPoint(corners[0]);
        content.min = content.max = first;
        for (const Vector3& corner : corners)
        {
            Vector2 p = space.InverseTransformPoint(corner);
            content.min = {std::min(content.min.x, p.x), std::min(content.min.y, p.y)};
            content.max = {std::max(content.max.x, p.x), std::max(content.max.y, p.y)};
        }
        // Content smaller than the view counts as the view's size, placed by
        // its pivot, so that it rests where its pivot says.
        Vector2 size = content.Size();
        Vector2 centre = (content.min + content.max) * 0.5f;
        Vector2 excess = view.Size() - size;
        Vector2 pivot = rect->Pivot();
        // With a view of 300, a content from 0 to 100 and pivot 0, the excess is 200 and the
        // centre moves from 50 to 150, giving 0 to 300: the left edge stays put. Pivot 1 gives
        // -200 to 100 and keeps the right edge instead.
        for (int axis = 0; axis < 2; ++axis)
        {
            if (At(excess, axis) <= 0) continue;
            At(centre, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
            At(size, axis) = At(view.Size(), axis);
        }
        content.min = centre - size * 0.5f;
        content.max = centre + size * 0.5f;
        return true;
    }

    Vector2 ScrollView::CalculateOffset(Vector2 delta)
    {
        Vector2 offset;
        if (m_movementType == MovementType::Unrestricted) return offset;
        Bounds view, content;
        if (!GetBounds(view, content)) return offset;
        bool allowed[2] = {m_horizontal, m_vertical};
        for (int axis = 0; axis < 2; ++axis)
        {
            if (!allowed[axis]) continue;
            // Tests the edges as they would be after the move. With a view from 0 to 300 and a
            // content from 0 to 1000, a delta of 20 leaves a gap at the low end and answers -20; a
            // delta of -750 puts the high end at 250 and answers 50. GetBounds has made the
            // content at least as large as the view, so only one end can be open.
            float min = At(content.min, axis) + At(delta, axis);
            float max = At(content.max, axis) + At(delta, axis);
            float minOffset = At(view.min, axis) - min;
            float maxOffset = At(view.max, axis) - max;
            if (minOffset < -0.001f) At(offset, axis) = minOffset;
            else if (maxOffset > 0.001f) At(offset, axis) = maxOffset;
        }
        return offset;
    }

    Vector2 ScrollView::NormalizedPosition()
    {
        Vector2 result;
        Bounds view, content;
        if (!GetBounds(view, content)) return result;
        for (int axis = 0; axis < 2; ++axis)
        {
            float hidden = At(content.Size(), axis) - At(view.Size(), axis);
            if (hidden <= 0.001f) continue;
            // A content that begins 150 before the view and has 600 hidden is at 150 / 600 = 0.25.
            At(result, axis) = (At(view.min, axis) - At(content.min, axis)) / hidden;
        }
        return result;
    }

    void ScrollView::SetNormalizedPosition(Vector2 position)
    {
        // Each axis measures the bounds again and raises its own event, so listeners may hear
        // twice and see the x move before the y move.
        SetNormalizedPosition(position.x, 0);
        SetNormalizedPosition(position.y, 1);
    }

    void ScrollView::SetNormalizedPosition(float value, int axis)
    {
        RectTransform* rect = m_content.Get();
        Bounds view, content;
        if (!rect || !GetBounds(view, content)) return;
        float hidden = At(content.Size(), axis) - At(view.Size(), axis);
        // The inverse of NormalizedPosition. The value is not clamped here, so one outside 0 to 1
        // leaves a gap that LateUpdate closes when movement is clamped. If nothing is hidden, any
        // finite value puts the content at its resting place.
        float wantedMin = At(view.min, axis) - value * hidden;
        float shift = wantedMin - At(content.min, axis);
        // A shift this small also leaves the glide speed as it is and raises no event.
        if (std::fabs(shift) <= 0.01f) return;
        Vector2 position = rect->AnchoredPosition();
        At(position, axis) += shift;
        rect->SetAnchoredPosition(position);
        At(m_velocity, axis) = 0;
        OnValueChanged.Invoke(NormalizedPosition());
    }

    void ScrollView::SetContentAnchoredPosition(Vector2 position)
    {
        RectTransform* rect = m_content.Get();
        if (!rect) return;
        Vector2 current = rect->AnchoredPosition();
        // An axis that may not scroll keeps its current position, so callers can pass both
        // coordinates without checking.
        if (!m_horizontal) position.x = current.x;
        if (!m_vertical) position.y = current.y;
        if (position == current) return;
        rect->SetAnchoredPosition(position);
        OnValueChanged.Invoke(NormalizedPosition());
    }

    void ScrollView::OnInitializePotentialDrag(PointerEventData&)
    {
        if (!IsActiveAndEnabled()) return;
        // Touching a gliding content stops it, even if no drag follows.
        m_velocity = {};
    }

    void ScrollView::OnBeginDrag(PointerEventData& eventData)
    {
        RectTransform* rect = m_content.Get();
        if (!IsActiveAndEnabled() || !rect) return;
        m_pointerStartLocalCursor = LocalCursor(eventData.position);
        m_contentStartPosition = rect->AnchoredPosition();
        m_dragging = true;
    }

    void ScrollView::OnDrag(PointerEventData& eventData)
    {
        RectTransform* rect = m_content.Get();
        if (!m_dragging || !IsActiveAndEnabled() || !rect) return;
        // Measured from the start of the drag, not from the last event, so corrections do not add
        // up. A finger that went 50 past the limit has to come back those 50 before the content
        // moves again.
        Vector2 pointerDelta = LocalCursor(eventData.position) - m_pointerStartLocalCursor;
        Vector2 position = m_contentStartPosition + pointerDelta;
        position += CalculateOffset(position - rect->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }

    void ScrollView::OnEndDrag(PointerEventData&) { m_dragging = false; }

    void ScrollView::OnDisable()
    {
        m_dragging = false;
        m_velocity = {};
        // Keeps the first speed measured after enabling again from including movement made while
        // disabled.
        m_hasPrevious = false;
    }

    void ScrollView::LateUpdate()
    {
        RectTransform* rect = m_content.Get();
        if (!rect) return;
        // Unscaled time keeps the glide going when game time is slowed or paused; the check below
        // also guards the division by dt.
        float dt = Time::UnscaledDeltaTime();
        if (dt <= 0) return;
        Vector2 offset = CalculateOffset({});
        if (!m_dragging && (offset != Vector2() || m_velocity != Vector2()))
        {
            Vector2 position = rect->AnchoredPosition();
            for (int axis = 0; axis < 2; ++axis)
            {
                // A gap, for instance after the content shrank, is closed in one step and ends the
                // glide on that axis.
                if (m_movementType == MovementType::Clamped && At(offset, axis) != 0)
                {
                    At(position, axis) += At(offset, axis);
                    At(m_velocity, axis) = 0;
                }
                else if (m_inertia)
                {
                    // The power makes the slowdown independent of the frame rate: at a rate of
                    // 0.135, a speed of 1000 falls to about 367 after half a second, however many
                    // frames that took. Below 1 unit per second it stops.
                    At(m_velocity, axis) *= std::pow(m_decelerationRate, dt);
                    if (std::fabs(At(m_velocity, axis)) < 1) At(m_velocity, axis) = 0;
                    At(position, axis) += At(m_velocity, axis) * dt;
                }
                else
                {
                    At(m_velocity, axis) = 0;
                }
            }
            // The offset above was taken before the glide step, which may itself have crossed an
            // edge.
            if (m_movementType == MovementType::Clamped) position += CalculateOffset(position - rect->AnchoredPosition());
            SetContentAnchoredPosition(position);
        }
        Vector2 now = rect->AnchoredPosition();
        if (m_dragging && m_inertia && m_hasPrevious)
        {
            Vector2 measured = (now - m_previousPosition) / dt;
            // Blends towards the newest speed so that one uneven frame does not decide the glide:
            // at 60 frames per second a sixth of the difference is taken, and from 0.1 seconds per
            // frame on, all of it.
            m_velocity = Vector2::Lerp(m_velocity, measured, std::min(1.0f, dt * 10));
        }
        // Recorded outside drags too, so that a drag's first frame has a position to measure from.
        m_previousPosition = now;
        m_hasPrevious = true;
    }
}
