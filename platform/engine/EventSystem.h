#pragma once

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PointerEvents.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // Routes the pointer to the objects under it, in the input phase of the
    // frame. A press goes to the top-most object under the pointer (UI first,
    // by layer sort order and drawing order; then the hits of the world
    // raycasters): to the first object from it upwards with a press handler,
    // else with a click handler. The first drag handler from the hit upwards
    // hears the potential drag at once, and the drag itself once the pointer
    // has moved the drag threshold from the press; a drag that begins on
    // another object than the press releases the press and cancels its
    // click. A release on the pressed object's click handler is a click.
    class EventSystem
    {
    public:
        static constexpr float k_defaultDragThreshold = 10; // screen pixels

        static float DragThreshold();
        static void SetDragThreshold(float pixels);

        // Everything under a screen point, top-most first: the UI, then each
        // world raycaster's hits in the order it reports them.
        static std::vector<RaycastResult> RaycastAll(Vector2 screen);

        // A source of world hits (colliders seen by a camera). It appends its
        // hits, nearest first. Engine::Reset drops every raycaster, so a
        // facility adds its own again when the world is built.
        using Raycaster = std::function<void(Vector2 screen, std::vector<RaycastResult>& results)>;
        static int AddRaycaster(Raycaster raycaster);
        static void RemoveRaycaster(int id);

        // The pointer's state during a press, or null.
        static const PointerEventData* CurrentPointer();

        // The rectangle an object covers on the screen, in pixels: a UI
        // element's rectangle, or the bounds of a world object's collider
        // (else its sprite renderer) seen by the main camera. Nullopt for
        // anything else.
        static std::optional<Rect> ScreenRectOf(GameObject& object);
        // The active object of that name in the loaded scenes; among several,
        // one that handles the pointer wins, else the first found.
        static GameObject* FindActiveObject(const std::string& name);
        // Every active object of that name, in the order FindActiveObject
        // searches them (scenes, then depth first).
        static std::vector<GameObject*> FindActiveObjects(const std::string& name);
        // Queues a press and release at the centre of the object's screen
        // rectangle; they are routed in the next frame like any other tap.
        // False when the object covers nothing on the screen.
        static bool Tap(GameObject& object);

        // Calls `call` on every active and enabled component of the object
        // that implements the handler; false when there is none.
        template <class Handler, class F>
        static bool Execute(GameObject* target, F&& call)
        {
            std::vector<Handler*> handlers = HandlersOn<Handler>(target);
            std::vector<Handle<Component>> alive;
            for (Handler* handler : handlers) alive.emplace_back(dynamic_cast<Component*>(handler));
            for (size_t i = 0; i < handlers.size(); ++i)
                if (alive[i]) Guard([&] { call(*handlers[i]); });
            return !handlers.empty();
        }

        // The first object from this one upwards with a component handling it.
        template <class Handler>
        static GameObject* GetEventHandler(GameObject* object)
        {
            for (GameObject* p = object; p; p = p->GetParent())
                if (!HandlersOn<Handler>(p).empty()) return p;
            return nullptr;
        }

        // Execute on the first object upwards that handles it; that object, or null.
        template <class Handler, class F>
        static GameObject* ExecuteHierarchy(GameObject* root, F&& call)
        {
            GameObject* target = GetEventHandler<Handler>(root);
            if (target) Execute<Handler>(target, std::forward<F>(call));
            return target;
        }

        template <class Handler>
        static std::vector<Handler*> HandlersOn(GameObject* object)
        {
            std::vector<Handler*> result;
            if (!object || !object->IsAlive() || !object->IsActiveInHierarchy()) return result;
            for (auto& component : object->Components())
                if (component->IsActiveAndEnabled())
                    if (auto* handler = dynamic_cast<Handler*>(component.get())) result.push_back(handler);
            return result;
        }

        // --- engine ---
        // Routes this frame's pointer actions (the input phase).
        static void Process();
        // Forgets the press in progress, the raycasters and the threshold.
        static void Reset();

    private:
        static void Guard(const std::function<void()>& call);
    };
}
