/*
 * Changes scenes through routines that GlobalDirector runs, so a request returns while the engine
 * may still be loading or unloading. A switch must first win its frame in TakeSwitch and then
 * empties m_scenes; an additive load does neither. With a transition, the new scene is held back
 * until the overlay has shown, and the overlay hides only after the scene's directors are ready
 * and the callback has run. An unload calls its own callback, then the delegates waiting for that
 * scene, then falls back to the last scene left in m_scenes. A completed change raises
 * OnSceneActive with the name of the scene active by then.
 */
#include "framework/ui/SceneService.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/ui/SceneTransitionView.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UILayer.h"

namespace CoreFramework
{
    using Platform::SceneManager;

    SceneService::SceneService() { m_scenes.reserve(5); }

    bool SceneService::TakeSwitch(const std::string& sceneName)
    {
        // Two single loads started in one frame would both complete and the
        // later would replace the earlier unseen: the first one asked wins.
        const long frame = Platform::Time::FrameCount();
        // The frame number is the whole lock: nothing releases it, it lapses when the count moves
        // on. After a switch taken in frame 120, another in frame 120 is refused and one in frame
        // 121 passes, even if the first load is still running.
        if (m_switchFrame == frame)
        {
            Platform::Log::Warning("Scene switch to '" + sceneName + "' dropped: '" + m_switchScene + "' was asked first in this frame");
            return false;
        }
        m_switchFrame = frame;
        m_switchScene = sceneName;
        return true;
    }

    void SceneService::SwitchToScene(const std::string& sceneName, Platform::Action callback)
    {
        // Asked before the list is cleared, so a refused switch changes nothing but the log.
        if (!TakeSwitch(sceneName)) return;
        m_scenes.clear();
        GlobalDirector::ExecuteRoutine(StartLoadScene(sceneName, Platform::LoadSceneMode::Single, std::move(callback)));
    }

    void SceneService::SwitchToScene(const std::string& sceneName, const std::string& transition, Platform::Action callback)
    {
        if (!TakeSwitch(sceneName)) return;
        m_scenes.clear();
        // Both the operation and the view may be null here. StartTransition takes the overlay away
        // again for a null operation, and switches without an overlay for a null view.
        auto operation = SceneManager::LoadSceneAsync(sceneName, Platform::LoadSceneMode::Single);
        SceneTransitionView* view = CreateTransitionView(transition);
        GlobalDirector::ExecuteRoutine(StartTransition(std::move(operation), Platform::Handle<SceneTransitionView>(view), std::move(callback)));
    }

    void SceneService::LoadSceneAdditively(const std::string& sceneName, Platform::Action callback)
    {
        GlobalDirector::ExecuteRoutine(StartLoadScene(sceneName, Platform::LoadSceneMode::Additive, std::move(callback)));
    }

    void SceneService::UnloadScene(Platform::Action callback) { UnloadScene(GetActiveScene(), std::move(callback)); }

    void SceneService::UnloadScene(const std::string& sceneName, Platform::Action callback)
    {
        // A scene that is not loaded counts as unloaded already: the callback runs before this
        // call returns, and neither the waiting delegates nor OnSceneActive are triggered.
        if (!IsSceneLoaded(sceneName))
        {
            if (callback) callback();
            return;
        }
        GlobalDirector::ExecuteRoutine(StartUnloadScene(sceneName, std::move(callback)));
    }

    void SceneService::CallWhenUnloaded(const std::string& sceneName, Platform::Action callback)
    {
        // The first registration for a name creates its event and later ones join it. They run
        // once, since StartUnloadScene removes the entry when it fires.
        m_unloadedDelegates[sceneName].Add(std::move(callback));
    }

    std::string SceneService::GetActiveScene() const
    {
        Platform::Scene* scene = SceneManager::GetActiveScene();
        return scene ? scene->GetName() : std::string();
    }

    int SceneService::GetSceneCount() const { return SceneManager::SceneCount(); }

    bool SceneService::IsSceneLoaded(const std::string& sceneName) const { return SceneManager::GetSceneByName(sceneName) != nullptr; }

    void SceneService::SetActiveScene(const std::string& sceneName)
    {
        if (Platform::Scene* scene = SceneManager::GetSceneByName(sceneName)) SceneManager::SetActiveScene(scene);
    }

    SceneTransitionView* SceneService::CreateTransitionView(const std::string& transition)
    {
        std::string path = std::string(k_pathTransitionUI) + transition;
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Failed to load transition UI at '" + path + "'");
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(path);
        if (!object) return nullptr;
        // A single load destroys the objects of the old scene; the overlay has to outlast that to
        // cover the change.
        SceneManager::DontDestroyOnLoad(object);
        // Show ends at once on an active object, so the overlay must start inactive for its
        // showing to play.
        object->SetActive(false);
        if (auto* layer = object->GetComponentInChildren<Platform::UILayer>(true)) layer->SetSortOrder(k_defaultCanvasSortOrder);
        auto* view = object->GetComponent<SceneTransitionView>();
        if (!view)
        {
            Platform::Log::Error("Failed to load transition UI at '" + path + "'");
            Platform::Object::Destroy(object); // not a transition: nothing would ever take it away
        }
        return view;
    }

    // The parameters are taken by value because the routine outlives the call: a reference to the
    // caller's string could dangle after the first wait.
    Platform::Routine SceneService::StartLoadScene(std::string sceneName, Platform::LoadSceneMode mode, Platform::Action callback)
    {
        auto operation = SceneManager::LoadSceneAsync(sceneName, mode);
        if (!operation) co_return; // the engine has logged the unknown scene
        co_await Platform::WaitForOperation(operation);
        // Listed and made active before the callback, which can therefore rely on both. A scene
        // loaded twice is listed twice.
        m_scenes.push_back(sceneName);
        SetActiveScene(sceneName);
        if (callback) callback();
        OnSceneActive.Invoke(GetActiveScene());
    }

    Platform::Routine SceneService::StartTransition(std::shared_ptr<Platform::AsyncOperation> operation,
                                                    Platform::Handle<SceneTransitionView> view, Platform::Action callback)
    {
        if (!operation)
        {
            // The scene is unknown (the engine has logged it); take the overlay away again.
            if (SceneTransitionView* v = view.Get()) Platform::Object::Destroy(&v->GetGameObject());
            co_return;
        }
        // Keeps the old scene in place until the overlay covers it; the load itself goes on
        // meanwhile.
        operation->SetAllowSceneActivation(false);
        if (SceneTransitionView* v = view.Get())
        {
            Platform::RoutineHandle showing = GlobalDirector::ExecuteRoutine(v->Show());
            co_await Platform::WaitForRoutine(showing);
        }
        operation->SetAllowSceneActivation(true);
        co_await Platform::WaitForOperation(operation);

        // Held through handles because a director may be destroyed during the waits. One that is
        // gone counts as ready, so it cannot block the transition.
        std::vector<Platform::Handle<LocalDirector>> directors;
        for (LocalDirector* director : SceneManager::FindObjectsOfType<LocalDirector>()) directors.emplace_back(director);
        for (auto& director : directors)
        {
            std::function<bool()> ready = [director] {
                LocalDirector* d = director.Get();
                return !d || d->IsReady();
            };
            Platform::WaitUntil untilReady(ready);
            co_await untilReady;
        }

        // Runs while the overlay still covers the screen, so what the callback and the listeners
        // rearrange is not seen.
        if (callback) callback();
        OnSceneActive.Invoke(GetActiveScene());

        if (SceneTransitionView* v = view.Get())
        {
            Platform::RoutineHandle hiding = GlobalDirector::ExecuteRoutine(v->Hide());
            co_await Platform::WaitForRoutine(hiding);
        }
    }

    Platform::Routine SceneService::StartUnloadScene(std::string sceneName, Platform::Action callback)
    {
        auto operation = SceneManager::UnloadSceneAsync(sceneName);
        // Without an operation there is nothing to wait for, but the callback and the delegates
        // still run, so no caller is left waiting.
        if (operation) co_await Platform::WaitForOperation(operation);
        if (callback) callback();
        auto it = m_unloadedDelegates.find(sceneName);
        if (it != m_unloadedDelegates.end())
        {
            // Taken out of the map before it runs: a callback that registers again for the same
            // scene gets a new entry for the next unload and does not touch the event being
            // invoked.
            Platform::Event<> waiting = std::move(it->second);
            m_unloadedDelegates.erase(it);
            waiting.Invoke();
        }
        // Searched from the back, so of two equal names the later one goes. A name that is not
        // listed leaves the active scene as it is.
        for (auto rit = m_scenes.rbegin(); rit != m_scenes.rend(); ++rit)
        {
            if (*rit != sceneName) continue;
            // A reverse iterator's base is one element further on, hence the next. With A, B, C
            // and B unloaded, rit.base() is C and std::next(rit).base() is B; A and C stay and C
            // becomes active.
            m_scenes.erase(std::next(rit).base());
            if (!m_scenes.empty()) SetActiveScene(m_scenes.back());
            break;
        }
        OnSceneActive.Invoke(GetActiveScene());
    }
}
