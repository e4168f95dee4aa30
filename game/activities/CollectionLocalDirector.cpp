/*
 * Registers the album scene and builds its controller when the scene starts, provided the view
 * handed to SetView is still alive. Nothing is handed over through statics here, so the view is
 * the only thing that must be in place first.
 */
#include "game/activities/CollectionLocalDirector.h"

#include "framework/core/ControllerService.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/activities/album/CollectionController.h"
#include "game/activities/album/CollectionPrefabs.h"
#include "game/activities/album/CollectionView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    CollectionLocalDirector::CollectionLocalDirector() = default;
    CollectionLocalDirector::~CollectionLocalDirector() = default;

    void CollectionLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_collection;
        // The registered name is the guard: a second call adds neither templates nor scene.
        if (Platform::SceneManager::IsRegistered(name)) return;
        CollectionPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { CollectionPrefabs::BuildScene(); });
    }

    void CollectionLocalDirector::SetView(CollectionView* view) { m_view = view; }

    void CollectionLocalDirector::OnSceneStarted()
    {
        if (m_controller) return;
        if (CollectionView* view = m_view.Get()) m_controller = CoreFramework::Controller::Create<CollectionController>(this, view);
    }

    void CollectionLocalDirector::OnDirectorDispose()
    {
        // Dispose runs before the reference is dropped, since another holder could keep the
        // controller object alive.
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
