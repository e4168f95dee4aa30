#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ease.h"
#include "platform/engine/Object.h"
#include "platform/engine/PointerEvents.h"
#include "platform/engine/Tween.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform::UI
{
    class LayoutGroup;
    class RectTransform;
    class ScrollView;
}

namespace Murro
{
    // Sits beside a scroll view whose content a grid, horizontal or vertical
    // layout group arranges, and centres one child of the content: after a
    // drag once the list has slowed down, or on request by index, child or
    // name. While the list scrolls it tells which children are on screen.
    // A list that fits its viewport moves nothing: its snaps complete at once.
    class ScrollSnap : public Platform::Component, public Platform::IBeginDragHandler, public Platform::IEndDragHandler
    {
    public:
        PLATFORM_TYPE(ScrollSnap, "Murro.ScrollSnap")

        using Callback = std::function<void()>;

        static constexpr float k_defaultTime = 0.5f;
        static constexpr float k_defaultThreshold = 500.0f;

        // A snap tween reached its target (or a list that fits snapped at once).
        Platform::Event<Platform::UI::RectTransform*> OnSnapped;
        // Raised for every active child on every scroll change.
        Platform::Event<Platform::UI::RectTransform*> OnChildVisible;
        Platform::Event<Platform::UI::RectTransform*> OnChildInvisible;

        // Snap to the closest child now, or once the scroll speed has dropped
        // to the threshold.
        void RequestSnap();
        // The callback runs when the snap ends, or at once when there is no
        // such child among the active children.
        void RequestSnap(int index, Callback callback);
        void RequestSnap(Platform::UI::RectTransform* child, Callback callback);
        // The first active child whose name contains the text.
        void RequestSnap(const std::string& name, Callback callback);

        bool IsSnapping() const { return m_positionTween.IsActive(); }
        Platform::UI::ScrollView* ScrollRect() const { return m_scrollRect.Get(); }

        void OnBeginDrag(Platform::PointerEventData& eventData) override;
        void OnEndDrag(Platform::PointerEventData& eventData) override;

        bool m_allowDrag = true;
        Platform::Handle<Platform::UI::ScrollView> m_scrollRect;
        Platform::Handle<Platform::UI::LayoutGroup> m_layoutGroup;
        bool m_verticalSnap = false;
        bool m_autoSnap = true;
        bool m_checkChildrenVisibility = true;
        float m_timeToSnap = k_defaultTime;
        float m_snapThreshold = k_defaultThreshold;
        Platform::Ease m_snapEase = Platform::Ease::Linear;
        Platform::Tween m_positionTween;
        bool m_snapRequest = false;
        float m_spacing = 0;

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        int Axis() const { return m_verticalSnap ? 1 : 0; }
        std::vector<Platform::UI::RectTransform*> ActiveChildren() const;
        // Content size less viewport size along the axis; 0 or less for a list that fits.
        float Scrollable() const;
        // The position along the axis as a fraction measured from the left or the top.
        float CurrentFraction() const;
        void OnValueChanged(Platform::Vector2 position);
        void SnapToClosest();
        void StartSnappingToPosition(Platform::UI::RectTransform* target, float fraction, Callback callback);

        bool m_subscribed = false;
    };
}
