/*
 * Makes the scene's animals, droppings and movement models from registered templates. The makers
 * of animal controllers all take the same path: CreateAnimalView builds the object and fits its
 * tap box, a controller is created around the view on Director(), and SetPosition then places it.
 * A missing view ends that path early with a null controller, so callers must check what they get.
 * The animal service is looked up once initialisation completes and is needed here just to choose
 * a baby's template.
 */
#include "game/world/characters/AnimalFactory.h"

#include "framework/core/Controller.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/util/StringFormat.h"
#include "game/activities/petting/PettingController.h"
#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/model/EnclosedModel.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/WildController.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/MoveModel.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/physics/Physics2D.h"

namespace Murro
{
    // Without the service CreateBabyController still works, but it takes each baby as not yet
    // grown.
    void AnimalFactory::OnCompleteInitialisation()
    {
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
    }

    // The cast gives null when the owner is not a local director, and that null would be handed on
    // to the new controller.
    CoreFramework::LocalDirector* AnimalFactory::Director() const { return dynamic_cast<CoreFramework::LocalDirector*>(m_ownerDirector); }

    // Fills the template path with the id, instantiates it under the parent and returns the view
    // found on the root. The view is returned unplaced, as the callers set its position through
    // their controllers.
    AnimalView* AnimalFactory::CreateAnimalView(const std::string& animalTemplate, const std::string& animalID, Platform::GameObject* parent)
    {
        const std::string path = CoreFramework::StringFormat::Format(animalTemplate, animalID);
        // Asked before instantiating, so an unknown id gets its own message, apart from that of a
        // template which exists but carries no AnimalView.
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Animal factory: no template " + path + "; the animal is left out");
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(path, parent);
        AnimalView* view = object ? object->GetComponent<AnimalView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Animal factory: the template " + path + " makes no animal view");
            // The half-made object is removed here, as the caller gets null and would have nothing
            // to destroy it by.
            Platform::Object::Destroy(object);
            return nullptr;
        }
        object->SetName(animalID);
        // The tap box covers the drawn picture, whatever its pivot.
        Platform::BoxCollider2D* collider = view->TouchCollider();
        Platform::SpriteRenderer* renderer = view->MainSprite();
        const std::shared_ptr<Platform::Sprite>& sprite = renderer ? renderer->GetSprite() : nullptr;
        if (collider && sprite)
        {
            // The box is given in the picture's natural size at 100 pixels a unit, the scale used
            // when the templates are built; the touch object's own scale then shrinks it with the
            // picture. A 200 by 250 picture gives a box of 2 by 2.5. With its pivot at (0.5, 0)
            // the offset is (0, 1.25), which lifts the box by half its height, and with a centred
            // pivot it is zero.
            const Platform::Rect rect = sprite->GetRect();
            const Platform::Vector2 size(rect.width * 0.01f, rect.height * 0.01f);
            const Platform::Vector2 pivot = sprite->Pivot();
            collider->SetSize(size);
            collider->SetOffset({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
        }
        return view;
    }

    // The caller chooses the template path format here, while the wild, adult, baby and petting
    // makers use the fixed ones of this class.
    std::shared_ptr<AnimalController> AnimalFactory::CreateAnimalController(const std::string& animalTemplate, const std::string& animalID,
                                                                            Platform::GameObject* parent, Platform::Vector3 position)
    {
        AnimalView* view = CreateAnimalView(animalTemplate, animalID, parent);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<AnimalController>(Director(), view, animalID);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<WildController> AnimalFactory::CreateWildController(const std::string& animalID, Platform::GameObject* parent,
                                                                        Platform::Vector3 position)
    {
        AnimalView* view = CreateAnimalView(k_animalTemplatePath, animalID, parent);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<WildController>(Director(), view, animalID);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<PredatorController> AnimalFactory::CreatePredatorController(const std::string& templatePath, const std::string& animalID,
                                                                                Platform::GameObject* parent, Platform::Vector3 position)
    {
        AnimalView* view = CreateAnimalView(templatePath, animalID, parent);
        if (!view) return nullptr;
        // Replaces the species id that CreateAnimalView gave the object as its name; the
        // controller still receives the id itself.
        view->GetGameObject().SetName("Predator");
        auto controller = CoreFramework::Controller::Create<PredatorController>(Director(), view, animalID);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<EnclosedController> AnimalFactory::CreateAdultController(const std::shared_ptr<EnclosedModel>& model,
                                                                             Platform::GameObject* parent, Platform::Vector3 position)
    {
        // The species id is read from the model, so the null check has to come before the view is
        // made.
        if (!model) return nullptr;
        AnimalView* view = CreateAnimalView(k_animalTemplatePath, model->m_animalID, parent);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<EnclosedController>(Director(), view, model);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<PettingController> AnimalFactory::CreatePettingController(const std::string& animalID, Platform::GameObject* parent,
                                                                              Platform::Vector3 position)
    {
        AnimalView* view = CreateAnimalView(k_pettingTemplatePath, animalID, parent);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<PettingController>(Director(), view, animalID);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<BabyController> AnimalFactory::CreateBabyController(const std::string& animalID, const std::shared_ptr<BabyModel>& model,
                                                                        Platform::GameObject* parent, Platform::Vector3 position)
    {
        // Checked first because IsBabyGrown takes the model by reference.
        if (!model) return nullptr;
        // The template is settled once, at creation. A baby that grows up later keeps its object,
        // and its controller changes the picture when it wakes.
        const bool grown = m_animalService && m_animalService->IsBabyGrown(*model);
        AnimalView* view = CreateAnimalView(grown ? k_animalTemplatePath : k_babyTemplatePath, animalID, parent);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<BabyController>(Director(), view, model, animalID);
        controller->SetPosition(position);
        return controller;
    }

    // A dropping has no controller here: the view itself is returned, and the position is set
    // straight on its transform, with no facing to choose.
    DroppingView* AnimalFactory::CreateDropping(Platform::GameObject* parent, Platform::Vector3 position)
    {
        Platform::GameObject* object = Platform::Resources::Instantiate(k_droppingsTemplatePath, parent);
        DroppingView* dropping = object ? object->GetComponent<DroppingView>() : nullptr;
        if (!dropping)
        {
            Platform::Log::Error(std::string("Animal factory: no dropping from ") + k_droppingsTemplatePath);
            Platform::Object::Destroy(object);
            return nullptr;
        }
        object->GetTransform().SetPosition(position);
        return dropping;
    }

    // Turns a movement name into a new model owned by the caller. The names are compared exactly,
    // case included, so an empty or unknown name gives the random walk rather than null.
    std::unique_ptr<MoveModel> AnimalFactory::CreateMoveModel(const std::string& moveType)
    {
        if (moveType == k_moveHorizontal)
        {
            // Horizontal movement is the linear model with its vertical part switched off, not a
            // type of its own.
            auto model = std::make_unique<MoveLinearModel>();
            model->m_vertical = false;
            return model;
        }
        if (moveType == k_moveLinear) return std::make_unique<MoveLinearModel>();
        if (moveType == k_moveDiagonal) return std::make_unique<MoveDiagonalModel>();
        return std::make_unique<MoveRandomModel>();
    }
}
