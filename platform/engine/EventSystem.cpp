/*
 * Turns the frame's pointer actions into handler calls on scene objects. Process feeds them in
 * order to Press, Move and Release, which share one State holding the press in progress. Press
 * picks the pressed object and the drag candidate, Move goes through Drag to begin and continue a
 * drag, and Release sends up, click and end of drag before clearing the press. Targets come from
 * RaycastAll and are then searched upwards through the parents. Handlers and raycasters run inside
 * Guard, so one that throws does not break the routing.
 */
#include "platform/engine/EventSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <exception>

namespace Platform
{
    namespace
    {
        struct Registered
        {
            int id;
            EventSystem::Raycaster raycaster;
        };

        struct State
        {
            // Filled by Press and kept current by Move; CurrentPointer exposes it only while
            // pressed is true.
            float dragThreshold = EventSystem::k_defaultDragThreshold;
            std::vector<Registered> raycasters;
            int nextId = 1;
            bool pressed = false;
            PointerEventData data;
        };

        // A function-local static is built on first use, so callers need not care about static
        // initialisation order.
        State& S()
        {
            static State state;
            return state;
        }

        RaycastResult TopHit(Vector2 screen)
        {
            std::vector<RaycastResult> hits = EventSystem::RaycastAll(screen);
            return hits.empty() ? RaycastResult{} : hits.front();
        }

        // Declared ahead because Press may have to finish an older press.
        void Release(PointerEventData& data);

        // Runs on each move of a press, after the position is updated. The move that crosses the
        // threshold sends both the begin and the first OnDrag.
        void Drag(PointerEventData& data)
        {
            GameObject* drag = data.pointerDrag.Get();
            if (!drag) return;
            if (!data.dragging)
            {
                float threshold = S().dragThreshold;
                // Measured from the press position, not the last move, and squared to avoid a
                // root. With threshold 10, a pointer 6 right and 8 up gives 36 + 64 = 100, which
                // already begins the drag.
                bool far = (data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold;
                if (data.useDragThreshold && !far) return;
                EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
                // Set after the call, so OnBeginDrag still sees dragging as false.
                data.dragging = true;
                GameObject* press = data.pointerPress.Get();
                // Clearing pointerPress here also keeps Release from sending a second OnPointerUp.
                // When press and drag are the same object the press goes on, and a release over it
                // can still click.
                if (press && press != drag)
                {
                    EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                    data.eligibleForClick = false;
                    data.pointerPress = nullptr;
                    data.rawPointerPress = nullptr;
                }
            }
            // The handle is asked again because the handlers above may have destroyed the object.
            if (GameObject* target = data.pointerDrag.Get())
                EventSystem::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
        }

        void Press(Vector2 position)
        {
            State& s = S();
            if (s.pressed) Release(s.data); // a lost release: finish the old press first
            PointerEventData& data = s.data;
            // Starts from a blank state so that no drag flag, delta or target of the previous
            // press leaks into this one.
            data = PointerEventData();
            data.position = data.pressPosition = position;
            data.pressTime = Time::RealtimeSinceStartup();
            data.pointerCurrentRaycast = data.pointerPressRaycast = TopHit(position);
            data.eligibleForClick = true;
            // Set before the handlers run, so CurrentPointer is already valid inside
            // OnPointerDown.
            s.pressed = true;
            GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
            GameObject* pressed = EventSystem::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
            // An object that handles only clicks must still be recorded as pressed, because
            // Release compares it with the click handler under the pointer.
            if (!pressed) pressed = EventSystem::GetEventHandler<IPointerClickHandler>(hit);
            data.pointerPress = pressed;
            data.rawPointerPress = hit;
            data.clickCount = 1;
            // Looked up separately from the press, so a button inside a draggable list gives the
            // button as press and the list as drag.
            data.pointerDrag = EventSystem::GetEventHandler<IDragHandler>(hit);
            if (GameObject* drag = data.pointerDrag.Get())
                EventSystem::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
                    h.OnInitializePotentialDrag(data);
                });
        }

        void Move(Vector2 position)
        {
            State& s = S();
            if (!s.pressed) return;
            PointerEventData& data = s.data;
            // Taken before position is overwritten: going from (100, 100) to (106, 108) gives a
            // delta of (6, 8).
            data.delta = position - data.position;
            data.position = position;
            data.pointerCurrentRaycast = TopHit(position);
            Drag(data);
        }

        // The handler order is up, click, end of drag. The fields are cleared last, so those
        // handlers still see the press they belong to.
        void Release(PointerEventData& data)
        {
            State& s = S();
            // The target is found before any handler runs, so what OnPointerUp shows or hides does
            // not change which object is hit.
            data.pointerCurrentRaycast = TopHit(data.position);
            GameObject* press = data.pointerPress.Get();
            if (press) EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
            // Resolving upwards lets a press on a button's label and a release on its icon count
            // as one click, since both lead to the same button.
            GameObject* clickHandler = EventSystem::GetEventHandler<IPointerClickHandler>(over);
            // OnPointerUp may have destroyed the pressed object, so the handle is read again.
            press = data.pointerPress.Get();
            if (press && press == clickHandler && data.eligibleForClick)
                EventSystem::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
            if (data.dragging)
                if (GameObject* drag = data.pointerDrag.Get())
                    EventSystem::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
            data.pointerDrag = nullptr;
            data.dragging = false;
            s.pressed = false;
        }
    }

    float EventSystem::DragThreshold() { return S().dragThreshold; }
    void EventSystem::SetDragThreshold(float pixels) { S().dragThreshold = std::max(0.0f, pixels); }

    std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen)
    {
        std::vector<RaycastResult> results;
        UI::Canvas::Raycast(screen, results);
        // Copies: a raycaster may add or remove raycasters.
        std::vector<Registered> raycasters = S().raycasters;
        // Numbers follow the place in the list, not the id: the first raycaster's hits get 1, the
        // second's 2. Canvas hits keep the module they came with.
        int module = 1;
        for (auto& entry : raycasters)
        {
            size_t first = results.size();
            // If a raycaster throws, the hits it had already added stay and are numbered, and the
            // next raycaster still runs.
            Guard([&] { entry.raycaster(screen, results); });
            for (size_t i = first; i < results.size(); ++i) results[i].module = module;
            ++module;
        }
        // TopHit takes the front entry, so an invalid one left there would swallow the pointer.
        std::erase_if(results, [](const RaycastResult& r) { return !r.IsValid(); });
        return results;
    }

    int EventSystem::AddRaycaster(Raycaster raycaster)
    {
        // Reset does not rewind the counter, so an id from before a reset cannot remove a
        // raycaster added after it.
        int id = S().nextId++;
        S().raycasters.push_back({id, std::move(raycaster)});
        return id;
    }

    void EventSystem::RemoveRaycaster(int id)
    {
        std::erase_if(S().raycasters, [id](const Registered& r) { return r.id == id; });
    }

    const PointerEventData* EventSystem::CurrentPointer() { return S().pressed ? &S().data : nullptr; }

    std::optional<Rect> EventSystem::ScreenRectOf(GameObject& object)
    {
        if (!object.IsAlive()) return std::nullopt;
        // A RectTransform without a layer root falls through to the world path below.
        if (auto* rect = object.GetComponent<UI::RectTransform>(); rect && UI::Canvas::LayerRootOf(object))
            return rect->WorldBounds();
        // A world object is tapped where it takes the pointer: its collider,
        // else where it is drawn.
        std::optional<Rect> world;
        if (auto* collider = object.GetComponent<BoxCollider2D>(); collider && collider->IsActiveAndEnabled()) world = collider->WorldBounds();
        else if (auto* renderer = object.GetComponent<SpriteRenderer>()) world = renderer->WorldBounds();
        if (world)
        {
            Camera* camera = Camera::Main();
            if (!camera) return std::nullopt;
            Rect bounds = *world;
            Vector3 a = camera->WorldToScreenPoint({bounds.XMin(), bounds.YMin(), 0});
            Vector3 b = camera->WorldToScreenPoint({bounds.XMax(), bounds.YMax(), 0});
            // The corners may swap order on the screen. With a.x = 300 and b.x = 200 this gives x
            // = 200 and width 100, never a negative size.
            return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        }
        return std::nullopt;
    }

    GameObject* EventSystem::FindActiveObject(const std::string& name)
    {
        GameObject* first = nullptr;
        std::vector<Scene*> scenes = SceneManager::LoadedScenes();
        if (Scene* kept = SceneManager::KeptScene()) scenes.push_back(kept);
        std::function<GameObject*(GameObject&)> visit = [&](GameObject& object) -> GameObject* {
            // An inactive object ends the descent, so whatever is reached below has active parents
            // too and IsActiveSelf is enough.
            if (!object.IsAlive() || !object.IsActiveSelf()) return nullptr;
            if (object.GetName() == name)
            {
                // Looks at the object's own enabled components, not its parents'. A match here
                // stops the whole search, while a plain name match is only remembered.
                if (!HandlersOn<IPointerClickHandler>(&object).empty() || !HandlersOn<IPointerDownHandler>(&object).empty())
                    return &object;
                if (!first) first = &object;
            }
            for (auto& child : object.Children())
                if (GameObject* found = visit(*child)) return found;
            return nullptr;
        };
        for (Scene* scene : scenes)
            for (auto& root : scene->RootObjects())
                if (GameObject* found = visit(*root)) return found;
        return first;
    }

    // Has no preference for handlers: with two objects of that name where only the second takes
    // clicks, this lists both in search order, while FindActiveObject returns the second.
    std::vector<GameObject*> EventSystem::FindActiveObjects(const std::string& name)
    {
        std::vector<GameObject*> found;
        std::vector<Scene*> scenes = SceneManager::LoadedScenes();
        if (Scene* kept = SceneManager::KeptScene()) scenes.push_back(kept);
        std::function<void(GameObject&)> visit = [&](GameObject& object) {
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            if (object.GetName() == name) found.push_back(&object);
            for (auto& child : object.Children()) visit(*child);
        };
        for (Scene* scene : scenes)
            for (auto& root : scene->RootObjects()) visit(*root);
        return found;
    }

    // True means the tap was queued, not that the object will get it: routing goes by what is
    // top-most at that point when the tap is processed.
    bool EventSystem::Tap(GameObject& object)
    {
        auto rect = ScreenRectOf(object);
        if (!rect || rect->width <= 0 || rect->height <= 0) return false;
        Vector2 centre = rect->Center();
        Input::TapAt(centre.x, centre.y);
        return true;
    }

    void EventSystem::Process()
    {
        for (const PointerInput& action : Input::PointerActions())
        {
            switch (action.kind)
            {
            case PointerInput::Kind::Down: Press(action.position); break;
            case PointerInput::Kind::Move: Move(action.position); break;
            case PointerInput::Kind::Up:
                // An up with no press, for example after Reset dropped it, is ignored.
                if (!S().pressed) break;
                // A release elsewhere counts as a move first. Down at (0, 0) and up at (30, 0)
                // with nothing between still begins the drag, reports it at (30, 0) and then ends
                // it.
                if (action.position != S().data.position) Move(action.position);
                S().data.delta = {};
                Release(S().data);
                break;
            }
        }
    }

    // Drops the press silently: no up or end of drag is sent to its objects.
    void EventSystem::Reset()
    {
        State& s = S();
        s.pressed = false;
        s.data = PointerEventData();
        s.raycasters.clear();
        s.dragThreshold = k_defaultDragThreshold;
    }

    // Without this, an exception from OnPointerUp would leave Release before its cleanup and the
    // press would stay open.
    void EventSystem::Guard(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const std::exception& e)
        {
            Log::Error(std::string("A pointer handler failed: ") + e.what());
        }
        catch (...)
        {
            Log::Error("A pointer handler failed");
        }
    }
}
