#pragma once

#include "framework/core/Factory.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class CategoryItemController;
    class CategoryItemView;

    // The scene's maker of enclosure cards: the card template
    // ("Prefabs/CategoryItem") named after the enclosure, its view filled
    // with the enclosure's definition and its controller built on the
    // factory's director. An id without a definition gives no card.
    class CategoryFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("Murro.CategoryFactory")

        // A new card under the parent.
        std::shared_ptr<CategoryItemController> CreateCategoryItem(const std::string& categoryID, Platform::GameObject* parent = nullptr);
        // A card on a view the scene already holds.
        std::shared_ptr<CategoryItemController> CreateCategoryItem(const std::string& categoryID, CategoryItemView* view);
        // A card under the parent for every enclosure the player can reach, in enclosure order.
        std::vector<std::shared_ptr<CategoryItemController>> CreateAllCategories(Platform::GameObject* parent = nullptr);
    };
}
