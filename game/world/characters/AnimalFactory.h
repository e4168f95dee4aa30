#pragma once

#include "framework/core/Factory.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class LocalDirector;
}

namespace Murro
{
    class AnimalController;
    class AnimalService;
    class AnimalView;
    class BabyController;
    class BabyModel;
    class DroppingView;
    class EnclosedController;
    class PredatorController;
    class WildController;
    class EnclosedModel;
    class MoveModel;
    class PettingController;

    // The scene's maker of animals, droppings and movement models. Every
    // animal comes from its template under "Prefabs/Animals/" or
    // "Prefabs/Babies/" by species id, named after the species, its tap box
    // fitted to its picture, built on the factory's director and placed
    // facing a random way. A species without a template is logged and gets
    // no animal: the ids come from saved records and granted rewards.
    class AnimalFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("Murro.AnimalFactory")

        static constexpr const char* k_animalTemplatePath = "Prefabs/Animals/{0}";
        static constexpr const char* k_babyTemplatePath = "Prefabs/Babies/{0}";
        static constexpr const char* k_pettingTemplatePath = "Prefabs/Petting/{0}";
        static constexpr const char* k_droppingsTemplatePath = "Prefabs/Environments/Dropping";
        static constexpr const char* k_predatorLand = "Prefabs/Minigames/PredatorLand";
        static constexpr const char* k_predatorSea = "Prefabs/Minigames/PredatorSea";
        static constexpr const char* k_moveHorizontal = "Horizontal";
        static constexpr const char* k_moveLinear = "Linear";
        static constexpr const char* k_moveDiagonal = "Diagonal";

        void OnCompleteInitialisation() override;

        std::shared_ptr<AnimalController> CreateAnimalController(const std::string& animalTemplate, const std::string& animalID,
                                                                 Platform::GameObject* parent, Platform::Vector3 position);
        // An animal of the field trips from "Prefabs/Animals/{id}".
        std::shared_ptr<WildController> CreateWildController(const std::string& animalID, Platform::GameObject* parent, Platform::Vector3 position);
        // A predator from the template path format filled with the id, named "Predator".
        std::shared_ptr<PredatorController> CreatePredatorController(const std::string& templatePath, const std::string& animalID,
                                                                     Platform::GameObject* parent, Platform::Vector3 position);
        std::shared_ptr<EnclosedController> CreateAdultController(const std::shared_ptr<EnclosedModel>& model, Platform::GameObject* parent,
                                                                  Platform::Vector3 position);
        // The adult's template once the baby is grown.
        std::shared_ptr<BabyController> CreateBabyController(const std::string& animalID, const std::shared_ptr<BabyModel>& model,
                                                             Platform::GameObject* parent, Platform::Vector3 position);
        // A petting-zoo animal from "Prefabs/Petting/{id}"; null (logged) without a template.
        std::shared_ptr<PettingController> CreatePettingController(const std::string& animalID, Platform::GameObject* parent,
                                                                   Platform::Vector3 position);
        DroppingView* CreateDropping(Platform::GameObject* parent, Platform::Vector3 position);
        // "Horizontal", "Linear", "Diagonal", else a random walk.
        static std::unique_ptr<MoveModel> CreateMoveModel(const std::string& moveType);

        // Null (logged) when the species has no template.
        AnimalView* CreateAnimalView(const std::string& animalTemplate, const std::string& animalID, Platform::GameObject* parent);

    private:
        CoreFramework::LocalDirector* Director() const;

        AnimalService* m_animalService = nullptr;
    };
}
