#pragma once

#include "framework/core/LocalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;
    class CategoryService;
    class CollectionItemView;
    class CollectionView;

    // The species album ("Collection", loaded on top of another scene): one
    // card per species of the reachable enclosures, made one a frame in
    // enclosure order; once the last card exists the cards can be sorted by
    // id, by enclosure or by population and the never captured filtered out;
    // a tapped card opens the species' information. Back unloads the album.
    // Nothing is saved. Main thread only.
    class CollectionController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_collectionTemplatePath = "Prefabs/UI/CollectionItem";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";

        CollectionController(CoreFramework::LocalDirector* localDirector, CollectionView* view);
        ~CollectionController() override;

        void OnSortByNameRequested(bool alphabetical);
        void OnSortByBiomeRequested(bool progress);
        void OnSortByPopulationRequested(bool increasing);
        void OnFilterToggled(bool filterOn);
        void OnInfoRequested(const std::string& animalID);

        // The species ids of the reachable enclosures, in their order or reversed.
        std::vector<std::string> GetBiomeOrder(bool progress) const;
        std::vector<std::string> GetPopulationOrder(bool increasing) const;
        void SortItems(const std::vector<std::string>& orderedKeys);

        // What the tests and the benchmarks read.
        bool InState(const char* state);
        const std::vector<std::pair<std::string, Platform::Handle<CollectionItemView>>>& Cards() const { return m_collectionViews; }
        CollectionItemView* Card(const std::string& animalID) const;
        bool AreSortOptionsRegistered() const { return m_sortRegistered; }
        void RefreshCollectionItem(CollectionItemView& collectionItemView, const std::string& animalID);

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInit();
        void ExitStateInit();
        void EnterStateIdle();
        void ExitStateIdle();
        Platform::Routine StaggerCreateCollection(Platform::Action callback);
        CollectionItemView* CreateCollectionItem(const AnimalData& animalData, int index);
        void RegisterSortOptions();
        void UnregisterSortOptions();
        void PlayNeutral() const;

        Platform::Handle<CollectionView> m_view;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        Platform::RoutineHandle m_routine;
        // The cards by species id, in creation order.
        std::vector<std::pair<std::string, Platform::Handle<CollectionItemView>>> m_collectionViews;
        std::map<std::string, size_t> m_cardIndex;
        bool m_sortRegistered = false;
        bool m_infoSubscribed = false;
    };
}
