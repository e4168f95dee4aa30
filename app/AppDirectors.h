#pragma once

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"

#include <string>

namespace Murro
{
    // The program's own small global director until the online layer's
    // director takes its place: the framework's core services.
    class AppGlobalDirector : public CoreFramework::GlobalDirector
    {
    public:
        PLATFORM_TYPE(AppGlobalDirector, "Murro.AppGlobalDirector")

    protected:
        void OnStartAddServicesState() override;
        void StartInitialisedState() override;
        void OnDirectorDispose() override;
    };

    // The first scene: waits for the global director, then moves on to the
    // lobby behind the fade.
    class BootDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(BootDirector, "Murro.BootDirector")

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;
    };

    class LobbyDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(LobbyDirector, "Murro.LobbyDirector")

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;
    };

    struct AppScenes
    {
        static constexpr const char* k_boot = "Boot";
        static constexpr const char* k_lobby = "Lobby";
        // Registers the program's templates and scenes.
        static void Register();
    };
}
