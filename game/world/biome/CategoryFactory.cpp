/*
 * Makes enclosure cards in two steps: the template is instantiated under a parent, then its view
 * is filled from the enclosure's data and a controller is created on the factory's own director.
 * The overload with a parent hands its new view to the overload with a view, and
 * CreateAllCategories repeats the former for each accessible enclosure. A card that can't be made
 * comes back as null.
 */
#include "game/world/biome/CategoryFactory.h"

#include "framework/core/Controller.h"
#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    std::shared_ptr<CategoryItemController> CategoryFactory::CreateCategoryItem(const std::string& categoryID, Platform::GameObject* parent)
    {
        Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(CategoryItemView::k_templatePath, parent, categoryID);
        CategoryItemView* view = object ? object->GetComponent<CategoryItemView>() : nullptr;
        if (!view)
        {
            Platform::Log::Error(std::string("No enclosure card at ") + CategoryItemView::k_templatePath);
            if (object) Platform::Object::Destroy(object);
            return nullptr;
        }
        auto card = CreateCategoryItem(categoryID, view);
        // The object is destroyed here and not in the other overload, because that one may be
        // given a view that belongs to the scene and must stay.
        if (!card) Platform::Object::Destroy(object);
        return card;
    }

    std::shared_ptr<CategoryItemController> CategoryFactory::CreateCategoryItem(const std::string& categoryID, CategoryItemView* view)
    {
        auto* categories = CoreFramework::GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<CategoryData> data = categories ? categories->GetCategoryData(categoryID) : nullptr;
        // The controller needs a LocalDirector; with an owner of another kind the cast gives null
        // and no card is made.
        auto* director = dynamic_cast<CoreFramework::LocalDirector*>(m_ownerDirector);
        if (!data || !view || !director)
        {
            Platform::Log::Warning("No enclosure card for '" + categoryID + "'");
            return nullptr;
        }
        // The view is filled first, since the controller writes population and buttons into it
        // during its own setup.
        view->Initialise(*data);
        return CoreFramework::Controller::Create<CategoryItemController>(director, view, data);
    }

    std::vector<std::shared_ptr<CategoryItemController>> CategoryFactory::CreateAllCategories(Platform::GameObject* parent)
    {
        std::vector<std::shared_ptr<CategoryItemController>> cards;
        auto* categories = CoreFramework::GlobalDirector::FindService<CategoryService>();
        if (!categories) return cards;
        // An enclosure whose card fails is left out, so the list can be shorter than the
        // accessible one but keeps its order.
        for (const std::shared_ptr<CategoryData>& category : categories->GetAccessibleCategories())
            if (std::shared_ptr<CategoryItemController> card = CreateCategoryItem(category->m_id, parent)) cards.push_back(std::move(card));
        return cards;
    }
}
