/*
 * Moves and zooms the scene's camera holder and routes presses on the world. The state machine
 * decides which input counts: its enter and exit callbacks add and remove handlers on the view's
 * events, so a drag is followed only in Dragging and taps only in Idle and DragInertia. Drags,
 * glides, pans and the correction after a zoom all end in UpdatePosition, which clamps, moves the
 * holder and raises OnCameraMoved. Drags work from m_origin plus m_offset, so whatever else moves
 * the camera must leave m_offset in step, or the next drag jumps.
 */
#include "game/world/camera/CameraController.h"

#include "framework/util/TweenUtils.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/TouchComponent.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <vector>

namespace Murro
{
    namespace
    {
        // Exact comparison on purpose: it tells limits never set, still at their zero default,
        // from real ones.
        bool IsZero(const Platform::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
    }

    CameraController::CameraController(CoreFramework::LocalDirector* localDirector, CameraView* view)
        : FSMController(localDirector, view), m_view(view)
    {
        // Read once: every later offset is measured from this start, and SetScreenBounds never
        // shuts it out.
        if (Platform::Transform* holder = view ? view->CameraHolder() : nullptr) m_origin = holder->LocalPosition();
    }

    void CameraController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_statePanning, [this] { EnterStatePanning(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateDragging, [this] { EnterStateDragging(); }, nullptr, [this] { ExitStateDragging(); });
        // Gliding borrows Idle's enter and exit, so a tap or a new drag is heard while the camera
        // still moves.
        m_fsm.RegisterStateCallback(k_stateDragInertia, [this] { EnterStateIdle(); }, [this] { UpdateStateDragInertia(); },
                                    [this] { ExitStateIdle(); });
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void CameraController::OnDispose()
    {
        // Both tweens call back into this controller, so they must not outlive it.
        CoreFramework::TweenUtils::Stop(m_zoomTween, false);
        CoreFramework::TweenUtils::Stop(m_panTween, false);
        // Disposal can come in any state, so the handlers of both the idle and the dragging set
        // are taken off.
        ListenForTouches(false);
        ExitStateDragging();
    }

    Platform::Vector3 CameraController::GetCameraPosition() const
    {
        CameraView* view = m_view.Get();
        Platform::Transform* holder = view ? view->CameraHolder() : nullptr;
        return holder ? holder->LocalPosition() : Platform::Vector3();
    }

    float CameraController::GetCameraSize() const
    {
        CameraView* view = m_view.Get();
        Platform::Camera* camera = view ? view->GetCamera() : nullptr;
        return camera ? camera->OrthographicSize() : 0.0f;
    }

    // --- limits ---

    void CameraController::SetScreenBounds(const Platform::Bounds& bounds)
    {
        CameraView* view = m_view.Get();
        Platform::Camera* camera = view ? view->GetCamera() : nullptr;
        // The orthographic size is half the view's height, so w and h are half the view. With x
        // bounds -20 to 20, size 5 and aspect 2, w is 10 and the centre may go from -10 to 10.
        // With bounds -8 to 8 and a start at 0, the raw limits cross at 2 and -2, and both become
        // 0: the axis is locked at the start.
        const float h = camera ? camera->OrthographicSize() : 0.0f;
        const float w = camera ? h * camera->Aspect() : 0.0f;
        const Platform::Vector3 min = bounds.Min(), max = bounds.Max();
        // Never excluding the start, even for a view larger than the bounds.
        m_minPos.x = std::min(min.x + w, m_origin.x);
        m_minPos.y = std::min(min.y + h, m_origin.y);
        m_maxPos.x = std::max(max.x - w, m_origin.x);
        m_maxPos.y = std::max(max.y - h, m_origin.y);
        // The bounds are kept as given, since the limits depend on the zoom and UpdateSize derives
        // them again from here.
        m_cameraBounds = bounds;
        m_screenBound = true;
    }

    // The corners limit the camera's centre directly, so a zoom leaves them alone. The camera is
    // not moved here; the limits take hold at the next UpdatePosition.
    void CameraController::SetCameraBounds(const Platform::Bounds& bounds)
    {
        m_minPos = bounds.Min();
        m_maxPos = bounds.Max();
        m_cameraBounds = bounds;
        m_screenBound = false;
    }

    // Returns the position applied, which may differ from the one asked for. The z passed in is
    // ignored in favour of the holder's local z.
    Platform::Vector3 CameraController::UpdatePosition(Platform::Vector3 position)
    {
        CameraView* view = m_view.Get();
        Platform::Transform* holder = view ? view->CameraHolder() : nullptr;
        if (!holder) return position;
        if (!IsZero(m_minPos) && !IsZero(m_maxPos))
        {
            // std::clamp is undefined when the low end exceeds the high one, so the upper limit is
            // raised to at least the lower.
            position.x = std::clamp(position.x, m_minPos.x, std::max(m_minPos.x, m_maxPos.x));
            position.y = std::clamp(position.y, m_minPos.y, std::max(m_minPos.y, m_maxPos.y));
            // Written back from the clamped position, so a drag past the edge stores nothing up.
            // With a start at 0 and a limit of 10, a drag to 14 leaves the offset at 10, and one
            // unit back shows at once as 9.
            m_offset = position - m_origin;
        }
        const Platform::Vector3 now = holder->Position();
        const Platform::Vector3 next(position.x, position.y, holder->LocalPosition().z);
        if (next.x != now.x || next.y != now.y || next.z != now.z)
        {
            // Set before the event, so that listeners reading the camera find the new position.
            holder->SetPosition(next);
            OnCameraMoved.Invoke(next);
        }
        return next;
    }

    // Takes a pointer delta in pixels and tells whether the holder moved, which the glide uses to
    // notice that it has hit the limits. Under a parent, the transformed origin is subtracted to
    // drop the parent's translation and keep its rotation and scale.
    bool CameraController::MoveCamera(Platform::Vector2 delta)
    {
        CameraView* view = m_view.Get();
        Platform::Transform* holder = view ? view->CameraHolder() : nullptr;
        Platform::Camera* camera = view ? view->GetCamera() : nullptr;
        if (!holder || !camera) return false;
        const Platform::Vector3 before = holder->Position();
        // One screen pixel is 2 x size / pixel height world units on both axes.
        const float unit = camera->OrthographicSize() / static_cast<float>(std::max(1, Platform::Screen::Height())) * 2;
        // At size 5 on a screen 1000 pixels high, a unit is 0.01, so a 100 pixel drag to the right
        // is one world unit. Inverted, the holder goes one unit left and the world seems to follow
        // the finger.
        Platform::Vector3 world((view->m_inverseX ? -delta.x : delta.x) * unit, (view->m_inverseY ? -delta.y : delta.y) * unit, 0);
        // The holder's own axes, when it sits under a turned parent.
        if (Platform::GameObject* parent = holder->Owner().GetParent())
            world = parent->GetTransform().TransformPoint(world) - parent->GetTransform().TransformPoint({});
        // Without limits UpdatePosition leaves m_offset alone, so this sum is what carries the
        // position from one drag to the next.
        m_offset += world;
        const Platform::Vector3 after = UpdatePosition(m_origin + m_offset);
        return after.x != before.x || after.y != before.y || after.z != before.z;
    }

    // --- zoom ---

    void CameraController::UpdateSize(float size)
    {
        CameraView* view = m_view.Get();
        Platform::Camera* camera = view ? view->GetCamera() : nullptr;
        if (!camera) return;
        // The size comes first, because the collider and the limits below are both computed from
        // it.
        camera->SetOrthographicSize(size);
        // The screen's collider goes on covering the screen.
        if (Platform::BoxCollider2D* collider = view->Collider(); collider && view->m_changeColliderSize)
            collider->SetSize({2 * camera->OrthographicSize() * camera->Aspect(), 2 * camera->OrthographicSize()});
        if (!m_screenBound) return;
        SetScreenBounds(m_cameraBounds);
        // Zooming out narrows the limits, so the camera may now stand outside them. With x bounds
        // -20 to 20, aspect 2 and a start at 0, going from size 5 to 8 takes the limit from 10 to
        // 4, and a camera at 9 is pulled to 4.
        if (Platform::Transform* holder = view->CameraHolder()) UpdatePosition(holder->Position());
    }

    void CameraController::SetCameraSize(float size, float seconds, Platform::Action callback)
    {
        // Two running zooms would both write the size every frame.
        CoreFramework::TweenUtils::Stop(m_zoomTween, false);
        if (seconds == 0)
        {
            UpdateSize(size);
            if (callback) callback();
            return;
        }
        const float current = GetCameraSize();
        if (current == size) return;
        // The ease overshoots, so the size briefly passes its target; each step goes through
        // UpdateSize, which keeps the collider and limits in step throughout.
        m_zoomTween = Platform::Tweens::FromTo<float>(current, size, seconds, [this](float value) { UpdateSize(value); })
                          .SetEase(Platform::Ease::OutBack);
        if (CameraView* view = m_view.Get()) m_zoomTween.SetTarget(view);
        if (callback) m_zoomTween.OnComplete(std::move(callback));
    }

    // --- pans ---

    void CameraController::FocusOnTarget(Platform::Vector3 target, float seconds)
    {
        // State callbacks take no arguments, so the target and time travel in members and must be
        // set before the action that enters Panning.
        m_focusTarget = target;
        m_panTime = seconds;
        CoreFramework::TweenUtils::Stop(m_panTween, false);
        m_fsm.ExecuteAction(k_actionPan);
    }

    void CameraController::EnterStatePanning()
    {
        CoreFramework::TweenUtils::Stop(m_panTween, false);
        // Start and target are copied into the tween's callback, so a later change of
        // m_focusTarget cannot bend a pan under way. From 0 to 10, a progress of 1.1 gives 11
        // before it settles at 10, unless the limits stop it sooner.
        const Platform::Vector3 start = GetCameraPosition();
        const Platform::Vector3 target = m_focusTarget;
        m_panTween = Platform::Tweens::FromTo<float>(0.0f, 1.0f, m_panTime,
                                                     [this, start, target](float progress) {
                                                         // Not clamped: the overshooting ease passes the target and settles back.
                                                         UpdatePosition(start + (target - start) * progress);
                                                     })
                         .SetEase(m_panEase)
                         .OnComplete([this] {
                             // Without limits the pan has not touched m_offset; taking it from the
                             // holder here lets the next drag start where the pan ended.
                             if (CameraView* view = m_view.Get())
                                 if (Platform::Transform* holder = view->CameraHolder()) m_offset = holder->Position() - m_origin;
                             m_fsm.ExecuteAction(k_actionIdle);
                         });
        if (CameraView* view = m_view.Get()) m_panTween.SetTarget(view);
    }

    // --- drags ---

    void CameraController::ListenForTouches(bool listen)
    {
        CameraView* view = m_view.Get();
        if (!view) return;
        // Removing before adding keeps each handler subscribed once, however often listening is
        // switched on.
        view->OnClickDownRequested.Remove(this, &CameraController::OnClickDown);
        view->OnClickUpRequested.Remove(this, &CameraController::OnClickUp);
        view->OnDragBeginRequested.Remove(this, &CameraController::OnDragBegin);
        if (!listen) return;
        view->OnClickDownRequested.Add(this, &CameraController::OnClickDown);
        view->OnClickUpRequested.Add(this, &CameraController::OnClickUp);
        view->OnDragBeginRequested.Add(this, &CameraController::OnDragBegin);
    }

    void CameraController::EnterStateIdle() { ListenForTouches(true); }
    void CameraController::ExitStateIdle() { ListenForTouches(false); }

    // The drag's beginning is heard in Idle or DragInertia, its movement and end only from here
    // on.
    void CameraController::EnterStateDragging()
    {
        CameraView* view = m_view.Get();
        if (!view) return;
        view->OnDragRequested.Add(this, &CameraController::OnDrag);
        view->OnDragEndRequested.Add(this, &CameraController::OnDragEnd);
    }

    void CameraController::ExitStateDragging()
    {
        CameraView* view = m_view.Get();
        if (!view) return;
        view->OnDragRequested.Remove(this, &CameraController::OnDrag);
        view->OnDragEndRequested.Remove(this, &CameraController::OnDragEnd);
    }

    void CameraController::OnDragBegin()
    {
        // The switch only refuses new drags; one already under way goes on to its end.
        if (m_dragEnabled) m_fsm.ExecuteAction(k_actionDrag);
    }

    void CameraController::OnDrag(Platform::PointerEventData& eventData)
    {
        // Kept in pixels, so that the last delta before the release becomes the starting speed of
        // the glide.
        m_lastMovement = eventData.delta;
        MoveCamera(m_lastMovement);
    }

    void CameraController::OnDragEnd() { m_fsm.ExecuteAction(k_actionDragEnd); }

    // Each frame keeps m_inertiaDecrease of the last delta. At 0.85, a throw of 20 pixels goes 17,
    // 14.45 and so on, and falls to the threshold on the 19th frame. It ends sooner when the
    // limits block all movement.
    void CameraController::UpdateStateDragInertia()
    {
        // Once a frame, not scaled by the frame's time.
        m_lastMovement = m_lastMovement * m_inertiaDecrease;
        const bool moved = MoveCamera(m_lastMovement);
        if (!moved || m_lastMovement.SqrMagnitude() <= k_inertiaThreshold) m_fsm.ExecuteAction(k_actionIdle);
    }

    // --- taps ---

    void CameraController::OnClickDown(Platform::PointerEventData& eventData)
    {
        m_clickDownTime = Platform::Time::Now();
        CheckPropagateTouch(eventData, [&eventData](TouchComponent& target) { target.OnPointerDown(eventData); });
    }

    void CameraController::OnClickUp(Platform::PointerEventData& eventData)
    {
        if ((Platform::Time::Now() - m_clickDownTime).TotalSeconds() > k_tapSeconds) return;
        // The target is looked up afresh at the release. Only when none takes it does the tap
        // become the camera's own.
        if (CheckPropagateTouch(eventData, [&eventData](TouchComponent& target) { target.OnPointerUp(eventData); })) return;
        OnCameraTapped.Invoke(eventData.pointerCurrentRaycast.worldPosition);
    }

    // Hands the action to one touch component at most and returns whether there was one.
    bool CameraController::CheckPropagateTouch(Platform::PointerEventData& eventData, const std::function<void(TouchComponent&)>& action)
    {
        if (!eventData.pointerCurrentRaycast.IsValid()) return false;
        CameraView* view = m_view.Get();
        const Platform::GameObject* own = view ? &view->GetGameObject() : nullptr;
        std::vector<TouchComponent*> candidates;
        candidates.reserve(10);
        for (const Platform::RaycastResult& hit : Platform::EventSystem::RaycastAll(eventData.position))
        {
            Platform::GameObject* object = hit.gameObject.Get();
            // The view's own object may be among the hits and is passed over, so that what lies
            // behind it can be found.
            if (!object || object == own) continue;
            if (auto* touch = object->GetComponent<TouchComponent>(); touch && touch->IsActiveAndEnabled()) candidates.push_back(touch);
        }
        if (candidates.empty()) return false;
        // Highest priority first; among equals the first hit. (Subtracting
        // one priority from the other would overflow at the ends of the range.)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TouchComponent* a, const TouchComponent* b) { return a->TouchPriority() > b->TouchPriority(); });
        // The list is not empty here, so front is valid. Hits with priorities 1, 5 and 5 give the
        // second hit.
        action(*candidates.front());
        return true;
    }
}
