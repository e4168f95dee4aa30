/*
 * Sets up the drilling site of the enclosure named in s_categoryID, or sends the player back when
 * that enclosure cannot be drilled. Factories and the visitor service are registered as local
 * services, and SetParts supplies the two views. On start, RefusalOf checks the definition; only
 * when it finds nothing wrong are the camera controller and then the scene controller created.
 * Disposal undoes them in reverse.
 */
#include "game/activities/DrillLocalDirector.h"

#include "framework/core/ControllerService.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/DrillData.h"
#include "game/activities/DrillTeamData.h"
#include "game/activities/WildernessPrefabs.h"
#include "game/activities/drilling/DrillPrefabs.h"
#include "game/activities/drilling/DrillSceneController.h"
#include "game/activities/drilling/DrillSceneView.h"
#include "game/core/GameSettingsService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/BuildingFactory.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    DrillLocalDirector::DrillLocalDirector() = default;
    DrillLocalDirector::~DrillLocalDirector() = default;

    void DrillLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_drill;
        if (Platform::SceneManager::IsRegistered(name)) return;
        DrillPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { DrillPrefabs::BuildScene(); });
    }

    // Has to run before the scene starts: a view that is missing by then gets no controller, and
    // the start is not repeated.
    void DrillLocalDirector::SetParts(DrillSceneView* view, CameraView* cameraView)
    {
        m_view = view;
        m_cameraView = cameraView;
    }

    void DrillLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<AnimalFactory>();
        m_factorySupplier->RegisterFactory<CategoryFactory>();
        m_factorySupplier->RegisterFactory<CharacterFactory>();
        m_factorySupplier->RegisterFactory<BuildingFactory>();
        m_serviceSupplier->RegisterService<VisitorService>();
    }

    // Returns the first reason not to open the site, or an empty string when it may open. The
    // order matters: the definition is tested for null before its fields are read, and its
    // drilling data before the table inside it. The text goes into the log, so it is worded to fit
    // the warning in OnSceneStarted.
    std::string DrillLocalDirector::RefusalOf(const std::shared_ptr<CategoryData>& definition)
    {
        if (!definition) return "no enclosure";
        if (!definition->m_canDrill) return "the enclosure cannot drill";
        // Currencies alone are not enough: a table with no species entry is refused even if its
        // currency table is filled.
        if (!definition->m_drillData || definition->m_drillData->m_tokenTable.empty()) return "its drilling table has no species";
        // The template's path is built from the enclosure id, so each enclosure that can drill
        // needs a wilderness template of its own.
        if (!Platform::Resources::HasTemplate(CoreFramework::StringFormat::Format(WildernessPrefabs::k_templatePath, definition->m_id)))
            return "it has no wilderness";
        auto* settings = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        if (!settings || settings->DrillingTeams().empty()) return "there are no drilling teams";
        // One team with an amount below 1 closes the site for all teams, not just for itself.
        for (const DrillTeamData& team : settings->DrillingTeams())
            if (team.m_itemAmount < 1) return "team " + std::to_string(team.m_id) + " draws no samples";
        return {};
    }

    void DrillLocalDirector::OnSceneStarted()
    {
        if (m_started) return;
        // Set before the checks, so a refused start is not tried again and the switch away is
        // requested once.
        m_started = true;

        auto* categories = CoreFramework::GlobalDirector::FindService<CategoryService>();
        // An empty id skips the lookup and ends as "no enclosure", the same as an unknown id or a
        // missing category service.
        std::shared_ptr<CategoryData> definition = categories && !s_categoryID.empty() ? categories->GetCategoryData(s_categoryID) : nullptr;
        if (const std::string refusal = RefusalOf(definition); !refusal.empty())
        {
            // A known enclosure can be returned to; without a definition the main menu is the only
            // place left to go.
            const char* exit = definition ? DazudodarUvevoro::SceneIdentifiers::k_enclosure : DazudodarUvevoro::SceneIdentifiers::k_mainMenu;
            Platform::Log::Warning("Drilling site: \"" + s_categoryID + "\" refused (" + refusal + "), back to " + exit);
            // Written before the switch, because the enclosure scene needs to be told which
            // enclosure to show.
            if (definition) EnclosureLocalDirector::s_categoryID = definition->m_id;
            if (auto* scenes = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>()) scenes->SwitchToScene(exit);
            return;
        }

        // The camera controller comes first because the scene controller is handed it. If the
        // camera view is gone, the scene controller receives an empty pointer in its place.
        if (CameraView* camera = m_cameraView.Get()) m_cameraController = CoreFramework::Controller::Create<CameraController>(this, camera);
        if (DrillSceneView* view = m_view.Get())
            m_sceneController = CoreFramework::Controller::Create<DrillSceneController>(this, view, m_cameraController, definition);
        Platform::Log::Info("Drilling scene ready: " + s_categoryID);
    }

    void DrillLocalDirector::OnDirectorDispose()
    {
        // The scene controller goes first, since it was given the camera controller and may still
        // use it while closing down. After a refusal both are empty and nothing is disposed.
        if (m_sceneController) m_sceneController->Dispose();
        if (m_cameraController) m_cameraController->Dispose();
        m_sceneController.reset();
        m_cameraController.reset();
    }
}
