/*
 * Settles which rescue to play from the static hand-over, checks its definition, then builds the
 * camera controller and the rescue's controller on top of it. A check that fails ends in Leave,
 * which switches to the exit scene. The statics keep the resolved hand-over beyond one director,
 * while both controllers belong to the director and are disposed with it.
 */
#include "game/activities/trip/RescueLocalDirector.h"

#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/trip/RescueController.h"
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

    RescueLocalDirector::RescueLocalDirector() = default;
    RescueLocalDirector::~RescueLocalDirector() = default;

    // Empties the hand-over, so the next start falls back to its director's own defaults and the
    // main menu as exit.
    void RescueLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        s_target.clear();
        s_difficulty = Difficulty::Easy;
        s_exitSceneID.clear();
    }

    void RescueLocalDirector::SetCameraView(CameraView* cameraView) { m_cameraView = cameraView; }

    void RescueLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<AnimalFactory>();
    }

    void RescueLocalDirector::OnSceneStarted()
    {
        // A repeated call must not build a second controller over the first; the flag also stays
        // set after Leave.
        if (m_started) return;
        m_started = true;
        // Difficulty has no empty value, so the enclosure decides for both: an empty s_categoryID
        // replaces the two together. With "Savanna" and Hard handed over but no target, Hard stays
        // and only the target comes from m_target.
        if (s_categoryID.empty())
        {
            s_categoryID = m_categoryID;
            s_difficulty = m_difficulty;
        }
        if (s_target.empty()) s_target = m_target;
        // Must be settled before the checks below, because Leave switches to this scene.
        if (s_exitSceneID.empty()) s_exitSceneID = DazudodarUvevoro::SceneIdentifiers::k_mainMenu;

        // The hand-over comes from downloaded definitions: check before anything is built.
        auto* categories = GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<CategoryData> definition = categories ? categories->GetCategoryData(s_categoryID) : nullptr;
        if (!definition) return Leave("no enclosure \"" + s_categoryID + "\"");
        const std::string wilderness = CoreFramework::StringFormat::Format(RescueController::k_wildernessPath, definition->m_id);
        if (!Platform::Resources::HasTemplate(wilderness)) return Leave("no wilderness " + wilderness);
        if (std::string missing = CheckCategory(*definition); !missing.empty()) return Leave(missing);

        if (CameraView* camera = m_cameraView.Get())
            m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        m_controller = CreateController(m_cameraController);
        if (!m_controller) return Leave("no scene view");
        // Data is read while the controller is constructed, so its failure can only be asked for
        // afterwards. Leave then disposes the half-ready controller.
        if (!m_controller->Failure().empty()) return Leave(m_controller->Failure());
        m_controller->SetExitScene(s_exitSceneID);
        Platform::Log::Info("Rescue ready: " + s_target + " in " + s_categoryID);
    }

    // Works at any stage of the start: before CreateController there is simply no controller to
    // dispose. Resetting it here keeps OnDirectorDispose from disposing it twice; the camera
    // controller stays until then.
    void RescueLocalDirector::Leave(const std::string& reason)
    {
        Platform::Log::Error("Rescue of \"" + s_target + "\" in \"" + s_categoryID + "\" cannot be played (" + reason + "): back to " + s_exitSceneID);
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
        if (auto* scenes = GlobalDirector::FindService<CoreFramework::SceneService>()) scenes->SwitchToScene(s_exitSceneID);
    }

    // The rescue's controller goes first, since it was built on the camera controller and may
    // still use it while disposing.
    void RescueLocalDirector::OnDirectorDispose()
    {
        if (m_controller) m_controller->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_controller.reset();
        m_cameraController.reset();
    }
}
