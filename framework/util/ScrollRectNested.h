#pragma once

// ScrollView's inline setters need the whole rectangle type.
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace CoreFramework
{
    // A scroll view inside other scroll views or drag handlers: a drag along
    // an axis it does not scroll is handed on to every matching handler of
    // every object above it, so a vertical list inside a horizontal pager
    // scrolls itself on vertical drags and lets the pager take horizontal ones.
    class ScrollRectNested : public Platform::UI::ScrollView
    {
    public:
        PLATFORM_TYPE(ScrollRectNested, "CoreFramework.ScrollRectNested")

        void OnInitializePotentialDrag(Platform::PointerEventData& eventData) override;
        void OnBeginDrag(Platform::PointerEventData& eventData) override;
        void OnEndDrag(Platform::PointerEventData& eventData) override;
        void OnDrag(Platform::PointerEventData& eventData) override;

        bool IsRoutingToParent() const { return m_routeToParent; }

    private:
        // Calls every handler of the kind on every ancestor, nearest first.
        template <class Handler, class F>
        void DoForParents(F&& call);

        bool m_routeToParent = false;
    };
}
