/*
 * Runs the frame loop and the life cycle of components. Step drives the subsystems in a fixed
 * order and calls the component hooks from a sorted list of behaviours. Destruction has two
 * stages: QueueDestroy marks an object and queues its id, then FlushDestroyed sends the last hooks
 * and frees it at the end of the frame. Hooks may create or destroy almost anything, so loops work
 * on copied lists and check ids in the live table before touching a pointer. Awake calls held back
 * during a build run when the outermost EndBuild is reached.
 */
#include "platform/engine/Engine.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

namespace Platform
{
    void RunDeferredActivation(Component& component);

    // Private hooks of components, reached by the engine only.
    struct ComponentHooks
    {
        static bool Started(Component& c) { return c.m_started; }
        static void SetStarted(Component& c) { c.m_started = true; }
        static bool Awoken(Component& c) { return c.m_awoken; }
        static uint64_t Sequence(Component& c) { return c.m_sequence; }
    };

    namespace
    {
        Engine* s_engine = nullptr;

        // Runs one hook and turns an exception into a log entry, so that a failing component does
        // not stop the frame or the hooks of the others.
        template <class F>
        void Guard(const Component& component, const char* hook, F&& call)
        {
            try
            {
                call();
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string(hook) + " of " + std::string(component.GetType().name) + " on '" + component.GetName() +
                           "' failed: " + e.what());
            }
            catch (...)
            {
                Log::Error(std::string(hook) + " of " + std::string(component.GetType().name) + " failed");
            }
        }
    }

    Engine& Engine::Instance()
    {
        if (!s_engine) s_engine = new Engine();
        return *s_engine;
    }

    // Brings the one engine instance back to its starting state. The scenes go first, because
    // their teardown can still run hooks that queue objects or start tweens; the queues and flags
    // are cleared after that. Clearing m_quit lets Step work again after a Quit.
    void Engine::Reset()
    {
        Engine& engine = Instance();
        engine.TearDown();
        Routines::Clear();
        Tweens::Clear();
        engine.m_pendingDestroy.clear();
        engine.m_deferredAwake.clear();
        engine.m_buildDepth = 0;
        engine.m_paused = false;
        engine.m_quit = false;
        engine.m_quitRequested = false;
        engine.m_inFrame = false;
        engine.m_drawHook = nullptr;
        engine.m_drawContext = nullptr;
        Input::Reset();
        EventSystem::Reset();
        Physics2D::Reset();
    }

    void Engine::TearDown()
    {
        SceneManager::UnloadEverything();
        // Objects already queued for destruction still get their hooks and are freed before the
        // list is dropped.
        FlushDestroyed();
        m_behaviours.clear();
        m_behaviourHoles = 0;
    }

    // The order is part of the contract. Time comes first because later steps read its delta.
    // Scene operations precede UpdateComponents, so behaviours they register can start in this
    // frame. LateUpdate follows routines, tweens and animators and sees their results, and layout
    // follows LateUpdate. Queued objects stay in memory until the flush, after all of these.
    void Engine::Step(float virtualDelta)
    {
        if (m_quit) return;
        m_inFrame = true;
        Time::BeginFrame(virtualDelta);
        SceneManager::ProcessOperations();
        Input::BeginFrame();
        EventSystem::Process();
        Physics2D::Simulate(Time::DeltaTime());
        UpdateComponents();
        Routines::Tick();
        Tweens::Update();
        Animator::UpdateAll(Time::DeltaTime());
        LateUpdateComponents();
        UI::Canvas::UpdateLayout();
        FlushDestroyed();
        AudioMixer::AdvanceFrame(Time::UnscaledDeltaTime());
        // Cleared before the drawing and the Quit below; while it is set, Quit would just record
        // another request.
        m_inFrame = false;
        // The last frame is drawn too, so that a screenshot taken at a quit
        // shows it.
        bool quitting = IsQuitting();
        if (m_drawHook) m_drawHook(m_drawContext);
        if (quitting) Quit();
    }

    bool Engine::IsQuitting() const { return m_quitRequested || Application::IsQuitRequested(); }

    void Engine::StepFrames(int frames, float virtualDelta)
    {
        // Stops early once a frame has ended in a quit.
        for (int i = 0; i < frames && !m_quit; ++i) Step(virtualDelta);
    }

    // Reports changes only; a repeated value sends nothing. Step does not look at this flag, so
    // pausing does not by itself stop frames.
    void Engine::SetApplicationPaused(bool paused)
    {
        if (m_paused == paused) return;
        m_paused = paused;
        std::vector<std::pair<Component*, uint64_t>> snapshot;
        for (Component* c : m_behaviours)
            if (c) snapshot.emplace_back(c, c->GetInstanceID());
        // The id is checked before the pointer is used, since an earlier hook may have freed the
        // component.
        for (auto [c, id] : snapshot)
            if (IsLiveObject(id) && c->IsActiveAndEnabled()) Guard(*c, "OnApplicationPause", [c = c, paused] { c->OnApplicationPause(paused); });
    }

    // Inside a frame this only records the request, and Step calls it again once the frame is
    // drawn. Outside a frame it acts at once.
    void Engine::Quit()
    {
        if (m_quit) return;
        if (m_inFrame)
        {
            m_quitRequested = true;
            return;
        }
        std::vector<std::pair<Component*, uint64_t>> snapshot;
        for (Component* c : m_behaviours)
            if (c) snapshot.emplace_back(c, c->GetInstanceID());
        // Unlike the pause notice, this one also reaches disabled components and inactive objects,
        // as long as they have awoken.
        for (auto [c, id] : snapshot)
            if (IsLiveObject(id) && c->IsAlive() && ComponentHooks::Awoken(*c))
                Guard(*c, "OnApplicationQuit", [c = c] { c->OnApplicationQuit(); });
        TearDown();
        Routines::Clear();
        Tweens::Clear();
        // From here on Step does nothing until Reset.
        m_quit = true;
    }

    void Engine::QueueDestroy(Object* object)
    {
        // An object no longer alive is not queued a second time.
        if (!object || !object->IsAlive()) return;
        object->MarkDestroyed();
        // The id is queued instead of the pointer, because the object may be freed along with its
        // parent before the flush; the lookup then finds nothing and skips it.
        m_pendingDestroy.push_back(object->GetInstanceID());
    }

    // The live table maps ids to objects, and a lookup that finds nothing tells that the object is
    // gone.
    void Engine::RegisterObject(Object* object) { m_live.Insert(object->GetInstanceID(), object); }
    void Engine::UnregisterObject(Object* object) { m_live.Erase(object->GetInstanceID()); }

    // Appends without sorting; the dirty flag makes the next SortBehaviours put the entry in its
    // place. A null component adds nothing and just asks for a new sort.
    void Engine::RegisterBehaviour(Component* component)
    {
        m_behavioursDirty = true;
        if (!component) return;
        component->m_behaviourSlot = static_cast<uint32_t>(m_behaviours.size());
        m_behaviours.push_back(component);
    }

    // Leaves a hole instead of erasing, so the slots of the other behaviours stay right and
    // removal costs no search. A component that is not in the list, or was already removed, fails
    // the slot check and is ignored.
    void Engine::UnregisterBehaviour(Component* component)
    {
        const uint32_t slot = component->m_behaviourSlot;
        if (slot >= m_behaviours.size() || m_behaviours[slot] != component) return;
        m_behaviours[slot] = nullptr;
        component->m_behaviourSlot = UINT32_MAX;
        ++m_behaviourHoles;
    }

    void Engine::BeginBuild() { ++m_buildDepth; }

    // Builds nest: with a depth of 2, the first call just lowers it to 1 and the second runs the
    // held-back Awakes.
    void Engine::EndBuild()
    {
        if (m_buildDepth > 0) --m_buildDepth;
        if (m_buildDepth > 0) return;
        // Awake runs once the whole template or scene exists, in creation order.
        while (!m_deferredAwake.empty())
        {
            // The batch is moved out because an Awake may defer more components; the outer loop
            // then picks those up.
            std::vector<uint64_t> batch = std::move(m_deferredAwake);
            m_deferredAwake.clear();
            for (uint64_t id : batch)
            {
                Object* live = m_live.Find(id);
                if (!live) continue;
                auto* component = dynamic_cast<Component*>(live);
                if (!component || !component->IsAlive()) continue;
                // A component on an inactive object is dropped from the queue without its Awake.
                if (!component->GetGameObject().IsActiveInHierarchy()) continue;
                Guard(*component, "Awake", [&] { RunDeferredActivation(*component); });
            }
        }
    }

    void Engine::DeferAwake(Component* component) { m_deferredAwake.push_back(component->GetInstanceID()); }

    void Engine::SortBehaviours()
    {
        if (!m_behavioursDirty && m_behaviourHoles == 0) return;
        if (m_behaviourHoles > 0)
        {
            // Holes go before the sort, whose comparison dereferences every entry.
            std::erase(m_behaviours, nullptr);
            m_behaviourHoles = 0;
        }
        if (m_behavioursDirty) SortNewBehaviours();
        // Erasing and sorting move entries, and UnregisterBehaviour finds a component by its slot,
        // so the slots are written anew.
        for (size_t i = 0; i < m_behaviours.size(); ++i) m_behaviours[i]->m_behaviourSlot = static_cast<uint32_t>(i);
    }

    void Engine::SortNewBehaviours()
    {
        m_behavioursDirty = false;
        // Compares execution order first, then the load order of the scene, then the creation
        // sequence. A component without a scene counts as load order 0.
        auto key = [](Component* c) {
            Scene* scene = c->GetGameObject().GetScene();
            return std::tuple(c->ExecutionOrder(), scene ? scene->LoadOrdinal() : 0, ComponentHooks::Sequence(*c));
        };
        auto before = [&](Component* a, Component* b) { return key(a) < key(b); };
        // New behaviours come at the end of a list sorted at the last frame:
        // sorting those alone and merging them in gives the order a stable
        // sort of the whole list gives, for a fraction of its comparisons.
        auto sortedEnd = std::is_sorted_until(m_behaviours.begin(), m_behaviours.end(), before);
        // With keys 1, 2, 5, 3, 4 the sorted part ends before 3; the tail 3, 4 is sorted and
        // merged in to give 1, 2, 3, 4, 5.
        std::stable_sort(sortedEnd, m_behaviours.end(), before);
        std::inplace_merge(m_behaviours.begin(), sortedEnd, m_behaviours.end(), before);
    }

    // Sends all due Starts before the first Update, so an Update can rely on the Starts of the
    // other components in the list. Components registered by these hooks are not in the copied
    // list and wait for the next frame.
    void Engine::UpdateComponents()
    {
        SortBehaviours();
        std::vector<std::pair<Component*, uint64_t>> snapshot;
        snapshot.reserve(m_behaviours.size());
        for (Component* c : m_behaviours)
            if (c) snapshot.emplace_back(c, c->GetInstanceID());
        for (auto [c, id] : snapshot)
        {
            if (!IsLiveObject(id) || !c->IsActiveAndEnabled() || ComponentHooks::Started(*c)) continue;
            // Marked before the call, so a Start that throws is not repeated and the component
            // still gets its Updates.
            ComponentHooks::SetStarted(*c);
            Guard(*c, "Start", [c = c] { c->Start(); });
        }
        for (auto [c, id] : snapshot)
        {
            // A component enabled after its turn in the first loop has not started yet, so its
            // Update waits too.
            if (!IsLiveObject(id) || !c->IsActiveAndEnabled() || !ComponentHooks::Started(*c)) continue;
            Guard(*c, "Update", [c = c] { c->Update(); });
        }
    }

    // Copies the list afresh without sorting. Behaviours added since UpdateComponents sit at the
    // end but have not started, so they are skipped.
    void Engine::LateUpdateComponents()
    {
        std::vector<std::pair<Component*, uint64_t>> snapshot;
        snapshot.reserve(m_behaviours.size());
        for (Component* c : m_behaviours)
            if (c) snapshot.emplace_back(c, c->GetInstanceID());
        for (auto [c, id] : snapshot)
        {
            if (!IsLiveObject(id) || !c->IsActiveAndEnabled() || !ComponentHooks::Started(*c)) continue;
            Guard(*c, "LateUpdate", [c = c] { c->LateUpdate(); });
        }
    }

    void Engine::NotifyDestroyed(Component& component)
    {
        // A component can be reached through its object and again through its own queue entry; the
        // flag keeps its hooks from running twice.
        if (component.m_destroyNotified) return;
        component.m_destroyNotified = true;
        // OnDisable is owed only after an OnEnable, and OnDestroy below only after an Awake.
        if (component.m_enableNotified)
        {
            component.m_enableNotified = false;
            Guard(component, "OnDisable", [&] { component.OnDisable(); });
        }
        if (component.m_awoken) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
        Routines::StopAllOwnedBy(&component);
        UnregisterBehaviour(&component);
    }

    void Engine::NotifyDestroyed(GameObject& object)
    {
        // By id, since a hook may free what comes after it; most objects
        // have a few parts, which are listed here without an allocation.
        constexpr size_t k_inline = 16;
        std::array<uint64_t, k_inline> inlineIds;
        std::vector<uint64_t> moreIds;
        // Copies every id before the first notice and looks each one up just before its turn, so
        // the list may change meanwhile. Up to 16 parts fit the array; 17 or more use the vector.
        // Components are told before children, and each child repeats this for its own parts.
        auto notifyAll = [&](const auto& parts, auto notify) {
            const size_t count = parts.size();
            uint64_t* ids = inlineIds.data();
            if (count > k_inline)
            {
                moreIds.resize(count);
                ids = moreIds.data();
            }
            for (size_t i = 0; i < count; ++i) ids[i] = parts[i]->GetInstanceID();
            for (size_t i = 0; i < count; ++i)
                if (Object* live = m_live.Find(ids[i])) notify(live);
        };
        notifyAll(object.m_components, [&](Object* live) { NotifyDestroyed(static_cast<Component&>(*live)); });
        notifyAll(object.m_children, [&](Object* live) { NotifyDestroyed(static_cast<GameObject&>(*live)); });
    }

    void Engine::FreeComponent(Component* component)
    {
        GameObject* owner = component->m_gameObject;
        if (!owner) return;
        auto& list = owner->m_components;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == component; });
        // The owner's list holds the component, so erasing the entry frees it and the pointer is
        // dead afterwards.
        if (it != list.end()) list.erase(it);
    }

    void Engine::FreeObject(GameObject* object)
    {
        // Everything below the object must have heard its destruction first.
        auto& list = object->m_parent ? object->m_parent->m_children : object->m_scene->m_roots;
        // A child is held by its parent and a root by its scene; erasing the entry there frees the
        // object with everything below it.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == object; });
        if (it != list.end()) list.erase(it);
    }

    // Destroys without waiting for the end of the frame. The id is saved first, because a hook may
    // already have freed the object, and then neither the pointer nor FreeObject may be used.
    void Engine::DestroyNow(GameObject* object)
    {
        if (!object) return;
        uint64_t id = object->GetInstanceID();
        object->MarkDestroyed();
        NotifyDestroyed(*object);
        if (m_live.Contains(id)) FreeObject(object);
    }

    void Engine::FlushDestroyed()
    {
        // Hooks can queue further objects while a batch is handled; the loop goes on until none
        // are left, so those are freed in the same flush.
        while (!m_pendingDestroy.empty())
        {
            std::vector<uint64_t> batch = std::move(m_pendingDestroy);
            m_pendingDestroy.clear();
            for (uint64_t id : batch)
            {
                Object* object = m_live.Find(id);
                if (!object) continue;
                if (auto* go = dynamic_cast<GameObject*>(object))
                {
                    NotifyDestroyed(*go);
                    if (m_live.Contains(id)) FreeObject(go);
                }
                else if (auto* component = dynamic_cast<Component*>(object))
                {
                    NotifyDestroyed(*component);
                    if (m_live.Contains(id)) FreeComponent(component);
                }
            }
        }
    }
}
