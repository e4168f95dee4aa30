/*
 * Starts and ends the track board around the hand-over statics. Registering makes the scene known
 * by name; when the started scene calls back, empty statics get their defaults and the controller
 * is made on the view, and disposal takes the controller down again.
 */
#include "game/activities/FindLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/activities/trip/FindPrefabs.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/activities/trip/FindSceneView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    FindLocalDirector::FindLocalDirector() = default;
    FindLocalDirector::~FindLocalDirector() = default;

    void FindLocalDirector::SetView(FindSceneView* view) { m_view = view; }

    void FindLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        s_nextSceneID.clear();
        s_exitSceneID.clear();
        s_animalOfTheDay.clear();
    }

    void FindLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_find;
        if (Platform::SceneManager::IsRegistered(name)) return;
        FindPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { FindPrefabs::BuildScene(); });
    }

    void FindLocalDirector::OnSceneStarted()
    {
        // A second start keeps the running controller; making another would drop the first one
        // without its Dispose.
        if (m_controller) return;
        // The default is written into the static itself, so it outlasts this director and a later
        // start finds it as if it had been handed over.
        if (s_categoryID.empty()) s_categoryID = m_categoryID;
        if (s_exitSceneID.empty()) s_exitSceneID = DazudodarUvevoro::SceneIdentifiers::k_mainMenu;
        Platform::Log::Info("Track board starts: " + s_categoryID + ", then " + s_nextSceneID);
        FindSceneView* view = m_view.Get();
        if (!view) return;
        // The controller takes the exit scene when it is made, so that a refused board leaves for it.
        m_controller = CoreFramework::Controller::Create<FindSceneController>(this, view);
        m_controller->SetExitScene(s_exitSceneID);
    }

    void FindLocalDirector::OnDirectorDispose()
    {
        // Disposed explicitly, because releasing the pointer ends the controller only when nobody
        // else shares it.
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
