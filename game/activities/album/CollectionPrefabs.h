#pragma once

namespace Murro
{
    class CollectionLocalDirector;

    // The species album's scene and templates, built in code: a screen over
    // the scene below with its title, a scrolling grid of cards, the sort
    // buttons by id, enclosure and population (each press turns its order
    // round, its reverse mark showing the first way), the filter toggle and
    // the close button; the card "Prefabs/UI/CollectionItem".
    struct CollectionPrefabs
    {
        static constexpr const char* k_closeButton = "CollectionClose";
        static constexpr const char* k_sortNameButton = "SortName";
        static constexpr const char* k_sortBiomeButton = "SortBiome";
        static constexpr const char* k_sortPopulationButton = "SortPopulation";
        static constexpr const char* k_filterToggle = "FilterToggle";
        static constexpr const char* k_grid = "CollectionGrid";

        static void RegisterTemplates();
        static CollectionLocalDirector* BuildScene();
    };
}
