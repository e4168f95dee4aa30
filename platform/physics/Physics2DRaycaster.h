#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

namespace Platform
{
    // Put beside a camera: the pointer also hits the colliders that camera
    // sees, triggers included, after the UI. Its hits come nearest the
    // camera first; among equals, the one drawn in front first (the sorting
    // order of a renderer or sorting group on the collider's object), then
    // in the colliders' order of appearance, so a tap always finds the same
    // list. Only colliders on the layers of its mask count.
    class Physics2DRaycaster : public Component
    {
    public:
        PLATFORM_TYPE(Physics2DRaycaster, "Platform.Physics2DRaycaster")

        uint32_t EventMask() const { return m_eventMask; }
        void SetEventMask(uint32_t mask) { m_eventMask = mask; }

    protected:
        void OnEnable() override;
        void OnDisable() override;

    private:
        int m_raycaster = 0;
        uint32_t m_eventMask = 0xffffffffu;
    };
}
