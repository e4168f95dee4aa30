#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/ObjectTable.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Platform
{
    class Component;
    class GameObject;

    // The frame loop and the bookkeeping of the scene graph. One frame runs, in
    // this order: scene operations that came due, input (keys, then the
    // pointer routed to its handlers), the fixed physics steps with their
    // collision, trigger and step callbacks, component updates (Start first for new
    // components; lower execution order first, then the scenes' load order),
    // routines and timed callbacks, tweens, the animation update, late
    // updates, the UI layout, end-of-frame destruction, the silent audio
    // device's share of the frame's unscaled time, then drawing.
    class Engine
    {
    public:
        static Engine& Instance();
        // Tears the whole world down (every scene, kept objects, routines).
        static void Reset();

        // Runs one frame. In the virtual clock mode `virtualDelta` seconds pass.
        void Step(float virtualDelta = 1.0f / 60.0f);
        void StepFrames(int frames, float virtualDelta = 1.0f / 60.0f);

        // The application goes to the background or returns: every active and
        // enabled component hears it at once.
        void SetApplicationPaused(bool paused);
        bool IsApplicationPaused() const { return m_paused; }

        // Quits: every component hears OnApplicationQuit, then every scene is
        // torn down. Inside a frame it happens at the end of that frame.
        void Quit();
        bool HasQuit() const { return m_quit; }
        bool InFrame() const { return m_inFrame; }

        // Asked to quit inside this frame: the quit happens when it ends.
        bool IsQuitting() const;

        // Per-frame hooks of facilities that live outside the engine core
        // (drawing). Called after end-of-frame destruction, also in the frame
        // that ends with a quit, before the world is torn down.
        using FrameHook = void (*)(void* context);
        void SetDrawHook(FrameHook hook, void* context) { m_drawHook = hook; m_drawContext = context; }
        // Removes the hook if it is still the one set with this context.
        void ClearDrawHook(void* context)
        {
            if (m_drawContext != context) return;
            m_drawHook = nullptr;
            m_drawContext = nullptr;
        }

        // --- internal bookkeeping ---
        void QueueDestroy(Object* object);
        void RegisterObject(Object* object);
        void UnregisterObject(Object* object);
        bool IsLiveObject(uint64_t id) const { return m_live.Contains(id); }
        void RegisterBehaviour(Component* component);
        void UnregisterBehaviour(Component* component);
        void BeginBuild();
        void EndBuild();
        bool IsBuilding() const { return m_buildDepth > 0; }
        void DeferAwake(Component* component);
        uint64_t NextSequence() { return ++m_sequence; }
        // Runs the hooks of an object's components and frees it (scene unload, quit).
        void DestroyNow(GameObject* object);

    private:
        Engine() = default;
        void UpdateComponents();
        void LateUpdateComponents();
        void FlushDestroyed();
        void NotifyDestroyed(GameObject& object);
        void NotifyDestroyed(Component& component);
        void FreeComponent(Component* component);
        void FreeObject(GameObject* object);
        // Closes the holes of destroyed behaviours, then sorts in the new ones.
        void SortBehaviours();
        void SortNewBehaviours();
        void TearDown();

        ObjectTable m_live;
        // Awoken components in update order; a destroyed one leaves a hole
        // (null) that the next sort closes, so that leaving a scene is one
        // pass over the list and not a search for each of its behaviours.
        std::vector<Component*> m_behaviours;
        size_t m_behaviourHoles = 0;
        bool m_behavioursDirty = false;
        std::vector<uint64_t> m_pendingDestroy;
        std::vector<uint64_t> m_deferredAwake;
        int m_buildDepth = 0;
        uint64_t m_sequence = 0;
        bool m_paused = false;
        bool m_quit = false;
        bool m_quitRequested = false;
        bool m_inFrame = false;
        FrameHook m_drawHook = nullptr;
        void* m_drawContext = nullptr;
    };
}
