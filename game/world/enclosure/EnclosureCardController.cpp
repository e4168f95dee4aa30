/*
 * Keeps one enclosure card in step with the game: construction sets the name, hooks the collect
 * button and fills in the figures, after which Update refreshes the coins and RefreshPopulation
 * the animals. Only the coins are refreshed by Update; whoever changes the animals has to call
 * RefreshPopulation. Collecting runs from the view's event to the category service and back into
 * Update.
 */
#include "game/world/enclosure/EnclosureCardController.h"

#include "framework/core/GlobalDirector.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/model/CategoryService.h"
#include "game/world/enclosure/EnclosureCardView.h"
#include "overlay/core/LocalisationExtension.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    EnclosureCardController::EnclosureCardController(CoreFramework::LocalDirector* localDirector, EnclosureCardView* view,
                                                   std::shared_ptr<CategoryData> categoryData)
        : Controller(localDirector), m_view(view), m_categoryData(std::move(categoryData))
    {
        // The services are fetched once and kept as plain pointers that this controller does not
        // own; they stay null when no director exists.
        if (GlobalDirector::HasInstance())
        {
            m_categoryService = GlobalDirector::Service<CategoryService>();
            m_animalService = GlobalDirector::Service<AnimalService>();
        }
    }

    void EnclosureCardController::OnConstructed()
    {
        EnclosureCardView* view = m_view.Get();
        // Without a view or a category there is nothing to show, so nothing is subscribed either.
        if (!view || !m_categoryData) return;
        view->SetName(DazudodarUvevoro::LocalisationExtension::LocaliseGame(m_categoryData->m_id));
        view->OnCollectRequested.Add(this, &EnclosureCardController::OnCollectRequested);
        RefreshPopulation();
        Update();
    }

    void EnclosureCardController::OnDispose()
    {
        // The view may be destroyed before its controller, in which case there is no subscription
        // left to remove.
        if (EnclosureCardView* view = m_view.Get()) view->OnCollectRequested.Remove(this, &EnclosureCardController::OnCollectRequested);
    }

    EnclosureCardView* EnclosureCardController::CategoryView() const { return m_view.Get(); }

    void EnclosureCardController::RefreshPopulation()
    {
        EnclosureCardView* view = m_view.Get();
        if (!view || !m_categoryData || !m_animalService) return;
        view->SetPopulation(m_animalService->GetAnimalCount(m_categoryData->m_animals), m_categoryData->m_maxPopulation);
        std::vector<std::pair<std::string, std::string>> species;
        for (const std::string& id : m_categoryData->m_animals)
            if (m_animalService->IsAnimalCreated(id)) species.emplace_back(id, GameTextIdentifiers::LocaliseAnimal(id));
        view->SetSpecies(species);
    }

    void EnclosureCardController::Update()
    {
        EnclosureCardView* view = m_view.Get();
        // Either a missing service or missing category data leads to a null model, and the card
        // keeps the coins it last showed.
        CategoryModel* model = m_categoryService && m_categoryData ? m_categoryService->GetCategoryModel(m_categoryData->m_id) : nullptr;
        if (view && model) view->SetCurrentRent(model->m_rentModel.GetTotal(), model->m_rentModel.m_capacity);
    }

    void EnclosureCardController::OnCollectRequested()
    {
        // The category is named by id and the service does the collecting; the amount is not
        // handled here.
        if (m_categoryService && m_categoryData) m_categoryService->CollectRent(m_categoryData->m_id);
        Update();
    }
}
