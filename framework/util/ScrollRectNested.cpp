/*
 * Decides at the start of each drag whether this view or its ancestors should have it. OnBeginDrag
 * stores the choice in m_routeToParent, OnDrag and OnEndDrag follow it, and the end of the drag
 * clears it. A drag thus stays with one side even if the pointer changes direction.
 */
#include "framework/util/ScrollRectNested.h"

#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"

#include <cmath>

namespace CoreFramework
{
    template <class Handler, class F>
    void ScrollRectNested::DoForParents(F&& call)
    {
        // Starts at the parent, so this view does not call itself again. The callable is passed on
        // without forwarding because it is used once per ancestor.
        for (Platform::GameObject* parent = GetGameObject().GetParent(); parent; parent = parent->GetParent())
            Platform::EventSystem::Execute<Handler>(parent, call);
    }

    void ScrollRectNested::OnInitializePotentialDrag(Platform::PointerEventData& eventData)
    {
        // The drag's direction is not yet known, so both the ancestors and this view are prepared.
        DoForParents<Platform::IInitializePotentialDragHandler>(
            [&](Platform::IInitializePotentialDragHandler& handler) { handler.OnInitializePotentialDrag(eventData); });
        ScrollView::OnInitializePotentialDrag(eventData);
    }

    void ScrollRectNested::OnBeginDrag(Platform::PointerEventData& eventData)
    {
        const float dx = std::fabs(eventData.delta.x);
        const float dy = std::fabs(eventData.delta.y);
        // A vertical-only view hands on a delta of (8, 3) and keeps (3, 8); a horizontal-only view
        // does the reverse. A view scrolling both ways keeps everything, and equal deltas stay
        // here.
        if (!Horizontal() && dx > dy) m_routeToParent = true;
        else if (Vertical()) m_routeToParent = false;
        else m_routeToParent = dx < dy;

        if (m_routeToParent)
            DoForParents<Platform::IBeginDragHandler>([&](Platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
        else
            ScrollView::OnBeginDrag(eventData);
    }

    void ScrollRectNested::OnDrag(Platform::PointerEventData& eventData)
    {
        if (m_routeToParent)
            DoForParents<Platform::IDragHandler>([&](Platform::IDragHandler& handler) { handler.OnDrag(eventData); });
        else
            ScrollView::OnDrag(eventData);
    }

    void ScrollRectNested::OnEndDrag(Platform::PointerEventData& eventData)
    {
        if (m_routeToParent)
            DoForParents<Platform::IEndDragHandler>([&](Platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
        else
            ScrollView::OnEndDrag(eventData);
        // Cleared only after the end event has gone to the side that received the drag.
        m_routeToParent = false;
    }
}
