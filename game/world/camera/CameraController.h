#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Ease.h"
#include "platform/engine/PointerEvents.h"
#include "platform/engine/Tween.h"

#include <functional>
#include <string>

namespace Murro
{
    class CameraView;
    class TouchComponent;

    // The scene's camera: dragged with a finger and thrown with inertia,
    // panned to a focus point, zoomed, kept inside limits; and the road of
    // every world tap: a press and its release go to the touch target of
    // highest priority under the finger (among equals, the first hit), a
    // release more than a second after its press goes nowhere, and a tap on
    // no target is the camera's own tap on the world.
    //
    // Taps are routed only while idle or gliding; presses during a drag or
    // a pan reach nobody. Main thread only.
    class CameraController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionPan = "Pan";
        static constexpr const char* k_actionDrag = "Drag";
        static constexpr const char* k_actionDragEnd = "DragEnd";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_statePanning = "Panning";
        static constexpr const char* k_stateDragging = "Dragging";
        static constexpr const char* k_stateDragInertia = "DragInertia";
        static constexpr const char* k_animationPath = "Animations/Camera";
        // The squared pointer delta at or below which a throw stops.
        static constexpr float k_inertiaThreshold = 1.0f;
        static constexpr float k_focusTime = 1.0f;
        // A release later than this after its press is no tap.
        static constexpr double k_tapSeconds = 1.0;

        // Raised when the camera holder's position really changes.
        Platform::Event<Platform::Vector3> OnCameraMoved;
        // A tap that reached no touch target, at its world point.
        Platform::Event<Platform::Vector3> OnCameraTapped;

        CameraController(CoreFramework::LocalDirector* localDirector, CameraView* view);

        // Limits that keep the whole view inside the world bounds at every zoom.
        void SetScreenBounds(const Platform::Bounds& bounds);
        // Limits that keep the camera position inside the bounds.
        void SetCameraBounds(const Platform::Bounds& bounds);
        Platform::Vector3 GetCameraPosition() const;
        void FocusOnTarget(Platform::Vector3 target, float seconds);
        void FocusOnTargetImmediate(Platform::Vector3 target) { FocusOnTarget(target, 0); }
        void SetDragEnabled(bool enabled) { m_dragEnabled = enabled; }
        bool IsDragEnabled() const { return m_dragEnabled; }
        float GetCameraSize() const;
        // With 0 seconds at once, callback included; at the size already,
        // nothing (no callback); otherwise an overshooting tween.
        void SetCameraSize(float size, float seconds, Platform::Action callback = nullptr);

        Platform::Ease m_panEase = Platform::Ease::OutBack;
        float m_inertiaDecrease = 0.85f;

        // For tests and the benchmark: the limits and the throw.
        Platform::Vector3 MinPosition() const { return m_minPos; }
        Platform::Vector3 MaxPosition() const { return m_maxPos; }
        Platform::Vector2 LastMovement() const { return m_lastMovement; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        bool MoveCamera(Platform::Vector2 deltaMovement);
        Platform::Vector3 UpdatePosition(Platform::Vector3 position);
        void UpdateSize(float size);
        bool CheckPropagateTouch(Platform::PointerEventData& eventData, const std::function<void(TouchComponent&)>& action);

        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStatePanning();
        void EnterStateDragging();
        void ExitStateDragging();
        void UpdateStateDragInertia();

        void ListenForTouches(bool listen);
        void OnClickDown(Platform::PointerEventData& eventData);
        void OnClickUp(Platform::PointerEventData& eventData);
        void OnDragBegin();
        void OnDrag(Platform::PointerEventData& eventData);
        void OnDragEnd();

        Platform::Handle<CameraView> m_view;
        Platform::Vector2 m_lastMovement;
        Platform::Vector3 m_origin;
        Platform::Vector3 m_offset;
        Platform::Vector3 m_minPos;
        Platform::Vector3 m_maxPos;
        Platform::Vector3 m_focusTarget;
        Platform::Tween m_zoomTween;
        Platform::Tween m_panTween;
        float m_panTime = 0;
        bool m_dragEnabled = true;
        Platform::Bounds m_cameraBounds;
        bool m_screenBound = false;
        Platform::DateTime m_clickDownTime = Platform::DateTime::MinValue();
    };
}
