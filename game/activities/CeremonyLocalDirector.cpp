/*
 * Registers the ceremony scene and, once that scene starts, turns its view into a running
 * controller. The values written into the static hand-over fields beforehand are taken over while
 * the controller is created, then wiped, so they serve one ceremony. SetView has to run before
 * OnSceneStarted, which reads the view back from its handle, and OnDirectorDispose ends the
 * controller's life.
 */
#include "game/activities/CeremonyLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/activities/ceremony/CeremonyController.h"
#include "game/activities/ceremony/CeremonyPrefabs.h"
#include "game/activities/ceremony/CeremonyView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    CeremonyLocalDirector::CeremonyLocalDirector() = default;
    CeremonyLocalDirector::~CeremonyLocalDirector() = default;

    void CeremonyLocalDirector::SetView(CeremonyView* view) { m_view = view; }

    // The statics outlive the scene, so a new hand-over field needs its start value restored here
    // too, or it leaks into the next ceremony.
    void CeremonyLocalDirector::ResetStatics()
    {
        s_sceneID.clear();
        s_musicID.clear();
        s_musicPitch = 1.0f;
        s_ceremonyID.clear();
        s_nameText.clear();
        s_bodyText.clear();
        s_conservationStatus.clear();
        s_mythical = false;
        s_shareData.reset();
        s_spritePaths.clear();
        s_entityPaths.clear();
        s_soundPaths.clear();
    }

    void CeremonyLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_ceremony;
        if (Platform::SceneManager::IsRegistered(name)) return;
        CeremonyPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { CeremonyPrefabs::BuildScene(); });
    }

    void CeremonyLocalDirector::OnSceneStarted()
    {
        // A repeated start leaves before ResetStatics, so it cannot wipe a hand-over already
        // written for a later ceremony.
        if (m_controller) return;
        // Logged before the reset below, which empties both ids.
        Platform::Log::Info("Ceremony scene ready: " + s_ceremonyID + " then " + s_sceneID);
        if (CeremonyView* view = m_view.Get()) m_controller = CoreFramework::Controller::Create<CeremonyController>(this, view);
        // The controller has copied the hand-over: the next ceremony starts from nothing.
        ResetStatics();
    }

    void CeremonyLocalDirector::OnDirectorDispose()
    {
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
