/*
 * Lays out the UI layers, lists what they draw and finds what lies under a point. RootLayers
 * gathers the outermost enabled layers, and the other steps start from its order. UpdateLayout
 * walks each layer from the top down, DrawList runs that layout and then collects the graphics
 * with their opacity and clip, and Raycast reads the draw list backwards. Nothing is cached here,
 * so each call to DrawList or Raycast walks the layers afresh.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Platform::UI
{
    namespace
    {
        Vector2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

        // A disabled layer counts as none, so disabling a root layer can turn the layers inside it
        // into roots.
        bool HasLayer(const GameObject& object)
        {
            auto* layer = Traits::Find<UILayer>(object, Traits::k_layer);
            return layer && layer->IsEnabled();
        }

        // No value means nothing clips yet. Rectangles that don't meet give a size of zero, not a
        // negative one: spans 0 to 10 and 20 to 30 start at 20 with width 0, and the result still
        // clips.
        std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b)
        {
            if (!a) return b;
            float x0 = std::max(a->XMin(), b.XMin()), y0 = std::max(a->YMin(), b.YMin());
            float x1 = std::min(a->XMax(), b.XMax()), y1 = std::min(a->YMax(), b.YMax());
            return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }

        // A point inside the quad of a rectangle's corners (rotated elements included).
        bool QuadContains(const std::array<Vector3, 4>& c, Vector2 p)
        {
            // The cross product of the diagonals is twice the quad's area, signed by the direction
            // in which the corners run; only its magnitude matters here.
            float area = (c[2].x - c[0].x) * (c[3].y - c[1].y) - (c[2].y - c[0].y) * (c[3].x - c[1].x);
            if (std::fabs(area) < 1e-6f) return false; // a rectangle without size is hit nowhere
            bool positive = false, negative = false;
            for (int i = 0; i < 4; ++i)
            {
                Vector2 a = c[static_cast<size_t>(i)], b = c[static_cast<size_t>((i + 1) % 4)];
                // The sign tells on which side of the edge the point lies. Inside, all four agree,
                // whichever way the corners run; a zero, on an edge line, counts for neither side,
                // so the border is a hit.
                float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                if (cross > 0) positive = true;
                if (cross < 0) negative = true;
            }
            return !(positive && negative);
        }

        // The upright box around the corners. A rotated mask therefore clips by a larger area than
        // its own: a square of side 10 turned by 45 degrees clips by a box about 14.1 wide.
        Rect Bounds(const std::array<Vector3, 4>& c)
        {
            float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
            for (const Vector3& p : c)
            {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            return Rect(minX, minY, maxX - minX, maxY - minY);
        }

        // A root layer stops the search below it: layers inside are groups.
        void FindRootLayers(GameObject& object, std::vector<UILayer*>& roots)
        {
            // An inactive object hides its whole subtree, so layers below it are not searched
            // either.
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            if (auto* layer = Traits::Find<UILayer>(object, Traits::k_layer); layer && layer->IsEnabled())
            {
                roots.push_back(layer);
                return;
            }
            for (auto& child : object.Children()) FindRootLayers(*child, roots);
        }

        // What stays the same through one root layer's walk; opacity and clip change from branch
        // to branch and are passed by value instead, so that siblings don't affect each other.
        struct Walk
        {
            UILayer* layer;
            std::vector<DrawItem>* items;
        };

        void Collect(GameObject& object, Walk& walk, float opacity, std::optional<Rect> clip)
        {
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            // The root's own opacity comes in here too, as the walk starts at 1: a group at 0.5
            // inside a root at 0.8 draws at 0.4.
            if (auto* layer = Traits::Find<UILayer>(object, Traits::k_layer); layer && layer->IsEnabled()) opacity *= layer->Opacity();
            // Done before the components are listed, so a mask also clips the graphics on its own
            // object.
            if (auto* mask = Traits::Find<RectMask>(object, Traits::k_rectMask); mask && mask->IsEnabled())
                if (auto* rect = Traits::Find<RectTransform>(object, Traits::k_rectTransform)) clip = Intersect(clip, Bounds(rect->LaidOutWorldCorners()));
            for (auto& component : object.Components())
            {
                if (!(component->Traits() & Traits::k_graphic)) continue;
                auto* graphic = static_cast<Graphic*>(component.get());
                if (!graphic->IsAlive() || !graphic->IsEnabled()) continue;
                DrawItem item;
                item.graphic = graphic;
                item.layer = walk.layer;
                // The root's order, also for graphics under a nested layer, whose own order is not
                // used.
                item.sortOrder = walk.layer->SortOrder();
                item.opacity = opacity;
                item.clipped = clip.has_value();
                if (clip) item.clip = *clip;
                walk.items->push_back(item);
            }
            for (auto& child : object.Children()) Collect(*child, walk, opacity, clip);
        }

        // Parents first, so that every element is placed in its parent's
        // final rectangle; the walk hands each parent's size down instead of
        // every element looking up its ancestors again.
        void Lay(GameObject& object, Vector2 parentSize, Vector2 parentPivot)
        {
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            auto* rect = Traits::Find<RectTransform>(object, Traits::k_rectTransform);
            bool root = Canvas::IsLayerRoot(object);
            // Runs again whenever a later step may have changed the rectangle, so that the size
            // and pivot handed to the children are the final ones.
            auto place = [&](Vector2& size, Vector2& pivot) {
                if (root)
                {
                    Canvas::PlaceLayerRoot(object);
                    if (rect) rect->SyncSelf();
                    size = Canvas::LayerSize(object);
                }
                else if (rect)
                {
                    rect->SyncSelf(parentSize, parentPivot);
                    size = rect->LaidOutSize();
                    pivot = rect->Pivot();
                }
            };
            Vector2 size, pivot{0.5f, 0.5f};
            place(size, pivot);
            // A root takes its size from the screen, so it is not fitted. The fitter comes before
            // the layout groups because they must arrange children in the fitted size.
            if (rect && !root)
                if (auto* fitter = Traits::Find<AspectRatioFitter>(object, Traits::k_aspectRatioFitter);
                    fitter && fitter->IsEnabled() && fitter->Fit(*rect, parentSize))
                    place(size, pivot);
            bool laidOut = false;
            for (auto& component : object.Components())
            {
                if (!(component->Traits() & Traits::k_layoutGroup) || !component->IsAlive()) continue;
                auto* group = static_cast<LayoutGroup*>(component.get());
                // The call stands before the "or" so that each enabled group runs even when an
                // earlier one has already laid out.
                if (group->IsEnabled()) laidOut = group->RunLayoutIfNeeded() || laidOut;
            }
            // A group may have resized its own rectangle.
            if (laidOut) place(size, pivot);
            for (auto& child : object.Children()) Lay(*child, size, pivot);
        }
    }

    bool Canvas::IsLayerRoot(const GameObject& object)
    {
        if (!HasLayer(object)) return false;
        // The whole chain is searched, since a layer may sit several objects above with plain ones
        // between.
        for (const GameObject* p = object.GetParent(); p; p = p->GetParent())
            if (HasLayer(*p)) return false;
        return true;
    }

    GameObject* Canvas::LayerRootOf(const GameObject& object)
    {
        const GameObject* root = nullptr;
        // Each layer found on the way up replaces the last, which leaves the outermost; null when
        // there is none.
        for (const GameObject* p = &object; p; p = p->GetParent())
            if (HasLayer(*p)) root = p;
        return const_cast<GameObject*>(root);
    }

    float Canvas::ScaleFactor(const GameObject& root)
    {
        auto* scaler = Traits::Find<CanvasScaler>(root, Traits::k_canvasScaler);
        return scaler && scaler->IsEnabled() ? scaler->ScaleFactor(ScreenSize()) : 1.0f;
    }

    Vector2 Canvas::LayerSize(const GameObject& root)
    {
        float scale = ScaleFactor(root);
        Vector2 screen = ScreenSize();
        // A 1080 by 1920 screen at scale 0.5 is 2160 by 3840 layer units. The test avoids dividing
        // by zero.
        return scale > 0 ? Vector2(screen.x / scale, screen.y / scale) : screen;
    }

    void Canvas::PlaceLayerRoot(GameObject& root)
    {
        float scale = ScaleFactor(root);
        Transform& transform = root.GetTransform();
        // Rotation, scale and position are overwritten at every layout, so values set on a root
        // layer's transform by other code don't last.
        transform.SetLocalRotation(0);
        transform.SetLocalScale({scale, scale, 1});
        Vector2 screen = ScreenSize();
        transform.SetPosition({screen.x / 2, screen.y / 2, 0});
    }

    // Climbs from the object and gives the same product that Collect builds on its way down, so
    // the two must count layers alike.
    float Canvas::GroupOpacity(const GameObject& object)
    {
        float opacity = 1;
        for (const GameObject* p = &object; p; p = p->GetParent())
            if (auto* layer = Traits::Find<UILayer>(*p, Traits::k_layer); layer && layer->IsEnabled()) opacity *= layer->Opacity();
        return opacity;
    }

    std::vector<UILayer*> Canvas::RootLayers()
    {
        std::vector<UILayer*> roots;
        // Scene order as the engine searches: load order, kept objects last.
        std::vector<Scene*> scenes = SceneManager::LoadedScenes();
        if (Scene* kept = SceneManager::KeptScene()) scenes.push_back(kept);
        for (Scene* scene : scenes)
            for (auto& object : scene->RootObjects()) FindRootLayers(*object, roots);
        // The sort must be stable: layers of equal order keep the scene order in which they were
        // gathered.
        std::stable_sort(roots.begin(), roots.end(), [](UILayer* a, UILayer* b) { return a->SortOrder() < b->SortOrder(); });
        return roots;
    }

    std::vector<DrawItem> Canvas::DrawList()
    {
        // Layout comes first because Collect takes the mask bounds from the laid-out corners.
        UpdateLayout();
        std::vector<DrawItem> items;
        for (UILayer* layer : RootLayers())
        {
            Walk walk{layer, &items};
            Collect(layer->GetGameObject(), walk, 1.0f, std::nullopt);
        }
        return items;
    }

    void Canvas::Raycast(Vector2 screen, std::vector<RaycastResult>& results)
    {
        std::vector<DrawItem> items = DrawList();
        // The index is tested before it is lowered, so an empty list ends at once instead of
        // wrapping round. Hits are appended; what the caller already had in the results stays.
        for (size_t i = items.size(); i-- > 0;)
        {
            const DrawItem& item = items[i];
            if (!Traits::Find<Raycaster>(item.layer->GetGameObject(), Traits::k_raycaster)) continue;
            Graphic* graphic = item.graphic;
            if (!graphic->IsRaycastTarget()) continue;
            if (item.clipped && !item.clip.Contains(screen)) continue;
            RectTransform* rect = graphic->GetRectTransform();
            if (!rect || !QuadContains(rect->LaidOutWorldCorners(), screen)) continue;
            RaycastResult hit;
            hit.gameObject = &graphic->GetGameObject();
            hit.module = 0;
            hit.sortOrder = item.sortOrder;
            // The place in the whole draw list, not within the layer, so a higher depth is nearer
            // the front across layers.
            hit.depth = static_cast<int>(i);
            hit.screenPosition = screen;
            hit.worldPosition = Vector3(screen.x, screen.y, 0);
            results.push_back(hit);
        }
    }

    void Canvas::UpdateLayout()
    {
        // The parent size passed here is not used for placing, as a root takes its size from
        // LayerSize.
        for (UILayer* layer : RootLayers()) Lay(layer->GetGameObject(), {}, {0.5f, 0.5f});
    }
}
