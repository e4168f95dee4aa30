#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class AutoGridLayout;
}

namespace Murro
{
    class CollectionItemView;

    // The species album's screen: the grid of species cards, the three sort
    // buttons with their reverse marks and the filter toggle. It reports the
    // player's taps; the album's controller decides.
    class CollectionView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(CollectionView, "Murro.CollectionView")

        static constexpr const char* k_animationPath = "Animations/Collection";

        Platform::Event<const std::string&> OnInfoRequested;
        Platform::Event<bool> OnSortByNameRequested;
        Platform::Event<bool> OnSortByBiomeRequested;
        Platform::Event<bool> OnSortByPopulationRequested;
        Platform::Event<bool> OnFilterToggled;

        // The card under the grid, its taps forwarded as this view's.
        void RegisterCollectionItem(CollectionItemView& collectionItem);
        void ShowReverseName(bool show) { Show(m_nameReverse, show); }
        void ShowReverseBiome(bool show) { Show(m_biomeReverse, show); }
        void ShowReversePopulation(bool show) { Show(m_populationReverse, show); }

        // Bound to the scene's buttons and toggle.
        void OnSortByNamePressed(bool alphabetical) { OnSortByNameRequested.Invoke(alphabetical); }
        void OnSortByBiomePressed(bool progress) { OnSortByBiomeRequested.Invoke(progress); }
        void OnSortByPopulationPressed(bool increasing) { OnSortByPopulationRequested.Invoke(increasing); }
        void ToggleFilter(bool isOn) { OnFilterToggled.Invoke(isOn); }
        void OnInfoTapped(const std::string& animalID) { OnInfoRequested.Invoke(animalID); }

        CoreFramework::AutoGridLayout* CollectionContent() const { return m_collectionContent.Get(); }
        Platform::GameObject* CollectionHolder() const { return m_collectionHolder.Get(); }
        bool IsReverseNameShown() const { return Shown(m_nameReverse); }
        bool IsReverseBiomeShown() const { return Shown(m_biomeReverse); }
        bool IsReversePopulationShown() const { return Shown(m_populationReverse); }

        // What the scene sets.
        Platform::Handle<Platform::GameObject> m_collectionHolder;
        Platform::Handle<CoreFramework::AutoGridLayout> m_collectionContent;
        Platform::Handle<Platform::GameObject> m_nameReverse;
        Platform::Handle<Platform::GameObject> m_biomeReverse;
        Platform::Handle<Platform::GameObject> m_populationReverse;

    private:
        static void Show(const Platform::Handle<Platform::GameObject>& mark, bool show);
        static bool Shown(const Platform::Handle<Platform::GameObject>& mark);
    };
}
