#pragma once

#include "game/world/characters/TouchComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class TouchComponent;

    // A dropping lying in an enclosure or the petting zoo. It asks to be
    // cleaned on a press (not on a release), or when the keeper reaches it.
    class DroppingView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DroppingView, "Murro.DroppingView")

        Platform::Event<DroppingView*, Platform::Vector2> OnTouchRequested;

        void OnTouched(Platform::Vector2 position) { OnTouchRequested.Invoke(this, position); }
        // As a tap would, at the dropping's place on the screen.
        void RequestTouch();
        void SetUnderwater();

        void SetTouchComponent(TouchComponent* touch) { m_touchComponent = touch; }
        void SetWaterEffect(Platform::GameObject* effect) { m_waterEffect = effect; }
        TouchComponent* GetTouchComponent() const { return m_touchComponent.Get(); }

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        Platform::Handle<TouchComponent> m_touchComponent;
        Platform::Handle<Platform::GameObject> m_waterEffect;
    };
}
