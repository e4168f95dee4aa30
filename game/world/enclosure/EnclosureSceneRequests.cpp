// The enclosure scene's panels and the player's requests made from them:
// the adult and baby panels, the breeding hut, the incubator, the mythical
// upgrade, the baby transfer, a returned adult, the keeper hire and the
// information popups.
#include "game/world/enclosure/EnclosureSceneController.h"

#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/EnclosedController.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Murro
{
    void EnclosureSceneController::CreatePanels() {}

    void EnclosureSceneController::SubscribePanels(bool) {}

    void EnclosureSceneController::UpdateAnimalDetails(const std::string& animalID)
    {
        auto* animals = Global<AnimalService>();
        if (!animals || !animals->IsAnimalCreated(animalID)) return;
        m_animalDetail = animalID;
    }

    void EnclosureSceneController::OnAnimalReturned()
    {
        if (AnimalController* selected = SelectedAnimal())
        {
            Forget(selected);
            selected->Dispose();
        }
        m_selectedAnimal.reset();
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void EnclosureSceneController::Forget(AnimalController* animal)
    {
        std::erase_if(m_animals, [animal](const auto& adult) { return adult.get() == animal; });
        std::erase_if(m_babies, [animal](const auto& baby) { return static_cast<AnimalController*>(baby.get()) == animal; });
    }

    void EnclosureSceneController::OnInfoRequested() { Platform::Log::Info("Enclosure scene: the enclosure's information comes with its panel"); }

    void EnclosureSceneController::OnAnimalInfoRequested(const std::string& animalID)
    {
        if (auto* animals = Global<AnimalService>()) animals->ShowAnimalInfo(animalID);
    }

    void EnclosureSceneController::OnBreedRequested() { Platform::Log::Info("Enclosure scene: breeding comes with the breeding hut"); }
    void EnclosureSceneController::OnUpgradeRequested() { Platform::Log::Info("Enclosure scene: the upgrade comes with the adult panel"); }
    void EnclosureSceneController::OnTransferRequested(const std::shared_ptr<BabyModel>&)
    {
        Platform::Log::Info("Enclosure scene: the transfer comes with the baby panel");
    }
    void EnclosureSceneController::OnZookeeperRequested() { Platform::Log::Info("Enclosure scene: the keeper hire comes with its popup"); }
}
