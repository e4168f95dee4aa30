#pragma once

#include "framework/core/LocalDirector.h"
#include "overlay/core/OverlayGlobalDirector.h"
#include "overlay/core/OverlaySplashLocalDirector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace CoreFramework
{
    class PopupView;
}

namespace Murro
{
    // What the program writes in its log about the run, beside the global
    // director on its object: the build settings, the director by its type
    // with its services once it is ready, the number of definitions of each
    // of the game's data types, the texts as they load, the connection with
    // the player, the downloads of the start, and each popup as it comes to
    // the front of its queue with its header, so that the log tells what the
    // player was asked.
    class ProgramLog : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ProgramLog, "Murro.ProgramLog")

    protected:
        void Awake() override;
        void Update() override;
        void LateUpdate() override;
        void OnDestroy() override;

    private:
        void OnDirectorReady();
        void OnLanguageChanged();
        void OnConnectionEstablished();
        void StopListening();

        bool m_directorReported = false;
        // Requests the content endpoint had answered before the flow began.
        size_t m_requestsBefore = 0;
        bool m_downloadsReported = false;
        Platform::Handle<CoreFramework::PopupView> m_front;
    };

    // The splash scene: the overlay's splash, logged.
    class AppSplashDirector : public DazudodarUvevoro::OverlaySplashLocalDirector
    {
    public:
        PLATFORM_TYPE(AppSplashDirector, "Murro.AppSplashDirector")

    protected:
        void StartInitialisedState() override;
    };

    struct AppScenes
    {
        static constexpr const char* k_splash = "Splash";
        // Registers the program's templates and scenes: the splash, the
        // game's start-up ("Startup"), the park map ("MainMenu") and the
        // placeholders of the scenes still to come.
        static void Register();
    };
}
