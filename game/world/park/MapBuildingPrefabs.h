#pragma once

#include "platform/core/Math.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class FlagView;

    // The park map's building templates, in flat shapes: the cashier
    // ("Prefabs/Buildings/Cashier"), the hive ("Prefabs/Buildings/Hive")
    // with its bees ("Particles/Bees"), the petting area
    // ("Prefabs/Buildings/PettingArea") and one vehicle per vehicle id
    // ("Prefabs/Vehicles/{id}", with an object per level, one for not
    // owned, and an upgrade sign that takes its own taps). Buildings for
    // sale show a "ForSale" sign while locked.
    struct MapBuildingPrefabs
    {
        static constexpr const char* k_cashierPath = "Prefabs/Buildings/Cashier";
        static constexpr const char* k_hivePath = "Prefabs/Buildings/Hive";
        static constexpr const char* k_pettingAreaPath = "Prefabs/Buildings/PettingArea";
        static constexpr int k_vehicleLevels = 5;

        static void RegisterTemplates();

        // An enclosure's flag on the pen `pen` (named after the enclosure):
        // a pole at `at` with the cloth, the species' picture and the tap target.
        static FlagView* BuildFlag(Platform::GameObject& pen, Platform::Vector2 at);
    };
}
