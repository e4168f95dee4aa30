#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
}

namespace DazudodarUvevoro
{
    class AttributionService;
    class ConnectionService;
    class LocalisationService;

    // The director of the start-up scene ("Startup"), where the back-end
    // connection is made. When the scene is ready it starts the connection
    // flow (or restarts it when it already ran), waits until both the flow is
    // done and the texts of the player's language are loaded, hides its
    // loading object and raises its one-shot OnConnected. The game derives
    // its own start-up director from it (connecting popup, hand-over).
    //
    // Start-up finishes at most once per entry into the scene: a new entry
    // (after a restart) makes a new director that waits again.
    class StartupLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(StartupLocalDirector, "DazudodarUvevoro.StartupLocalDirector")

        static constexpr const char* k_errorNoGameID = "No Game ID is specified. Please create a GameSettings asset in the Resources folder.";

        // Raised and cleared when start-up is connected.
        Platform::Event<> OnConnected;

        // Runs the callback at once when start-up is connected, else when it is.
        void CallWhenConnected(Platform::Action callback);
        // Shows or hides the loading object, when there is one.
        void SetLoadingVisible(bool visible);
        // The object shown while connecting, set when the scene is built.
        void SetLoadingObject(Platform::GameObject* loadingObject);
        bool IsConnected() const { return m_connected; }

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;
        // Finishes start-up once the texts are loaded and the flow is done.
        virtual void OnSuccessfullyConnected();
        virtual void OnLanguageLoaded();

        Platform::Handle<Platform::GameObject> m_loadingObject;
        bool m_connected = false;
        ConnectionService* m_connectionService = nullptr;
        AttributionService* m_attributionService = nullptr;
        LocalisationService* m_localisationService = nullptr;

    private:
        bool TextsLoaded() const;
        void StopListening();
    };
}
