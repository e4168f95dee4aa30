/*
 * Makes the park's building controllers and views for the scene that owns it. The controller
 * makers share one path: a missing view is logged and answered with null, otherwise the director,
 * the view and any further data go to Controller::Create. The two view makers instead instantiate
 * a template and take the expected component out of it, so the templates must be registered before
 * they are called. Of all the makers only the species sign needs the animal service, which is
 * looked up once when initialisation completes.
 */
#include "game/world/park/BuildingFactory.h"

#include "framework/core/Controller.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/util/StringFormat.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/world/enclosure/IncubatorController.h"
#include "game/world/park/BoostBuildingController.h"
#include "game/world/park/CashierController.h"
#include "game/world/park/FlagController.h"
#include "game/world/park/SpeciesProgressView.h"
#include "game/world/park/UnlockableView.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    // The cast yields null when the owner is another kind of director, so the factory has to
    // belong to a local one for its controllers to receive a director.
    CoreFramework::LocalDirector* BuildingFactory::Director() const { return dynamic_cast<CoreFramework::LocalDirector*>(m_ownerDirector); }

    void BuildingFactory::OnCompleteInitialisation()
    {
        // Until this has run the pointer is null, and CreateSpeciesProgress returns null for any
        // animal.
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
    }

    std::shared_ptr<CapacityBoostBuildingController> BuildingFactory::CreateCapacityBoostBuilding(UpgradableView* view,
                                                                                                  std::shared_ptr<CategoryData> categoryData)
    {
        if (!view)
        {
            Platform::Log::Error("Building factory: no ticket hut view");
            return nullptr;
        }
        return CoreFramework::Controller::Create<CapacityBoostBuildingController>(Director(), view, std::move(categoryData));
    }

    std::shared_ptr<RateBoostBuildingController> BuildingFactory::CreateRateBoostBuilding(UpgradableView* view, std::shared_ptr<CategoryData> categoryData)
    {
        if (!view)
        {
            Platform::Log::Error("Building factory: no vending machine view");
            return nullptr;
        }
        return CoreFramework::Controller::Create<RateBoostBuildingController>(Director(), view, std::move(categoryData));
    }

    std::shared_ptr<IncubatorController> BuildingFactory::CreateIncubatorBuilding(IncubatorView* view, std::shared_ptr<CategoryData> categoryData)
    {
        // The incubator needs its enclosure's data as well as its view, so either one missing ends
        // in the same message and a null result.
        if (!view || !categoryData)
        {
            Platform::Log::Error("Building factory: no incubator view or enclosure");
            return nullptr;
        }
        return CoreFramework::Controller::Create<IncubatorController>(Director(), view, std::move(categoryData));
    }

    std::shared_ptr<CashierController> BuildingFactory::CreateCashierBuilding(UnlockableView* view)
    {
        if (!view)
        {
            Platform::Log::Error("Building factory: no cashier view");
            return nullptr;
        }
        return CoreFramework::Controller::Create<CashierController>(Director(), view);
    }

    std::shared_ptr<FlagController> BuildingFactory::CreateFlag(FlagView* view, const std::string& categoryID)
    {
        if (!view)
        {
            Platform::Log::Error("Building factory: no flag view for " + categoryID);
            return nullptr;
        }
        return CoreFramework::Controller::Create<FlagController>(Director(), view, categoryID);
    }

    SpeciesProgressView* BuildingFactory::CreateSpeciesProgress(const std::string& animalID, Platform::GameObject* parent)
    {
        // A species with no releases is a normal case, so nothing is logged for it. A missing
        // service gives the same quiet null.
        if (!m_animalService || m_animalService->GetAnimalReleased(animalID) <= 0) return nullptr;
        // RegisterTemplates formats its keys from the same constant, so a status fills the {0]
        // slot identically on both sides. Changing the pattern in only one place would make every
        // lookup miss.
        const std::string path = CoreFramework::StringFormat::Format(k_speciesProgressPath, m_animalService->GetSpeciesEndangerment(animalID));
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Building factory: no species sign " + path + " for " + animalID);
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(path, parent);
        // A failed instantiation and an instance without the component both leave the view null,
        // so one branch handles the two.
        SpeciesProgressView* view = object ? object->GetComponent<SpeciesProgressView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Building factory: the template " + path + " makes no species sign");
            // Without this an instance lacking the component would stay under the parent, and the
            // caller, given only null, could not remove it.
            Platform::Object::Destroy(object);
            return nullptr;
        }
        // One template serves every species of a status, so the animal is set on the instance.
        view->SetAnimalID(animalID);
        return view;
    }

    UpgradableView* BuildingFactory::CreateBuildingView(const std::string& templatePath, Platform::GameObject* parent)
    {
        if (!Platform::Resources::HasTemplate(templatePath))
        {
            Platform::Log::Error("Building factory: no template " + templatePath);
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(templatePath, parent);
        UpgradableView* view = object ? object->GetComponent<UpgradableView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Building factory: the template " + templatePath + " makes no building view");
            Platform::Object::Destroy(object);
        }
        // The failure branch above falls through to here, where the view is null, so a single
        // return covers both outcomes.
        return view;
    }
}
