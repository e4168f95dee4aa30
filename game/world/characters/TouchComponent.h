#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PointerEvents.h"

#include <cstdint>

namespace Platform
{
    class BoxCollider2D;
}

namespace Murro
{
    // The tap target of a world object, beside the object's box collider. A
    // press and a release routed to it make a tap: the scene camera routes
    // them to the target of highest priority under the finger, or, in a
    // scene without a camera, the event system calls it directly.
    class TouchComponent : public Platform::Component, public Platform::IPointerDownHandler, public Platform::IPointerUpHandler
    {
    public:
        PLATFORM_TYPE(TouchComponent, "Murro.TouchComponent")

        static constexpr const char* k_notOnCollider = "TouchComponent should be on same level as BoxCollider - ";

        // Every press and release routed here, with the screen position.
        Platform::Event<Platform::Vector2> OnTouchedDown;
        Platform::Event<Platform::Vector2> OnTouchedUp;
        // The template's tap binding: a press and then a release that both reached here.
        Platform::Event<Platform::Vector2> m_tapEvent;

        void OnPointerDown(Platform::PointerEventData& eventData) override;
        void OnPointerUp(Platform::PointerEventData& eventData) override;

        // Off, the collider is off too: nothing can hit the object.
        void EnableTouch(bool enable);
        void UpdateTouchSize(Platform::Vector2 size, Platform::Vector2 offset);
        Platform::BoxCollider2D* TouchCollider() const { return m_touchCollider.Get(); }
        // Before the component wakes; without one it takes its own object's.
        void SetTouchCollider(Platform::BoxCollider2D* collider);

        int32_t TouchPriority() const { return m_touchPriority; }
        void SetTouchPriority(int32_t priority) { m_touchPriority = priority; }
        bool IsTouched() const { return m_touched; }

    protected:
        void Awake() override;

    private:
        int32_t m_touchPriority = 0;
        Platform::Handle<Platform::BoxCollider2D> m_touchCollider;
        bool m_touched = false;
    };
}
