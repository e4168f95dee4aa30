/*
 * Searches an object tree by name, handles active children, and tests UI rectangles for
 * visibility. The searches share one recursive walk that collects matches into a list owned by the
 * caller. Visibility has two separate routes: the screen tests build a rectangle from size, scale
 * and position, while the tests against given bounds use the element's world corners. Null
 * pointers are caught before either route reads the element.
 */
#include "framework/util/TransformExtension.h"

#include "framework/util/ScreenUtils.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    namespace
    {
        // Parent before children, children in sibling order; stops at the first hit when asked.
        bool Walk(Platform::GameObject& object, const std::string& name, std::vector<Platform::Transform*>& found, bool firstOnly)
        {
            // A dead object ends the search of its whole branch. Inactive objects are searched
            // like the others.
            if (!object.IsAlive()) return false;
            if (object.GetName() == name)
            {
                found.push_back(&object.GetTransform());
                // Returning true makes each caller up the recursion return as well, so no further
                // sibling is visited.
                if (firstOnly) return true;
            }
            for (auto& child : object.Children())
                if (Walk(*child, name, found, firstOnly)) return true;
            return false;
        }
    }

    Platform::Transform* TransformExtension::FindFirst(Platform::Transform* transform, const std::string& name)
    {
        if (!transform) return nullptr;
        std::vector<Platform::Transform*> found;
        Walk(transform->Owner(), name, found, true);
        return found.empty() ? nullptr : found.front();
    }

    std::vector<Platform::Transform*> TransformExtension::FindAll(Platform::Transform* transform, const std::string& name)
    {
        std::vector<Platform::Transform*> found;
        if (transform) Walk(transform->Owner(), name, found, false);
        return found;
    }

    int TransformExtension::ActiveChildrenCount(Platform::Transform* transform)
    {
        return static_cast<int>(ActiveChildren(transform).size());
    }

    void TransformExtension::DestroyChildren(Platform::Transform* transform)
    {
        // The loop runs over a separate list of pointers, so it stays valid even if destroying an
        // object changes the parent's own child list.
        for (Platform::Transform* child : ActiveChildren(transform)) Platform::Object::Destroy(&child->Owner());
    }

    Platform::Rect TransformExtension::WorldRect(Platform::UI::RectTransform* rectTransform)
    {
        if (!rectTransform) return {};
        // Stays ahead of the reads of scale, position and size, so that they see any update it
        // makes.
        rectTransform->SyncChain();
        const Platform::Transform& transform = rectTransform->GetGameObject().GetTransform();
        Platform::Vector3 scale = transform.LossyScale();
        Platform::Vector3 position = transform.Position();
        Platform::Vector2 size = rectTransform->SizeDelta();
        float width = size.x * scale.x;
        float height = size.y * scale.y;
        // The rectangle starts at its lowest x and y: a size of 100 by 50 at scale 2 and position
        // (300, 200) gives x 200, y 150, width 200 and height 100.
        return {position.x - width / 2, position.y - height / 2, width, height};
    }

    bool TransformExtension::IsVisibleOnScreen(Platform::UI::RectTransform* rectTransform)
    {
        return IsVisibleHorizontally(rectTransform) && IsVisibleVertically(rectTransform);
    }

    bool TransformExtension::IsVisibleHorizontally(Platform::UI::RectTransform* rectTransform)
    {
        // WorldRect answers a null with an empty rectangle at the origin, which would pass the
        // test below, so a missing element has to be refused here.
        if (!rectTransform) return false;
        Platform::Rect r = WorldRect(rectTransform);
        return r.x >= -r.width && r.x <= ScreenUtils::k_rect().width + r.width;
    }

    bool TransformExtension::IsVisibleVertically(Platform::UI::RectTransform* rectTransform)
    {
        if (!rectTransform) return false;
        Platform::Rect r = WorldRect(rectTransform);
        return r.y >= -r.height && r.y <= ScreenUtils::k_rect().height + r.height;
    }

    // Needs a non-null element; the callers check first. Corners (10, 20) and (110, 70) give x 10,
    // y 20, width 100 and height 50.
    Platform::Rect TransformExtension::CornerRect(Platform::UI::RectTransform* rectTransform)
    {
        auto corners = rectTransform->WorldCorners();
        // Bottom-left and top-right corners.
        return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }

    bool TransformExtension::IsVisibleFrom(Platform::UI::RectTransform* rectTransform, const Platform::Rect& bounds)
    {
        return rectTransform && CornerRect(rectTransform).Overlaps(bounds);
    }

    bool TransformExtension::IsVisibleWithin(Platform::UI::RectTransform* rectTransform, const Platform::Rect& bounds)
    {
        return IsVisibleFrom(rectTransform, bounds);
    }

    bool TransformExtension::IsVisibleFrom(Platform::UI::RectTransform* rectTransform, Platform::UI::RectTransform* bounds)
    {
        // Both pointers are checked before CornerRect dereferences the bounds; the resulting
        // rectangle selects the other overload.
        return rectTransform && bounds && IsVisibleFrom(rectTransform, CornerRect(bounds));
    }

    bool TransformExtension::IsVisibleWithin(Platform::UI::RectTransform* rectTransform, Platform::UI::RectTransform* bounds)
    {
        return IsVisibleFrom(rectTransform, bounds);
    }
}
