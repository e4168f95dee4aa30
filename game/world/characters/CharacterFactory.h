#pragma once

#include "framework/core/Factory.h"
#include "platform/core/Math.h"

#include <array>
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
    class CategoryData;
    class CharacterView;
    class HiddenItemView;
    class ParadeItemView;
    class VisitorController;
    class ZookeeperController;

    // The scene's maker of people: keepers, visitors, the tourist,
    // beekeepers, the farmer, diggers, drillers and the parade's marchers, each from
    // "Prefabs/Characters/{id}" under a parent, named after its id, built on
    // the factory's director and placed facing a random way; and the
    // seasonal items a park moment hides ("Prefabs/Moments/Xmas{index}").
    class CharacterFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("Murro.CharacterFactory")

        static constexpr const char* k_characterPath = "Prefabs/Characters/{0}";
        static constexpr const char* k_xmasPath = "Prefabs/Moments/Xmas{0}";
        static constexpr const char* k_zookeeperMale = "ZookeeperMale";
        static constexpr const char* k_zookeeperFemale = "ZookeeperFemale";
        static constexpr const char* k_farmer = "Farmer";
        static constexpr const char* k_tourist = "Tourist";
        static constexpr const char* k_visitor = "Visitor{0}";
        static constexpr const char* k_digger = "Digger{0}";
        static constexpr const char* k_parade = "Parade{0}";
        static constexpr const char* k_beekeeper = "Beekeeper{0}";
        static constexpr const char* k_dna = "DNA{0}";
        static constexpr int k_visitorAmount = 26;
        static constexpr int k_diggerAmount = 3;
        static constexpr int k_beekeeperAmount = 3;
        static constexpr int k_paradeAmount = 3;
        static constexpr int k_xmasAmount = 3;
        // Drillers by drilling-team index.
        static constexpr std::array<int, 3> k_dnaPersonAmount = {3, 6, 9};

        // Null (logged) when there is no such template.
        CharacterView* CreateCharacterView(const std::string& characterTemplate, Platform::GameObject* parent, const std::string& name);

        // The male keeper for an enclosure of odd index, else the female one.
        std::shared_ptr<ZookeeperController> CreateZookeeperController(Platform::GameObject* parent, Platform::Vector3 position,
                                                                       const CategoryData& categoryData);
        // One of the 26 visitors at random.
        std::shared_ptr<VisitorController> CreateVisitorController(Platform::GameObject* parent, Platform::Vector3 position);
        std::shared_ptr<VisitorController> CreateVisitorController(Platform::GameObject* parent, Platform::Vector3 position,
                                                                   const std::string& characterID);
        std::shared_ptr<VisitorController> CreateTouristController(Platform::GameObject* parent, Platform::Vector3 position);
        std::shared_ptr<VisitorController> CreateBeekeeper(Platform::GameObject* parent, Platform::Vector3 position);
        std::shared_ptr<VisitorController> CreateFarmer(Platform::GameObject* parent, Platform::Vector3 position);
        std::shared_ptr<VisitorController> CreateDiggerController(Platform::GameObject* parent, Platform::Vector3 position);
        // Band member "Parade{index}", at the top of the scene (the parent is
        // not applied) and named after its id; null (logged) without a template.
        ParadeItemView* CreateParadeActor(Platform::GameObject* parent, int index);
        // The marcher of index 0 carrying the species' picture, named after the species.
        ParadeItemView* CreateParadeActor(Platform::GameObject* parent, const std::string& animalID);
        std::shared_ptr<VisitorController> CreateDrillerController(Platform::GameObject* parent, Platform::Vector3 position, int maxIndex);
        // The seasonal item of that index under the parent, named "xmas";
        // null (logged) without a template.
        HiddenItemView* CreateXmasItem(Platform::GameObject* parent, int index);

    private:
        CoreFramework::LocalDirector* Director() const;
    };
}
