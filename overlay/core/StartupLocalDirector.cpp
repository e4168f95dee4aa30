#include "overlay/core/StartupLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/social/AttributionService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void StartupLocalDirector::CallWhenConnected(Platform::Action callback)
    {
        if (m_connected)
        {
            if (callback) callback();
            return;
        }
        OnConnected.Add(std::move(callback));
    }

    void StartupLocalDirector::SetLoadingVisible(bool visible)
    {
        if (Platform::GameObject* loading = m_loadingObject.Get()) loading->SetActive(visible);
    }

    void StartupLocalDirector::SetLoadingObject(Platform::GameObject* loadingObject) { m_loadingObject = loadingObject; }

    void StartupLocalDirector::StartInitialisedState()
    {
        GameSettings* settings = GameSettings::Instance();
        const std::string gameID = settings ? settings->m_gameID : std::string();
        // The flow then ends its login with the wrong-game-id popup.
        if (gameID.empty()) Platform::Log::Error(k_errorNoGameID);
        SetLoadingVisible(true);
        m_connectionService = GlobalDirector::Service<ConnectionService>();
        m_attributionService = GlobalDirector::Service<AttributionService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        const bool textsLoaded = TextsLoaded();
        if (!textsLoaded && m_localisationService) m_localisationService->OnLanguageChanged.Add(this, &StartupLocalDirector::OnLanguageLoaded);
        // The flow is (re)started before texts loaded earlier are taken as the
        // last condition: after a restart the done flag of the previous run
        // still stands until the restart clears it, and start-up must wait for
        // the new run.
        if (m_connectionService)
        {
            if (m_connectionService->IsInitialised()) m_connectionService->Restart();
            else m_connectionService->Initialise(gameID);
            m_connectionService->OnConnectionEstablished.Add(this, &StartupLocalDirector::OnSuccessfullyConnected);
        }
        if (textsLoaded) OnLanguageLoaded();
    }

    void StartupLocalDirector::OnLanguageLoaded()
    {
        if (m_localisationService) m_localisationService->OnLanguageChanged.Remove(this, &StartupLocalDirector::OnLanguageLoaded);
        if (m_attributionService) m_attributionService->Initialise();
        OnSuccessfullyConnected();
    }

    void StartupLocalDirector::OnSuccessfullyConnected()
    {
        if (m_connected || !TextsLoaded() || !m_connectionService || !m_connectionService->IsDone()) return;
        m_connectionService->OnConnectionEstablished.Remove(this, &StartupLocalDirector::OnSuccessfullyConnected);
        SetLoadingVisible(false);
        m_connected = true;
        for (auto& callback : OnConnected.TakeAll())
            if (callback) callback();
    }

    bool StartupLocalDirector::TextsLoaded() const
    {
        // Without a text service there is nothing to wait for.
        return !m_localisationService || m_localisationService->IsLoaded();
    }

    void StartupLocalDirector::StopListening()
    {
        // The services are the global director's and outlive the scene, unless
        // the run is ending and the global director went first.
        if (!GlobalDirector::HasInstance()) return;
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &StartupLocalDirector::OnSuccessfullyConnected);
        if (m_localisationService) m_localisationService->OnLanguageChanged.Remove(this, &StartupLocalDirector::OnLanguageLoaded);
    }

    void StartupLocalDirector::OnDirectorDispose()
    {
        StopListening();
        m_connectionService = nullptr;
        m_attributionService = nullptr;
        m_localisationService = nullptr;
    }
}
