#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    // A loaded scene: its root objects, in order.
    class Scene : public Object
    {
    public:
        const std::string& GetName() const { return m_name; }
        bool IsLoaded() const { return m_loaded; }
        const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return m_roots; }
        // The order in which scenes were loaded (the kept-objects scene is 0).
        int LoadOrdinal() const { return m_ordinal; }

    private:
        friend class SceneManager;
        friend class GameObject;
        friend class Engine;
        friend struct SceneAccess;

        std::string m_name;
        bool m_loaded = false;
        int m_ordinal = 0;
        std::vector<std::unique_ptr<GameObject>> m_roots;
    };

    // The progress of an asynchronous scene load or unload.
    class AsyncOperation
    {
    public:
        bool IsDone() const { return m_done; }
        float Progress() const { return m_progress; }
        // A load holds back at 0.9 while activation is not allowed.
        bool AllowSceneActivation() const { return m_allowActivation; }
        void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

    private:
        friend class SceneManager;
        friend struct SceneAccess;
        bool m_done = false;
        float m_progress = 0;
        bool m_allowActivation = true;
    };

    enum class LoadSceneMode { Single, Additive };

    using SceneBuilder = std::function<void(Scene&)>;

    // Scenes registered by name, loaded and unloaded asynchronously: a request
    // completes at the start of a later frame, never inside the call.
    class SceneManager
    {
    public:
        static constexpr const char* k_keptSceneName = "DontDestroyOnLoad";

        static void RegisterScene(const std::string& name, SceneBuilder builder);
        static bool IsRegistered(const std::string& name);
        static void ClearRegistrations();

        // Null (and an error) for a scene that is not registered.
        static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
        // Null when no loaded scene has that name.
        static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
        static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
        // Loads at once (the program's first scene, tests).
        static Scene* LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

        static Scene* GetActiveScene();
        static bool SetActiveScene(Scene* scene);
        // Loaded scenes, in load order, without the kept-objects scene.
        static int SceneCount();
        static Scene* GetSceneAt(int index);
        static Scene* GetSceneByName(const std::string& name);
        static std::vector<Scene*> LoadedScenes();
        // The scene of objects kept across loads.
        static Scene* KeptScene();

        // Keeps a root object alive across scene loads.
        static void DontDestroyOnLoad(GameObject* object);

        // Every component of class T in the loaded scenes (in load order, the
        // kept-objects scene last), active ones only unless asked.
        template <class T>
        static std::vector<T*> FindObjectsOfType(bool includeInactive = false)
        {
            std::vector<T*> result;
            for (Scene* scene : ScenesForSearch())
                for (auto& root : scene->RootObjects())
                    if (root->IsAlive())
                        for (T* found : root->GetComponentsInChildren<T>(includeInactive)) result.push_back(found);
            return result;
        }

        template <class T>
        static T* FindObjectOfType(bool includeInactive = false)
        {
            for (Scene* scene : ScenesForSearch())
                for (auto& root : scene->RootObjects())
                    if (root->IsAlive())
                        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
            return nullptr;
        }

        // --- engine ---
        static void ProcessOperations();
        static void UnloadEverything();

    private:
        static std::vector<Scene*> ScenesForSearch();
    };
}
