#pragma once

#include "framework/core/Controller.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class CategoryItemView;
    class CategoryService;

    // The card of a built enclosure in the enclosure scene: it keeps the
    // population and the coins in the bank up to date and collects them
    // when the collect button is pressed (the enclosure rules bank them and
    // raise CategoryService.OnCollected). The card's other states (locked,
    // under construction) belong to the enclosure list.
    class CategoryItemController : public CoreFramework::Controller
    {
    public:
        CategoryItemController(CoreFramework::LocalDirector* localDirector, CategoryItemView* view, std::shared_ptr<CategoryData> categoryData);

        void Update() override;
        void RefreshPopulation();

        CategoryItemView* CategoryView() const;
        const std::shared_ptr<CategoryData>& GetCategoryData() const { return m_categoryData; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnCollectRequested();

        Platform::Handle<CategoryItemView> m_view;
        std::shared_ptr<CategoryData> m_categoryData;
        CategoryService* m_categoryService = nullptr;
        AnimalService* m_animalService = nullptr;
    };
}
