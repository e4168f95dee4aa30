#pragma once

#include "platform/core/Math.h"
#include "platform/engine/PointerEvents.h"

#include <vector>

namespace Platform
{
    class GameObject;
    class UILayer;
}

namespace Platform::UI
{
    class Graphic;

    // One UI element to draw, in the order the renderer draws them.
    struct DrawItem
    {
        Graphic* graphic = nullptr;
        UILayer* layer = nullptr; // the root layer it belongs to
        int sortOrder = 0;
        // The product of the opacities of every layer from the root down to it.
        float opacity = 1;
        // The intersection of the rectangle masks above it, in screen pixels.
        bool clipped = false;
        Rect clip;
    };

    // The UI layers as a whole. A root layer is a UILayer with no UILayer
    // above it: a screen-space layer whose world units are screen pixels,
    // scaled by the CanvasScaler on its object. A UILayer inside another adds
    // its opacity to everything under it (a group) and keeps the parent's
    // place in the drawing order.
    //
    // Drawing order, back to front: root layers by sort order (equal orders
    // in scene order), and within a layer each object before its children,
    // children in sibling order. The pointer hits the same elements in the
    // opposite order, and only in root layers that carry a Raycaster.
    class Canvas
    {
    public:
        static bool IsLayerRoot(const GameObject& object);
        // The root layer's object above (or at) the object, or null.
        static GameObject* LayerRootOf(const GameObject& object);
        // Layer units to screen pixels.
        static float ScaleFactor(const GameObject& root);
        // The layer's size in its own units.
        static Vector2 LayerSize(const GameObject& root);
        // Puts a root layer's object over the screen (centre, scale).
        static void PlaceLayerRoot(GameObject& root);
        // The opacity an object is drawn with (its layers' opacities multiplied).
        static float GroupOpacity(const GameObject& object);

        // The active root layers, back to front.
        static std::vector<UILayer*> RootLayers();
        // Every active and enabled graphic, back to front, laid out first.
        static std::vector<DrawItem> DrawList();
        // The graphics under a screen point that take the pointer, top-most first.
        static void Raycast(Vector2 screen, std::vector<RaycastResult>& results);

        // Runs the layout groups and places every element of every layer
        // (the engine, after the late updates).
        static void UpdateLayout();
    };
}
