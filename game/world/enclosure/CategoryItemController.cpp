/*
 * Feeds a built enclosure's card from the game's services: the name once, the population and
 * species on request, and the bank's coins on every update. A press on the card's collect button
 * comes back as an event, goes to the category service, and the coins are then read again. The
 * view is held by handle and the services may be missing, so each path checks what it needs and
 * does nothing without it.
 */
#include "game/world/enclosure/CategoryItemController.h"

#include "framework/core/GlobalDirector.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/model/CategoryService.h"
#include "game/world/enclosure/CategoryItemView.h"
#include "overlay/core/LocalisationExtension.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    CategoryItemController::CategoryItemController(CoreFramework::LocalDirector* localDirector, CategoryItemView* view,
                                                   std::shared_ptr<CategoryData> categoryData)
        : Controller(localDirector), m_view(view), m_categoryData(std::move(categoryData))
    {
        // Without a global director both services stay null; the card then still gets its name but
        // no figures.
        if (GlobalDirector::HasInstance())
        {
            m_categoryService = GlobalDirector::Service<CategoryService>();
            m_animalService = GlobalDirector::Service<AnimalService>();
        }
    }

    void CategoryItemController::OnConstructed()
    {
        CategoryItemView* view = m_view.Get();
        if (!view || !m_categoryData) return;
        view->SetName(DazudodarUvevoro::LocalisationExtension::LocaliseGame(m_categoryData->m_id));
        // Subscribed only after the check above, so a card without view or data never listens.
        // OnDispose removes the same pair of object and method.
        view->OnCollectRequested.Add(this, &CategoryItemController::OnCollectRequested);
        RefreshPopulation();
        Update();
    }

    void CategoryItemController::OnDispose()
    {
        if (CategoryItemView* view = m_view.Get()) view->OnCollectRequested.Remove(this, &CategoryItemController::OnCollectRequested);
    }

    CategoryItemView* CategoryItemController::CategoryView() const { return m_view.Get(); }

    void CategoryItemController::RefreshPopulation()
    {
        CategoryItemView* view = m_view.Get();
        if (!view || !m_categoryData || !m_animalService) return;
        // The count covers all the species of the category together, set against the one limit
        // they share.
        view->SetPopulation(m_animalService->GetAnimalCount(m_categoryData->m_animals), m_categoryData->m_maxPopulation);
        std::vector<std::pair<std::string, std::string>> species;
        // Species the player has not created yet are left out; the rest keep the order of the
        // category's list, which is the order of the buttons.
        for (const std::string& id : m_categoryData->m_animals)
            if (m_animalService->IsAnimalCreated(id)) species.emplace_back(id, GameTextIdentifiers::LocaliseAnimal(id));
        view->SetSpecies(species);
    }

    void CategoryItemController::Update()
    {
        CategoryItemView* view = m_view.Get();
        // The model is looked up anew on each update rather than kept, so a null answer only skips
        // that update.
        CategoryModel* model = m_categoryService && m_categoryData ? m_categoryService->GetCategoryModel(m_categoryData->m_id) : nullptr;
        if (view && model) view->SetCurrentRent(model->m_rentModel.GetTotal(), model->m_rentModel.m_capacity);
    }

    void CategoryItemController::OnCollectRequested()
    {
        if (m_categoryService && m_categoryData) m_categoryService->CollectRent(m_categoryData->m_id);
        // Shows the coins left after collecting at once, without waiting for the next update.
        Update();
    }
}
