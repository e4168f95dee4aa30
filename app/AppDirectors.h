#pragma once

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"

#include <string>

namespace Murro
{
    // The program's own small global director until the online layer's
    // director takes its place: the framework's services and the online
    // layer's state, texts and clock, in the order the online layer's
    // director will register them. Until the connection flow exists it also
    // starts the content itself: the downloader reads its cache and the
    // packaged lists, then gets the manifest lists of the back-end's title
    // and publisher data, and the texts follow in the device's language.
    class AppGlobalDirector : public CoreFramework::GlobalDirector
    {
    public:
        PLATFORM_TYPE(AppGlobalDirector, "Murro.AppGlobalDirector")

        // The back-end keys of the two manifest lists, read in this order.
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
