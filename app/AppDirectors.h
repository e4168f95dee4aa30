#pragma once

#include "framework/core/LocalDirector.h"
#include "overlay/core/OverlayGlobalDirector.h"
#include "overlay/core/OverlaySplashLocalDirector.h"
#include "overlay/core/StartupLocalDirector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace CoreFramework
{
    class PopupView;
}

namespace DazudodarUvevoro
{
    class PopupConnecting;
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

    // The start-up scene: the connecting popup over the loading cover while
    // the overlay's start-up runs, then the hand-over to the placeholder
    // scene once the texts and the connection are ready.
    class AppStartupDirector : public DazudodarUvevoro::StartupLocalDirector
    {
    public:
        PLATFORM_TYPE(AppStartupDirector, "Murro.AppStartupDirector")

    protected:
        void StartInitialisedState() override;
        void OnLanguageLoaded() override;

    private:
        void HandOver();

        Platform::Handle<DazudodarUvevoro::PopupConnecting> m_popupConnecting;
    };

    // The placeholder scene the start-up hands over to, until the park map exists.
    class HandOverDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(HandOverDirector, "Murro.HandOverDirector")

    protected:
        void StartInitialisedState() override;
    };

    struct AppScenes
    {
        static constexpr const char* k_splash = "Splash";
        // The scene the start-up hands over to.
        static constexpr const char* k_handOver = "HandOver";
        // Registers the program's templates and scenes ("Startup" among them).
        static void Register();
    };
}
