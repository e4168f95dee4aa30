#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PointerEvents.h"

namespace Platform::UI
{
    class RectTransform;

    // Scrolls its content rectangle inside its viewport (its own rectangle
    // unless one is set) by pointer drags, along the axes it allows, and
    // keeps gliding after a release while inertia is on. Its four drag
    // operations are virtual so that a subclass can decide who takes a drag
    // (ScrollRectNested hands drags on to the views above it).
    class ScrollView : public Component,
                       public IInitializePotentialDragHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler
    {
    public:
        PLATFORM_TYPE(ScrollView, "Platform.UI.ScrollView")

        enum class MovementType { Unrestricted, Clamped };

        // Raised with the normalised position whenever the content moves.
        Event<Vector2> OnValueChanged;

        RectTransform* Content() const { return m_content.Get(); }
        void SetContent(RectTransform* content) { m_content = content; }
        RectTransform* Viewport() const;
        void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
        bool Horizontal() const { return m_horizontal; }
        bool Vertical() const { return m_vertical; }
        void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
        void SetVertical(bool vertical) { m_vertical = vertical; }
        MovementType GetMovementType() const { return m_movementType; }
        void SetMovementType(MovementType type) { m_movementType = type; }
        bool Inertia() const { return m_inertia; }
        void SetInertia(bool inertia) { m_inertia = inertia; }
        // The share of the speed kept after one second of gliding.
        float DecelerationRate() const { return m_decelerationRate; }
        void SetDecelerationRate(float rate) { m_decelerationRate = Mathf::Clamp01(rate); }

        // (0, 0) shows the content's bottom-left end, (1, 1) its top-right end;
        // an axis whose content fits the viewport answers 0.
        Vector2 NormalizedPosition();
        void SetNormalizedPosition(Vector2 position);
        float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
        float VerticalNormalizedPosition() { return NormalizedPosition().y; }
        void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
        void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

        Vector2 Velocity() const { return m_velocity; }
        void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
        void StopMovement() { m_velocity = {}; }
        bool IsDragging() const { return m_dragging; }

        void OnInitializePotentialDrag(PointerEventData& eventData) override;
        void OnBeginDrag(PointerEventData& eventData) override;
        void OnDrag(PointerEventData& eventData) override;
        void OnEndDrag(PointerEventData& eventData) override;

    protected:
        void LateUpdate() override;
        void OnDisable() override;

    private:
        struct Bounds
        {
            Vector2 min, max;
            Vector2 Size() const { return max - min; }
        };
        // The viewport's and the content's rectangles in the viewport's space,
        // the content grown to the viewport's size where it is smaller.
        bool GetBounds(Bounds& view, Bounds& content);
        Vector2 CalculateOffset(Vector2 delta);
        void SetNormalizedPosition(float value, int axis);
        void SetContentAnchoredPosition(Vector2 position);
        Vector2 LocalCursor(Vector2 screen);

        Handle<RectTransform> m_content;
        Handle<RectTransform> m_viewport;
        bool m_horizontal = true;
        bool m_vertical = true;
        MovementType m_movementType = MovementType::Clamped;
        bool m_inertia = true;
        float m_decelerationRate = 0.135f;

        bool m_dragging = false;
        Vector2 m_pointerStartLocalCursor;
        Vector2 m_contentStartPosition;
        Vector2 m_velocity;
        Vector2 m_previousPosition;
        bool m_hasPrevious = false;
    };
}
