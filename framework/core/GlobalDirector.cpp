/*
 * Keeps one director registered in static state and offers static access to it. GetInstance finds
 * or creates it, OnDirectorAwake registers it, and entering Initialised releases the callbacks
 * queued by CallWhenReady. Timed callbacks are coroutines started on the instance. Once the
 * registered director is disposed, s_isDisposed keeps GetInstance from creating another until
 * ResetStatics.
 */
#include "framework/core/GlobalDirector.h"

#include "framework/core/LocalDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace CoreFramework
{
    GlobalDirector* GlobalDirector::s_instance = nullptr;
    bool GlobalDirector::s_isDisposed = false;
    Platform::Event<> GlobalDirector::OnReady;

    namespace
    {
        // The parameters are taken by value because a coroutine keeps copies of them in its frame;
        // a reference could dangle by the time the wait ends.
        Platform::Routine WaitScaled(double seconds, Platform::Action callback)
        {
            co_await Platform::WaitForSeconds(seconds);
            if (callback) callback();
        }

        Platform::Routine WaitReal(double seconds, Platform::Action callback)
        {
            co_await Platform::WaitForSecondsRealtime(seconds);
            if (callback) callback();
        }

        Platform::Routine WaitFrame(Platform::Action callback)
        {
            co_await Platform::WaitForNextFrame{};
            if (callback) callback();
        }
    }

    // Tries the registered instance, then a scene search, then the default template. The director
    // returned may not be ready yet.
    GlobalDirector* GlobalDirector::GetInstance()
    {
        if (s_instance) return s_instance;
        if (s_isDisposed)
        {
            Platform::Log::Error("The GlobalDirector has been already disposed");
            return nullptr;
        }
        if (auto* found = Platform::SceneManager::FindObjectOfType<GlobalDirector>())
        {
            // A duplicate rejected in OnDirectorAwake is marked disposed and so isn't picked up
            // here.
            if (!found->IsDisposed()) s_instance = found;
        }
        if (!s_instance)
        {
            if (!Platform::Resources::HasTemplate(k_defaultDirectorPath))
            {
                Platform::Log::Error("Failed to find a GlobalDirector - and to create a default one");
                return nullptr;
            }
            // s_instance isn't set here: the new object's OnDirectorAwake does that, so null is
            // returned if it hasn't run by then.
            Platform::GameObject* object = Platform::Resources::Instantiate(k_defaultDirectorPath);
            if (object) object->SetName(k_directorName);
        }
        return s_instance;
    }

    bool GlobalDirector::HasInstance() { return !s_isDisposed && s_instance != nullptr; }

    bool GlobalDirector::IsGlobalDirectorReady()
    {
        // After the global director's disposal there is nothing to be ready.
        if (s_isDisposed) return false;
        GlobalDirector* instance = GetInstance();
        return instance && instance->IsReady();
    }

    void GlobalDirector::CallWhenReady(Platform::Action callback)
    {
        // HasInstance is asked rather than GetInstance, so queuing a callback doesn't create a
        // director.
        if (HasInstance() && s_instance->IsReady())
        {
            if (callback) callback();
            return;
        }
        OnReady.Add(std::move(callback));
    }

    Platform::RoutineHandle GlobalDirector::ExecuteRoutine(Platform::Routine routine)
    {
        // Checked first, since GetInstance would log an error after disposal.
        if (s_isDisposed) return {};
        GlobalDirector* instance = GetInstance();
        if (!instance) return {};
        return instance->StartRoutine(std::move(routine));
    }

    void GlobalDirector::CancelRoutine(Platform::RoutineHandle handle)
    {
        if (!handle || s_isDisposed) return;
        if (GlobalDirector* instance = GetInstance()) instance->StopRoutine(handle);
    }

    Platform::RoutineHandle GlobalDirector::WaitFor(double seconds, Platform::Action callback)
    {
        return ExecuteRoutine(WaitScaled(seconds, std::move(callback)));
    }

    Platform::RoutineHandle GlobalDirector::WaitForRealTime(double seconds, Platform::Action callback)
    {
        return ExecuteRoutine(WaitReal(seconds, std::move(callback)));
    }

    Platform::RoutineHandle GlobalDirector::WaitForFrame(Platform::Action callback)
    {
        return ExecuteRoutine(WaitFrame(std::move(callback)));
    }

    void GlobalDirector::ResetStatics()
    {
        s_instance = nullptr;
        s_isDisposed = false;
        OnReady.Clear();
    }

    bool GlobalDirector::OnDirectorAwake()
    {
        if (!s_instance)
        {
            s_instance = this;
            Platform::SceneManager::DontDestroyOnLoad(&GetGameObject());
            return true;
        }
        if (s_instance != this)
        {
            // A second global director takes no part: only this component goes.
            m_disposed = true;
            Platform::Object::Destroy(this);
            // Makes Awake return before it creates suppliers or a machine. With m_disposed set,
            // the later OnDestroy skips OnDirectorDispose too.
            return false;
        }
        return true;
    }

    void GlobalDirector::OnDirectorDispose()
    {
        if (s_instance == this)
        {
            // Already null when Dispose goes on to the services, so FindService answers null while
            // they are being disposed.
            s_instance = nullptr;
            s_isDisposed = true;
        }
    }

    // The machine already stands in Initialised, so IsReady is true here and a callback that
    // itself uses CallWhenReady is served immediately instead of being queued.
    void GlobalDirector::StartInitialisedState()
    {
        // Waiting callbacks run once; later CallWhenReady calls run at once.
        for (auto& callback : OnReady.TakeAll())
            if (callback) callback();
    }

    void GlobalDirector::OnApplicationQuit()
    {
        if (m_disposed) return;
        // Local directors go first, before the global director's services are disposed.
        for (LocalDirector* director : Platform::SceneManager::FindObjectsOfType<LocalDirector>(true)) director->Dispose();
        Dispose();
    }
}
