/*
 * Turns a template path into a living figure: it checks that the template exists, makes an
 * instance, looks for the expected view on it and, for people, builds a controller around that
 * view. The keeper has a path of its own, while the other people differ just in the id they hand
 * to the shared visitor method. Marchers and seasonal items get no controller; their view is
 * returned directly. The templates must be registered before a creating method runs, otherwise it
 * logs an error and returns null, and callers have to expect that null.
 */
#include "game/world/characters/CharacterFactory.h"

#include "framework/core/Controller.h"
#include "framework/core/LocalDirector.h"
#include "framework/util/StringFormat.h"
#include "game/model/CategoryData.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/ParadeItemView.h"
#include "game/core/GameUtils.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/world/park/GameEnergyView.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::StringFormat;

    // Narrows the inherited owner to the type the controllers take. A dynamic_cast yields null for
    // an owner of another type.
    CoreFramework::LocalDirector* CharacterFactory::Director() const { return dynamic_cast<CoreFramework::LocalDirector*>(m_ownerDirector); }

    // Takes the full template path, not the bare id; the id comes separately as the name of the
    // new object.
    CharacterView* CharacterFactory::CreateCharacterView(const std::string& characterTemplate, Platform::GameObject* parent, const std::string& name)
    {
        // Asked before instantiating, so a missing template and a template without the right view
        // are told apart in the log.
        if (!Platform::Resources::HasTemplate(characterTemplate))
        {
            Platform::Log::Error("Character factory: no template " + characterTemplate);
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(characterTemplate, parent);
        // A failed instantiation also leaves the view null, so both failures share the branch
        // below.
        CharacterView* view = object ? object->GetComponent<CharacterView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Character factory: the template " + characterTemplate + " makes no character view");
            // The instance was already made under the parent; without this a figure that no caller
            // holds would stay there.
            Platform::Object::Destroy(object);
            return nullptr;
        }
        object->SetName(name);
        return view;
    }

    // The enclosure's index picks the sex: 7 leaves remainder 1 and gives the male keeper, 4
    // leaves 0 and gives the female one. The view has to exist first because the controller is
    // constructed on it.
    std::shared_ptr<ZookeeperController> CharacterFactory::CreateZookeeperController(Platform::GameObject* parent, Platform::Vector3 position,
                                                                                      const CategoryData& categoryData)
    {
        // A negative index leaves remainder -1: the female keeper.
        const std::string id = categoryData.m_index % 2 == 1 ? k_zookeeperMale : k_zookeeperFemale;
        CharacterView* view = CreateCharacterView(StringFormat::Format(k_characterPath, id), parent, id);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<ZookeeperController>(Director(), view);
        controller->SetPosition(position);
        // Goes straight to the view; the controller takes no part in it.
        if (categoryData.IsUnderwater()) view->SetUnderwater();
        return controller;
    }

    // The id is built in two steps: a draw of 7 gives "Visitor7", and the overload below turns
    // that into "Prefabs/Characters/Visitor7". Templates exist for 0 to 25.
    std::shared_ptr<VisitorController> CharacterFactory::CreateVisitorController(Platform::GameObject* parent, Platform::Vector3 position)
    {
        return CreateVisitorController(parent, position, StringFormat::Format(k_visitor, Platform::Random::Range(0, k_visitorAmount)));
    }

    // The shared end of the visitor, tourist, beekeeper, farmer, digger and driller methods. A
    // null view ends it before a controller is made, so those methods return null too.
    std::shared_ptr<VisitorController> CharacterFactory::CreateVisitorController(Platform::GameObject* parent, Platform::Vector3 position,
                                                                                 const std::string& characterID)
    {
        CharacterView* view = CreateCharacterView(StringFormat::Format(k_characterPath, characterID), parent, characterID);
        if (!view) return nullptr;
        auto controller = CoreFramework::Controller::Create<VisitorController>(Director(), view);
        controller->SetPosition(position);
        return controller;
    }

    std::shared_ptr<VisitorController> CharacterFactory::CreateTouristController(Platform::GameObject* parent, Platform::Vector3 position)
    {
        return CreateVisitorController(parent, position, k_tourist);
    }

    std::shared_ptr<VisitorController> CharacterFactory::CreateBeekeeper(Platform::GameObject* parent, Platform::Vector3 position)
    {
        return CreateVisitorController(parent, position, StringFormat::Format(k_beekeeper, Platform::Random::Range(0, k_beekeeperAmount)));
    }

    std::shared_ptr<VisitorController> CharacterFactory::CreateFarmer(Platform::GameObject* parent, Platform::Vector3 position)
    {
        return CreateVisitorController(parent, position, k_farmer);
    }

    std::shared_ptr<VisitorController> CharacterFactory::CreateDiggerController(Platform::GameObject* parent, Platform::Vector3 position)
    {
        return CreateVisitorController(parent, position, StringFormat::Format(k_digger, Platform::Random::Range(0, k_diggerAmount)));
    }

    // The id is drawn below maxIndex, so a larger value widens the choice. Templates are
    // registered for DNA0 to DNA8; a maxIndex above 9 can therefore draw an id that has none,
    // which ends in null.
    std::shared_ptr<VisitorController> CharacterFactory::CreateDrillerController(Platform::GameObject* parent, Platform::Vector3 position,
                                                                                 int maxIndex)
    {
        // The lower bound of 1 keeps the range from being empty or reversed: a maxIndex of 0 or -2
        // is treated as 1.
        return CreateVisitorController(parent, position, StringFormat::Format(k_dna, Platform::Random::Range(0, std::max(1, maxIndex))));
    }

    // Looks for a ParadeItemView rather than a CharacterView, which is why it can't go through
    // CreateCharacterView. Index 2 gives the name "Parade2" and the path
    // "Prefabs/Characters/Parade2".
    ParadeItemView* CharacterFactory::CreateParadeActor(Platform::GameObject* /*parent*/, int index)
    {
        const std::string id = StringFormat::Format(k_parade, index);
        const std::string path = StringFormat::Format(k_characterPath, id);
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Character factory: no marcher " + path);
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(path, nullptr);
        ParadeItemView* view = object ? object->GetComponent<ParadeItemView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Character factory: the template " + path + " makes no marcher");
            Platform::Object::Destroy(object);
            return nullptr;
        }
        object->SetName(id);
        return view;
    }

    ParadeItemView* CharacterFactory::CreateParadeActor(Platform::GameObject* parent, const std::string& animalID)
    {
        // The literal 0 matches the int overload exactly, so this doesn't call itself. Marcher 0
        // is the one whose main sprite is the big drum face, the place for the picture.
        ParadeItemView* view = CreateParadeActor(parent, 0);
        if (!view) return nullptr;
        // Replaces the name "Parade0" that the other overload has just set.
        view->GetGameObject().SetName(animalID);
        view->SafeSprite(GameUtils::GetAnimalSprite(animalID));
        return view;
    }

    HiddenItemView* CharacterFactory::CreateXmasItem(Platform::GameObject* parent, int index)
    {
        const std::string path = StringFormat::Format(k_xmasPath, index);
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Character factory: no seasonal item " + path);
            return nullptr;
        }
        Platform::GameObject* object = Platform::Resources::Instantiate(path, parent);
        HiddenItemView* view = object ? object->GetComponent<HiddenItemView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error("Character factory: the template " + path + " makes no seasonal item");
            Platform::Object::Destroy(object);
            return nullptr;
        }
        // The name is the same for each index, so it can't tell which item was made.
        object->SetName(HiddenItemView::k_objectName);
        return view;
    }
}
