/*
 * Starts the estimate scene, or leaves it when something it needs is missing. The request lies in
 * statics that outlive the scene, and OnSceneStarted fills empty ones from the director's own
 * members. It then checks the definition, the wilderness template, the target range and the view
 * in turn, and builds the controllers only when these are there. A failed check, or a failure
 * reported by the new controller, goes through Leave, which logs the reason and switches to the
 * main menu.
 */
#include "game/activities/trip/MurroLocalDirector.h"

#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/trip/MurroController.h"
#include "game/activities/trip/MurroView.h"
#include "game/activities/trip/TripScenery.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/AnimalFactory.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    MurroLocalDirector::MurroLocalDirector() = default;
    MurroLocalDirector::~MurroLocalDirector() = default;

    // With both strings empty, the next OnSceneStarted falls back to the director's own
    // m_categoryID and m_target.
    void MurroLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        s_target.clear();
        s_difficulty = Difficulty::Easy;
    }

    void MurroLocalDirector::RegisterScene() { TripScenery::RegisterMurroScene(); }

    // Gives the first reason found. The range must have some width, so 5 to 5 is refused; 0 to 200
    // passes, while 10 to 201 exceeds k_maxAnimals.
    std::string MurroLocalDirector::CheckCategory(const CategoryData& categoryData)
    {
        if (!categoryData.m_murroData) return "no MurroData";
        const CoreFramework::RangeInteger& targets = categoryData.m_murroData->m_targetRange;
        if (targets.Upper() <= targets.Lower() || targets.Lower() < 0 || targets.Upper() > k_maxAnimals)
            return "MurroData targets " + targets.ToString() + " out of bounds";
        return {};
    }

    void MurroLocalDirector::SetParts(MurroView* view, CameraView* cameraView)
    {
        m_view = view;
        m_cameraView = cameraView;
    }

    void MurroLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<AnimalFactory>();
    }

    void MurroLocalDirector::OnSceneStarted()
    {
        // A second call would build a second set of controllers over the first.
        if (m_started) return;
        m_started = true;
        // The fallback is written into the statics themselves, so the lookups below, the log lines
        // and a later start all see the same names.
        if (s_categoryID.empty()) s_categoryID = m_categoryID;
        if (s_target.empty()) s_target = m_target;

        auto* categories = GlobalDirector::FindService<CategoryService>();
        // A missing service and an unknown enclosure both end as a null definition and leave by
        // the same path.
        std::shared_ptr<CategoryData> definition = categories ? categories->GetCategoryData(s_categoryID) : nullptr;
        if (!definition) return Leave("no enclosure \"" + s_categoryID + "\"");
        const std::string wilderness = CoreFramework::StringFormat::Format(MurroController::k_wildernessPath, definition->m_id);
        if (!Platform::Resources::HasTemplate(wilderness)) return Leave("no wilderness " + wilderness);
        if (std::string missing = CheckCategory(*definition); !missing.empty()) return Leave(missing);

        MurroView* view = m_view.Get();
        if (!view) return Leave("no scene view");
        // The camera is optional: without its view m_cameraController stays null and is handed on
        // as null.
        if (CameraView* camera = m_cameraView.Get())
            m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        m_controller = CoreFramework::Controller::Create<MurroController>(this, view, m_cameraController);
        // Construction reports trouble through Failure() and not by a null pointer, so it has to
        // be asked before the scene counts as ready.
        if (!m_controller->Failure().empty()) return Leave(m_controller->Failure());
        Platform::Log::Info("Estimate ready: " + s_target + " in " + s_categoryID);
    }

    void MurroLocalDirector::Leave(const std::string& reason)
    {
        Platform::Log::Error("Estimate of \"" + s_target + "\" in \"" + s_categoryID + "\" cannot be played (" + reason + "): back to the park map");
        // The reset after Dispose leaves a null pointer, so OnDirectorDispose does not dispose the
        // same controller again.
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
        if (auto* scenes = GlobalDirector::FindService<CoreFramework::SceneService>()) scenes->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu);
    }

    void MurroLocalDirector::OnDirectorDispose()
    {
        // The estimate controller goes first, because it was given the camera controller and may
        // still use it while it is disposed.
        if (m_controller) m_controller->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_controller.reset();
        m_cameraController.reset();
    }
}
