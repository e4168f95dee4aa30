/*
 * Decides what the enclosure scene shows and builds the controllers that show it. The static
 * fields carry the request in: the enclosure id picks a definition, and the definition together
 * with its built state picks an environment template. If either is lacking, the scene hands over
 * to the park map instead of creating controllers. Otherwise the camera controller is made first,
 * then the scene controller that works with it, then the request bubbles. Disposal runs the other
 * way round, and the arrival fields are cleared on both paths.
 */
#include "game/world/EnclosureLocalDirector.h"

#include "game/meta/RequestsController.h"
#include "game/meta/RequestsView.h"
#include "framework/core/ControllerService.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/enclosure/EnclosureScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    EnclosureLocalDirector::EnclosureLocalDirector() = default;
    EnclosureLocalDirector::~EnclosureLocalDirector() = default;

    void EnclosureLocalDirector::ResetArrival()
    {
        s_newAnimalID.clear();
        s_newBaby = false;
        s_focus = FocusType::Animals;
    }

    // Unlike ResetArrival this forgets the enclosure id too, so a start straight after it finds no
    // definition and ends up on the park map.
    void EnclosureLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        ResetArrival();
    }

    void EnclosureLocalDirector::RegisterScene() { EnclosureScenery::RegisterScene(); }

    EnclosureSceneView* EnclosureLocalDirector::GetSceneView() const { return m_view.Get(); }

    void EnclosureLocalDirector::SetParts(EnclosureSceneView* view, CameraView* cameraView)
    {
        m_view = view;
        m_cameraView = cameraView;
    }

    void EnclosureLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<AnimalFactory>();
        m_factorySupplier->RegisterFactory<CategoryFactory>();
        m_factorySupplier->RegisterFactory<CharacterFactory>();
        m_factorySupplier->RegisterFactory<BuildingFactory>();
        m_serviceSupplier->RegisterService<VisitorService>();
    }

    void EnclosureLocalDirector::OnSceneStarted()
    {
        // A flag is needed here rather than a look at the controllers: the way back to the park
        // map creates none, and a repeated start would otherwise request the switch again.
        if (m_started) return;
        m_started = true;

        auto* categories = GlobalDirector::FindService<CategoryService>();
        // Stays null when the service is missing, the id is empty or the id is unknown; the three
        // cases share the one fallback below.
        std::shared_ptr<CategoryData> definition = categories && !s_categoryID.empty() ? categories->GetCategoryData(s_categoryID) : nullptr;
        // The dereference of categories relies on the order of the test: a definition can only
        // have come from a service that was found.
        const bool built = definition && categories->IsCategoryBuilt(definition->m_id);
        // A built enclosure has its own template, named by its id; one not yet built uses the
        // common working template, whichever enclosure it is.
        const std::string environment =
            built && definition ? CoreFramework::StringFormat::Format(EnclosureSceneController::k_environmentTemplatePath, definition->m_id)
                                : std::string(EnclosureSceneController::k_workingTemplatePath);
        if (!definition || !Platform::Resources::HasTemplate(environment))
        {
            Platform::Log::Warning("Enclosure scene: no enclosure \"" + s_categoryID + "\" to show, back to the park map");
            ResetArrival();
            if (auto* scenes = GlobalDirector::Service<CoreFramework::SceneService>())
                scenes->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu);
            return;
        }

        // The camera controller comes first because the scene controller is created with it. If
        // the camera view is gone, the scene controller is handed a null pointer.
        if (CameraView* camera = m_cameraView.Get()) m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        if (EnclosureSceneView* view = m_view.Get())
            m_sceneController = CoreFramework::Controller::Create<EnclosureSceneController>(this, view, m_cameraController, definition);
        if (RequestsView* requests = m_requestsView.Get()) m_requestsController = CoreFramework::Controller::Create<RequestsController>(this, requests);
        Platform::Log::Info("Enclosure scene ready: " + s_categoryID);
        ResetArrival();
    }

    void EnclosureLocalDirector::OnDirectorDispose()
    {
        // The scene controller is disposed before the camera controller it was given, and neither
        // pointer is dropped until both are disposed. After the way back to the park map all three
        // are null, hence the checks.
        if (m_requestsController) m_requestsController->Dispose();
        m_requestsController.reset();
        if (m_sceneController) m_sceneController->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_sceneController.reset();
        m_cameraController.reset();
    }
}
