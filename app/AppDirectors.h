#pragma once

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/ui/PopupYesNoView.h"

#include <string>

namespace Murro
{
    // The program's own small global director until the online layer's
    // director takes its place: the framework's services and the online
    // layer's state, sound, texts and clock, in the order the online layer's
    // director will register them, with the build settings read first. Until the connection flow exists it also
    // starts the content itself: the downloader reads its cache and the
    // packaged lists, then gets the manifest lists of the back-end's title
    // and publisher data, and the texts follow in the device's language.
    class AppGlobalDirector : public CoreFramework::GlobalDirector
    {
    public:
        PLATFORM_TYPE(AppGlobalDirector, "Murro.AppGlobalDirector")

        // The back-end keys of the two manifest lists, read in this order,
        // when the build settings name none.
        static constexpr const char* k_titleManifestKey = "GameManifest";
        static constexpr const char* k_publisherManifestKey = "MasterManifest";

    protected:
        void OnStartAddServicesState() override;
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        void StartContent();
        void DownloadManifests();
        void LoadManifestList(const std::string& key, bool publisher, Platform::Action then);
        void OnLanguageChanged();
        // The key of a manifest list in the build settings, else the local back-end's.
        static std::string ManifestKey(bool publisher);

        // Requests the content endpoint had answered when the download began.
        size_t m_requestsBefore = 0;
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

    // The lobby: once the texts are there, a yes/no question whose answer is logged ("Popup PopupYesNo decided:
    // confirmed"). Its buttons are named ConfirmButton and CancelButton.
    class LobbyDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(LobbyDirector, "Murro.LobbyDirector")

        // The question's texts (category "Game").
        static constexpr const char* k_keyWelcomeHeader = "LobbyWelcomeHeader";
        static constexpr const char* k_keyWelcomeBody = "LobbyWelcomeBody";
        // Without the texts after this long (real seconds), the question shows its keys.
        static constexpr double k_textsWait = 5.0;

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        void OnTextsLoaded();
        void QueueWelcome();
        void FillWelcomeTexts();
        void StopListening();

        Platform::Handle<CoreFramework::PopupYesNoView> m_welcome;
        Platform::Action m_textsListener;
        Platform::RoutineHandle m_textsTimeout;
        bool m_welcomeQueued = false;
    };

    struct AppScenes
    {
        static constexpr const char* k_boot = "Boot";
        static constexpr const char* k_lobby = "Lobby";
        // Registers the program's templates and scenes.
        static void Register();
    };
}
