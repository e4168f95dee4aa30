/*
 * Keeps the list of loaded scenes and swaps them by running builder functions registered under a
 * name. The asynchronous calls only append to a queue; ProcessOperations later takes requests from
 * its front and passes them to Build or Unload, while LoadSceneImmediate goes straight to Build.
 * Both paths share one state object, and DestroyScene empties any scene that leaves it. Objects
 * that must outlive a load move to a separate kept scene, which sits outside the list of loaded
 * scenes and so survives a Single load.
 */
#include "platform/engine/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <deque>
#include <map>

namespace Platform
{
    namespace
    {
        // One queued request. A load is carried out from its name and mode, an unload from sceneId
        // alone; op is shared with the caller, who watches it for completion.
        struct Operation
        {
            bool load = true;
            std::string name;
            LoadSceneMode mode = LoadSceneMode::Single;
            uint64_t sceneId = 0; // unloads
            long requestFrame = 0;
            std::shared_ptr<AsyncOperation> op;
        };

        struct SceneState
        {
            std::map<std::string, SceneBuilder> builders;
            std::vector<std::unique_ptr<Scene>> scenes; // load order
            // Owned apart from the loaded scenes, so clearing that list in a Single load can't
            // reach it; null until KeptScene first makes it.
            std::unique_ptr<Scene> kept;
            // Points into scenes without owning, so it has to be moved or cleared whenever its
            // scene leaves the list.
            Scene* active = nullptr;
            std::deque<Operation> operations;
            int nextOrdinal = 1;
        };

        // Built on the first call, so scenes can be registered even from static initialisers.
        // Nothing locks the state, so calls belong on one thread.
        SceneState& S()
        {
            static SceneState state;
            return state;
        }

        void DestroyScene(Scene& scene);
    }

    // Opens the private members of Scene and AsyncOperation to the helpers here. It must stay
    // outside the unnamed namespace: the friend declarations in the header name
    // Platform::SceneAccess, and a struct in there would be a different type.
    struct SceneAccess
    {
        static std::vector<std::unique_ptr<GameObject>>& Roots(Scene& scene) { return scene.m_roots; }
        static void SetName(Scene& scene, const std::string& name) { scene.m_name = name; }
        static void SetLoaded(Scene& scene, bool loaded) { scene.m_loaded = loaded; }
        static void SetOrdinal(Scene& scene, int ordinal) { scene.m_ordinal = ordinal; }
        static void Complete(AsyncOperation& op) { op.m_done = true; op.m_progress = 1; }
        static void Hold(AsyncOperation& op) { op.m_progress = 0.9f; }
    };

    namespace
    {
        void DestroyScene(Scene& scene)
        {
            // Cleared before any object dies, so hooks that run during the teardown already see
            // the scene as unloaded, and SetActiveScene and UnloadSceneAsync refuse it.
            SceneAccess::SetLoaded(scene, false);
            auto& roots = SceneAccess::Roots(scene);
            // Hooks may create or destroy further objects; walk until the scene is empty.
            while (!roots.empty())
            {
                GameObject* root = roots.front().get();
                Engine::Instance().DestroyNow(root);
                // The root may already have left the list during DestroyNow. It is erased here
                // only if it is still in front, and the pointer is only compared, never followed.
                if (!roots.empty() && roots.front().get() == root) roots.erase(roots.begin());
            }
        }

        // Creates a scene and fills it by running its builder before returning. The name is looked
        // up before anything is torn down, so an unknown one returns null and leaves the loaded
        // scenes as they were.
        Scene* Build(const std::string& name, LoadSceneMode mode)
        {
            SceneState& s = S();
            auto it = s.builders.find(name);
            if (it == s.builders.end()) return nullptr;
            if (mode == LoadSceneMode::Single)
            {
                // Every loaded scene goes; the kept objects stay.
                while (!s.scenes.empty())
                {
                    // Taken out of the list before its objects are destroyed, so hooks that query
                    // the loaded scenes no longer find it and may change the list without
                    // disturbing this loop.
                    std::unique_ptr<Scene> old = std::move(s.scenes.front());
                    s.scenes.erase(s.scenes.begin());
                    if (s.active == old.get()) s.active = nullptr;
                    DestroyScene(*old);
                }
                s.active = nullptr;
            }
            auto scene = std::make_unique<Scene>();
            SceneAccess::SetName(*scene, name);
            SceneAccess::SetLoaded(*scene, true);
            // Numbers start at 1 and are not reused, so each new scene ranks after earlier ones
            // and after the kept scene, which has 0.
            SceneAccess::SetOrdinal(*scene, s.nextOrdinal++);
            Scene* raw = scene.get();
            s.scenes.push_back(std::move(scene));
            if (mode == LoadSceneMode::Single || !s.active) s.active = raw;
            // A copy, because the builder may register its own name again or clear the
            // registrations, which would otherwise destroy the function while it runs.
            SceneBuilder builder = it->second;
            // New objects of the builder land in the new scene.
            Scene* previousActive = s.active;
            // With A active and B loaded additively, B is active only while its builder runs, then
            // A is again. After a Single load both pointers are the new scene, so the restore
            // changes nothing.
            s.active = raw;
            Engine::Instance().BeginBuild();
            try
            {
                builder(*raw);
            }
            catch (const std::exception& e)
            {
                // The scene stays loaded with whatever the builder made before it threw, and
                // control goes on to restore the active scene and close the build.
                Log::Error("Building scene " + name + " failed: " + e.what());
            }
            s.active = previousActive;
            Engine::Instance().EndBuild();
            return raw;
        }

        // Finds the scene by address among the loaded ones; a pointer that isn't in the list, such
        // as the kept scene's, does nothing.
        void Unload(Scene* scene)
        {
            SceneState& s = S();
            for (auto it = s.scenes.begin(); it != s.scenes.end(); ++it)
            {
                if (it->get() != scene) continue;
                std::unique_ptr<Scene> owned = std::move(*it);
                s.scenes.erase(it);
                // The earliest loaded scene that remains takes over, chosen before the teardown so
                // hooks never see the leaving scene as active.
                if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
                DestroyScene(*owned);
                return;
            }
        }
    }

    void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) { S().builders[name] = std::move(builder); }
    bool SceneManager::IsRegistered(const std::string& name) { return S().builders.count(name) != 0; }
    void SceneManager::ClearRegistrations() { S().builders.clear(); }

    std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode)
    {
        if (!IsRegistered(name))
        {
            Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
            return nullptr;
        }
        Operation operation;
        operation.load = true;
        operation.name = name;
        operation.mode = mode;
        operation.requestFrame = Time::FrameCount();
        operation.op = std::make_shared<AsyncOperation>();
        S().operations.push_back(operation);
        return operation.op;
    }

    std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name)
    {
        // When several loaded scenes share the name, the one loaded first is unloaded.
        return UnloadSceneAsync(GetSceneByName(name));
    }

    std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene)
    {
        if (!scene || !scene->IsLoaded()) return nullptr;
        Operation operation;
        operation.load = false;
        operation.name = scene->GetName();
        // The ID is kept instead of the pointer because an earlier request in the queue may
        // destroy the scene first.
        operation.sceneId = scene->GetInstanceID();
        operation.requestFrame = Time::FrameCount();
        operation.op = std::make_shared<AsyncOperation>();
        S().operations.push_back(operation);
        return operation.op;
    }

    // Bypasses the queue, so requests already waiting stay there and run later. In Single mode the
    // old scenes are destroyed before this returns, and pointers to them must not be used
    // afterwards.
    Scene* SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode)
    {
        if (!IsRegistered(name))
        {
            Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
            return nullptr;
        }
        return Build(name, mode);
    }

    void SceneManager::ProcessOperations()
    {
        SceneState& s = S();
        // Operations complete in request order; a load held back blocks the ones behind it.
        while (!s.operations.empty())
        {
            Operation& front = s.operations.front();
            // A request made in frame 10 runs in frame 11 at the earliest. This also ends the loop
            // when a builder or hook queues another request while operations are being processed.
            if (front.requestFrame >= Time::FrameCount()) break; // never in the frame of the request
            if (front.load && !front.op->AllowSceneActivation())
            {
                SceneAccess::Hold(*front.op);
                break;
            }
            // Copied and popped before it runs, so code called from it can add to the queue or
            // clear it without touching the operation in progress.
            Operation operation = front;
            s.operations.pop_front();
            if (operation.load)
            {
                Build(operation.name, operation.mode);
            }
            else
            {
                // Unload erases from the vector being walked, so the loop must break straight
                // after it. If the scene is already gone nothing matches, and the operation still
                // completes.
                for (auto& scene : s.scenes)
                    if (scene->GetInstanceID() == operation.sceneId) { Unload(scene.get()); break; }
            }
            SceneAccess::Complete(*operation.op);
        }
    }

    // Drops waiting requests without completing them, then destroys scenes from the last loaded to
    // the first, and the kept scene after them.
    void SceneManager::UnloadEverything()
    {
        SceneState& s = S();
        s.operations.clear();
        while (!s.scenes.empty())
        {
            std::unique_ptr<Scene> scene = std::move(s.scenes.back());
            s.scenes.pop_back();
            DestroyScene(*scene);
        }
        s.active = nullptr;
        if (s.kept)
        {
            std::unique_ptr<Scene> kept = std::move(s.kept);
            DestroyScene(*kept);
        }
    }

    Scene* SceneManager::GetActiveScene()
    {
        SceneState& s = S();
        // Falls back to the earliest loaded scene and remembers it, so the result is null only
        // when no scene is loaded.
        if (!s.active && !s.scenes.empty()) s.active = s.scenes.front().get();
        return s.active;
    }

    bool SceneManager::SetActiveScene(Scene* scene)
    {
        if (!scene || !scene->IsLoaded() || scene == S().kept.get()) return false;
        S().active = scene;
        return true;
    }

    int SceneManager::SceneCount() { return static_cast<int>(S().scenes.size()); }

    Scene* SceneManager::GetSceneAt(int index)
    {
        auto& scenes = S().scenes;
        return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[static_cast<size_t>(index)].get() : nullptr;
    }

    Scene* SceneManager::GetSceneByName(const std::string& name)
    {
        for (auto& scene : S().scenes)
            if (scene->GetName() == name) return scene.get();
        return nullptr;
    }

    std::vector<Scene*> SceneManager::LoadedScenes()
    {
        // A separate list, so callers can go on iterating while scenes load or unload; the
        // pointers don't keep their scenes alive.
        std::vector<Scene*> result;
        for (auto& scene : S().scenes) result.push_back(scene.get());
        return result;
    }

    Scene* SceneManager::KeptScene()
    {
        SceneState& s = S();
        if (!s.kept)
        {
            s.kept = std::make_unique<Scene>();
            SceneAccess::SetName(*s.kept, k_keptSceneName);
            SceneAccess::SetLoaded(*s.kept, true);
            SceneAccess::SetOrdinal(*s.kept, 0);
        }
        return s.kept.get();
    }

    // Scenes own only root objects, so a call on a child climbs to its topmost parent and moves
    // that whole hierarchy.
    void SceneManager::DontDestroyOnLoad(GameObject* object)
    {
        if (!object || !object->IsAlive()) return;
        while (object->GetParent()) object = object->GetParent();
        Scene* kept = KeptScene();
        Scene* from = object->GetScene();
        if (from == kept) return;
        auto& roots = SceneAccess::Roots(*from);
        for (auto it = roots.begin(); it != roots.end(); ++it)
        {
            if (it->get() != object) continue;
            // Ownership is taken before the erase, which would otherwise destroy the object.
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots.erase(it);
            owned->SetSceneRecursive(kept);
            SceneAccess::Roots(*kept).push_back(std::move(owned));
            Engine::Instance().RegisterBehaviour(nullptr); // order keys changed
            return;
        }
    }

    std::vector<Scene*> SceneManager::ScenesForSearch()
    {
        std::vector<Scene*> result = LoadedScenes();
        // Reads the field instead of calling KeptScene, so a search doesn't create the scene.
        if (S().kept) result.push_back(S().kept.get());
        return result;
    }
}
