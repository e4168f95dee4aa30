#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PointerEvents.h"

namespace Platform
{
    class BoxCollider2D;
    class Camera;
    class GameObject;
    class Transform;
}

namespace Murro
{
    // The scene camera's object: the camera, the holder its controller
    // moves, and a collider the size of the screen in front of the world,
    // so that every press on the world reaches the camera first. It only
    // raises the pointer's events.
    class CameraView : public DazudodarUvevoro::FSMView,
                       public Platform::IPointerDownHandler,
                       public Platform::IPointerUpHandler,
                       public Platform::IBeginDragHandler,
                       public Platform::IDragHandler,
                       public Platform::IEndDragHandler
    {
    public:
        PLATFORM_TYPE(CameraView, "Murro.CameraView")

        Platform::Event<Platform::PointerEventData&> OnClickDownRequested;
        Platform::Event<Platform::PointerEventData&> OnClickUpRequested;
        Platform::Event<> OnDragBeginRequested;
        Platform::Event<Platform::PointerEventData&> OnDragRequested;
        Platform::Event<> OnDragEndRequested;

        void OnPointerDown(Platform::PointerEventData& eventData) override { OnClickDownRequested.Invoke(eventData); }
        void OnPointerUp(Platform::PointerEventData& eventData) override { OnClickUpRequested.Invoke(eventData); }
        void OnBeginDrag(Platform::PointerEventData&) override { OnDragBeginRequested.Invoke(); }
        void OnDrag(Platform::PointerEventData& eventData) override { OnDragRequested.Invoke(eventData); }
        void OnEndDrag(Platform::PointerEventData&) override { OnDragEndRequested.Invoke(); }

        Platform::Camera* GetCamera() const { return m_camera.Get(); }
        Platform::Transform* CameraHolder() const;
        Platform::BoxCollider2D* Collider() const { return m_collider.Get(); }

        void SetCamera(Platform::Camera* camera);
        void SetCameraHolder(Platform::GameObject* holder);
        void SetCollider(Platform::BoxCollider2D* collider);

        // When set, the collider is made the size of the screen when the controller starts.
        bool m_changeColliderSize = true;
        // When set, a drag moves the world with the finger on that axis.
        bool m_inverseX = true;
        bool m_inverseY = true;

    protected:
        void InitialiseInternal() override;

    private:
        Platform::Handle<Platform::Camera> m_camera;
        Platform::Handle<Platform::GameObject> m_cameraHolder;
        Platform::Handle<Platform::BoxCollider2D> m_collider;
    };
}
