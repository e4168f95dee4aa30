#pragma once

#include "platform/engine/GameObject.h"

#include <cstdint>

namespace Platform::UI
{
    // The component traits of the UI classes (Component::Traits), and the
    // lookup the layout, drawing and hit-test walks use with them.
    namespace Traits
    {
        constexpr uint32_t k_rectTransform = 1u << 0;
        constexpr uint32_t k_layer = 1u << 1;
        constexpr uint32_t k_graphic = 1u << 2;
        constexpr uint32_t k_layoutGroup = 1u << 3;
        constexpr uint32_t k_rectMask = 1u << 4;
        constexpr uint32_t k_canvasScaler = 1u << 5;
        constexpr uint32_t k_raycaster = 1u << 6;
        constexpr uint32_t k_aspectRatioFitter = 1u << 7;

        // The first live component of the object with the trait, as T (the
        // class that sets the trait, or a base of it).
        template <class T>
        T* Find(const GameObject& object, uint32_t trait)
        {
            for (auto& component : object.Components())
                if ((component->Traits() & trait) && component->IsAlive()) return static_cast<T*>(component.get());
            return nullptr;
        }
    }
}
