/*
 * Turns a pointer position on screen into a sorted list of the 2D colliders under it. While the
 * component is enabled, a callback registered with the event system finds the camera on the same
 * object, converts the screen point to world space, queries the physics world there and appends
 * one result per collider that passes the mask. The id kept from registration is what disabling
 * uses to remove the callback.
 */
#include "platform/physics/Physics2DRaycaster.h"

#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace Platform
{
    namespace
    {
        // How far in front an object is drawn: its sorting group's place, else its renderer's.
        std::pair<int, int> DrawnPlace(const GameObject& object)
        {
            if (const SortingGroup* group = object.GetComponentInParent<SortingGroup>()) return {group->SortingLayer(), group->SortingOrder()};
            if (const SpriteRenderer* renderer = object.GetComponent<SpriteRenderer>())
                return {renderer->SortingLayer(), renderer->SortingOrder()};
            // The lowest possible pair places an object with neither behind anything drawn at the
            // same distance.
            return {INT_MIN, INT_MIN};
        }
    }

    void Physics2DRaycaster::OnEnable()
    {
        // The callback holds a handle rather than this, so a call after the component is gone gets
        // null and adds no hits.
        Handle<Physics2DRaycaster> self(this);
        m_raycaster = EventSystem::AddRaycaster([self](Vector2 screen, std::vector<RaycastResult>& results) {
            Physics2DRaycaster* raycaster = self.Get();
            Camera* camera = raycaster ? raycaster->GetComponent<Camera>() : nullptr;
            if (!camera || !camera->IsActiveAndEnabled()) return;
            Vector3 eye = camera->GetGameObject().GetTransform().Position();
            Vector3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
            struct Hit
            {
                BoxCollider2D* collider;
                float distance;
                std::pair<int, int> place;
                size_t order;
            };
            std::vector<Hit> hits;
            size_t order = 0;
            for (BoxCollider2D* collider : Physics2D::OverlapPointAll({point.x, point.y}))
            {
                // Bit n admits layer n: a mask of 5 lets through layers 0 and 2 only.
                if (!(raycaster->m_eventMask & (1u << collider->Layer()))) continue;
                const GameObject& object = collider->GetGameObject();
                hits.push_back({collider, object.GetTransform().Position().z - eye.z, DrawnPlace(object), order++});
            }
            std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
                if (a.distance != b.distance) return a.distance < b.distance;
                // Pairs compare layer first, then order, so {1, 0} comes before {0, 50}.
                if (a.place != b.place) return a.place > b.place;
                // std::sort is not stable, so the query index settles full ties.
                return a.order < b.order;
            });
            for (const Hit& hit : hits)
            {
                RaycastResult result;
                result.gameObject = &hit.collider->GetGameObject();
                result.distance = hit.distance;
                result.screenPosition = screen;
                result.worldPosition = {point.x, point.y, hit.collider->GetGameObject().GetTransform().Position().z};
                results.push_back(result);
            }
        });
    }

    void Physics2DRaycaster::OnDisable()
    {
        if (m_raycaster) EventSystem::RemoveRaycaster(m_raycaster);
        m_raycaster = 0;
    }
}
