#pragma once

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <type_traits>
#include <vector>

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // Descendants by name, active children, and whether a UI rectangle is on
    // the screen or within bounds. "Active" is the object's own flag,
    // whatever its parents. A missing transform finds nothing.
    class TransformExtension
    {
    public:
        TransformExtension() = delete;

        // Depth first, each object before its children, children in sibling
        // order; the transform itself when it bears the name.
        static Platform::Transform* FindFirst(Platform::Transform* transform, const std::string& name);
        static std::vector<Platform::Transform*> FindAll(Platform::Transform* transform, const std::string& name);

        // The direct children whose object is active, in sibling order, as
        // Platform::Transform or as a component on them (a RectTransform);
        // a child without that component is left out.
        template <class T = Platform::Transform>
        static std::vector<T*> ActiveChildren(Platform::Transform* transform)
        {
            std::vector<T*> result;
            if (!transform) return result;
            for (auto& child : transform->Owner().Children())
            {
                if (!child->IsAlive() || !child->IsActiveSelf()) continue;
                if constexpr (std::is_same_v<T, Platform::Transform>) result.push_back(&child->GetTransform());
                else if (T* component = child->GetComponent<T>()) result.push_back(component);
            }
            return result;
        }
        static int ActiveChildrenCount(Platform::Transform* transform);
        // Destroys every active direct child; inactive ones (templates) stay.
        static void DestroyChildren(Platform::Transform* transform);

        // The element's size delta times its world scale, centred on its world position.
        static Platform::Rect WorldRect(Platform::UI::RectTransform* rectTransform);
        // Against the screen as it was when the screen helpers were first used.
        static bool IsVisibleOnScreen(Platform::UI::RectTransform* rectTransform);
        static bool IsVisibleHorizontally(Platform::UI::RectTransform* rectTransform);
        static bool IsVisibleVertically(Platform::UI::RectTransform* rectTransform);
        // Whether the element's world corners overlap the bounds; touching
        // along an edge is no overlap. The two names are the same test.
        static bool IsVisibleFrom(Platform::UI::RectTransform* rectTransform, const Platform::Rect& bounds);
        static bool IsVisibleWithin(Platform::UI::RectTransform* rectTransform, const Platform::Rect& bounds);
        static bool IsVisibleFrom(Platform::UI::RectTransform* rectTransform, Platform::UI::RectTransform* bounds);
        static bool IsVisibleWithin(Platform::UI::RectTransform* rectTransform, Platform::UI::RectTransform* bounds);

    private:
        static Platform::Rect CornerRect(Platform::UI::RectTransform* rectTransform);
    };
}
