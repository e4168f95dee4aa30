/*
 * Sets up the petting scene: factories and the visitor service first, then the camera and scene
 * controllers once the scene starts. The view and camera view must arrive through SetParts before
 * that start, because the controllers are built from them. Teardown runs in the opposite order of
 * creation.
 */
#include "game/activities/petting/PettingLocalDirector.h"

#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/activities/petting/PettingSceneController.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/activities/petting/PettingScenery.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "platform/core/Log.h"

namespace Murro
{
    PettingLocalDirector::PettingLocalDirector() = default;
    PettingLocalDirector::~PettingLocalDirector() = default;

    void PettingLocalDirector::RegisterScene() { PettingScenery::RegisterScene(); }

    void PettingLocalDirector::SetParts(PettingSceneView* view, CameraView* cameraView)
    {
        m_view = view;
        m_cameraView = cameraView;
    }

    void PettingLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<AnimalFactory>();
        m_factorySupplier->RegisterFactory<CategoryFactory>();
        m_factorySupplier->RegisterFactory<CharacterFactory>();
        m_serviceSupplier->RegisterService<VisitorService>();
    }

    void PettingLocalDirector::OnSceneStarted()
    {
        // A second start would build a second pair of controllers over the same views.
        if (m_started) return;
        m_started = true;
        // The camera controller comes first because the scene controller takes it as an argument;
        // it stays null when there is no camera view.
        if (CameraView* camera = m_cameraView.Get()) m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        if (PettingSceneView* view = m_view.Get())
            m_sceneController = CoreFramework::Controller::Create<PettingSceneController>(this, view, m_cameraController);
        Platform::Log::Info("Petting scene ready");
        // Cleared after the scene controller's constructor has copied the id, so the next load
        // does not replay the arrival.
        s_newAnimalID.clear();
    }

    void PettingLocalDirector::OnDirectorDispose()
    {
        // The scene controller goes first: its disposal still removes its tap handler from the
        // camera controller.
        if (m_sceneController) m_sceneController->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_sceneController.reset();
        m_cameraController.reset();
    }
}
