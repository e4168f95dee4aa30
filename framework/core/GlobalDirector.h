#pragma once

#include "framework/core/Director.h"
#include "platform/engine/Routine.h"

#include <string>

namespace CoreFramework
{
    // The one director of the whole run. It survives scene switches, holds the
    // framework's and the game's services and is the static entry point to
    // them, to the ready event, to timed callbacks and to long-running routines.
    class GlobalDirector : public Director
    {
    public:
        PLATFORM_TYPE(GlobalDirector, "CoreFramework.GlobalDirector")

        static constexpr const char* k_directorName = "GlobalDirector";
        static constexpr const char* k_defaultDirectorPath = "Prefabs/GlobalDirector";

        static GlobalDirector* GetInstance();
        static bool HasInstance();
        static bool IsGlobalDirectorReady();
        static void CallWhenReady(Platform::Action callback);

        template <class T>
        static T* Service()
        {
            if (GlobalDirector* instance = GetInstance()) return instance->GetService<T>();
            Platform::Log::Error("Cannot access '" + std::string(Platform::TypeNameOf<T>()) +
                                 "' until the GlobalDirector is fully initialised");
            return nullptr;
        }

        // The service, or null without a message: for the services a caller
        // can do without (those a build switch or a test leaves out), and for
        // the code that may run before the global director or after it.
        template <class T>
        static T* FindService()
        {
            return HasInstance() ? CoreFramework::FindService<T>(s_instance->GetServiceSupplier()) : nullptr;
        }

        template <class T>
        static T* Factory()
        {
            if (GlobalDirector* instance = GetInstance()) return instance->GetFactory<T>();
            Platform::Log::Error("Cannot access '" + std::string(Platform::TypeNameOf<T>()) +
                                 "' until the GlobalDirector is fully initialised");
            return nullptr;
        }

        // Routines and timed callbacks live on the global director, whatever
        // scenes come and go. Once it is disposed they answer the null handle.
        static Platform::RoutineHandle ExecuteRoutine(Platform::Routine routine);
        static void CancelRoutine(Platform::RoutineHandle handle);
        static Platform::RoutineHandle WaitFor(double seconds, Platform::Action callback);
        static Platform::RoutineHandle WaitForRealTime(double seconds, Platform::Action callback);
        static Platform::RoutineHandle WaitForFrame(Platform::Action callback);

        static Platform::Event<> OnReady;

        // Forgets the registered instance and the disposed flag (tests start a new run).
        static void ResetStatics();

        int ExecutionOrder() const override { return -1000; }

    protected:
        bool OnDirectorAwake() override;
        void OnDirectorDispose() override;
        void StartInitialisedState() override;
        void OnApplicationQuit() override;

    private:
        static GlobalDirector* s_instance;
        static bool s_isDisposed;
    };
}
