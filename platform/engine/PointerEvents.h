#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;

    // One object under the pointer. UI hits come first, the top-most first;
    // hits of world raycasters (colliders) follow in the order they give.
    struct RaycastResult
    {
        Handle<GameObject> gameObject;
        // The raycaster's rank: 0 for the UI, then each world raycaster in
        // the order it was added.
        int module = 0;
        // UI: the layer's sort order and the drawing index within the layer.
        int sortOrder = 0;
        int depth = 0;
        // World raycasters: distance from the camera (nearer first).
        float distance = 0;
        Vector2 screenPosition;
        Vector3 worldPosition;

        bool IsValid() const { return static_cast<bool>(gameObject); }
    };

    // The state of the pointer handed to every handler. Screen positions are
    // pixels from the bottom-left corner of the screen.
    class PointerEventData
    {
    public:
        Vector2 position;
        Vector2 pressPosition;
        // Movement since the previous pointer event.
        Vector2 delta;
        // The object under the pointer now, and when it was pressed.
        RaycastResult pointerCurrentRaycast;
        RaycastResult pointerPressRaycast;
        // The object that took the press (its press handler, else its click handler).
        Handle<GameObject> pointerPress;
        // The object the press hit, whether or not it handles anything.
        Handle<GameObject> rawPointerPress;
        // The object that takes the drag.
        Handle<GameObject> pointerDrag;
        bool eligibleForClick = false;
        bool dragging = false;
        bool useDragThreshold = true;
        int clickCount = 0;
        // Seconds (unscaled) of the press.
        double pressTime = 0;

        bool IsUsed() const { return m_used; }
        void Use() { m_used = true; }
        void Reset() { m_used = false; }

    private:
        bool m_used = false;
    };

    // Handlers a component implements to receive the pointer. The event
    // system calls them on active and enabled components only.
    class IPointerDownHandler
    {
    public:
        virtual ~IPointerDownHandler() = default;
        virtual void OnPointerDown(PointerEventData& eventData) = 0;
    };

    class IPointerUpHandler
    {
    public:
        virtual ~IPointerUpHandler() = default;
        virtual void OnPointerUp(PointerEventData& eventData) = 0;
    };

    // A press and a release on the same handler with no drag between them.
    class IPointerClickHandler
    {
    public:
        virtual ~IPointerClickHandler() = default;
        virtual void OnPointerClick(PointerEventData& eventData) = 0;
    };

    // Called on the drag handler at the press, before any movement.
    class IInitializePotentialDragHandler
    {
    public:
        virtual ~IInitializePotentialDragHandler() = default;
        virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
    };

    class IBeginDragHandler
    {
    public:
        virtual ~IBeginDragHandler() = default;
        virtual void OnBeginDrag(PointerEventData& eventData) = 0;
    };

    class IDragHandler
    {
    public:
        virtual ~IDragHandler() = default;
        virtual void OnDrag(PointerEventData& eventData) = 0;
    };

    class IEndDragHandler
    {
    public:
        virtual ~IEndDragHandler() = default;
        virtual void OnEndDrag(PointerEventData& eventData) = 0;
    };
}
