#pragma once

#include "framework/core/Controller.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class EnclosureCardView;
    class CategoryService;

    // The card of a built enclosure in the enclosure scene: it keeps the
    // population and the coins in the bank up to date and collects them
    // when the collect button is pressed (the enclosure rules bank them and
    // raise CategoryService.OnCollected). The card's other states (locked,
    // under construction) belong to the enclosure list.
    class EnclosureCardController : public CoreFramework::Controller
    {
    public:
        EnclosureCardController(CoreFramework::LocalDirector* localDirector, EnclosureCardView* view, std::shared_ptr<CategoryData> categoryData);

        void Update() override;
        void RefreshPopulation();

        EnclosureCardView* CategoryView() const;
        const std::shared_ptr<CategoryData>& GetCategoryData() const { return m_categoryData; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnCollectRequested();

        Platform::Handle<EnclosureCardView> m_view;
        std::shared_ptr<CategoryData> m_categoryData;
        CategoryService* m_categoryService = nullptr;
        AnimalService* m_animalService = nullptr;
    };
}
