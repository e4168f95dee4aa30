#pragma once

#include "platform/core/TypeId.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <string>

namespace Platform
{
    class GameObject;

    // A behaviour attached to a scene object. The engine calls its hooks:
    // Awake when it is created on an active object (or when its object first
    // becomes active), OnEnable/OnDisable as it becomes active and enabled or
    // stops being so, Start before its first Update, Update and LateUpdate each
    // frame, OnDestroy when it is freed at the end of the frame of its
    // destruction, and the application pause and quit notices.
    class Component : public Object
    {
    public:
        PLATFORM_TYPE_NAME("Platform.Component")
        virtual TypeId GetType() const { return TypeOf<Component>(); }

        GameObject& GetGameObject() const { return *m_gameObject; }
        const std::string& GetName() const;

        bool IsEnabled() const { return m_enabled; }
        void SetEnabled(bool enabled);
        bool IsActiveAndEnabled() const;

        template <class T>
        T* GetComponent() const;

        // Starts a routine owned by this component: its first step runs inside
        // this call; it ends with the component or by its handle.
        RoutineHandle StartRoutine(Routine routine);
        void StopRoutine(RoutineHandle handle);
        void StopAllRoutines();

        // Update order among components: lower first. Equal orders follow the
        // load order of the scenes, then creation order.
        virtual int ExecutionOrder() const { return 0; }

        // Bit flags a facility sets on its own component classes, so that its
        // per-frame walks find them without a dynamic_cast per component.
        uint32_t Traits() const { return m_traits; }

    protected:
        void AddTraits(uint32_t traits) { m_traits |= traits; }

        friend class GameObject;
        friend class Engine;
        friend struct ComponentActivation;
        friend struct ComponentHooks;

        virtual void Awake() {}
        virtual void OnEnable() {}
        virtual void Start() {}
        virtual void Update() {}
        virtual void LateUpdate() {}
        virtual void OnDisable() {}
        virtual void OnDestroy() {}
        virtual void OnApplicationPause(bool /*paused*/) {}
        virtual void OnApplicationQuit() {}

    private:
        void MarkDestroyed() override;

        GameObject* m_gameObject = nullptr;
        bool m_enabled = true;
        bool m_awoken = false;
        bool m_started = false;
        bool m_enableNotified = false; // OnEnable delivered and OnDisable not yet
        bool m_destroyNotified = false;
        uint64_t m_sequence = 0;
        uint32_t m_traits = 0;
        // Its place in the engine's list of behaviours; none before Awake and after its destruction.
        uint32_t m_behaviourSlot = UINT32_MAX;
    };
}
