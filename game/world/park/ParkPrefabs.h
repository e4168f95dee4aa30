#pragma once

#include "framework/data/CurrencyItem.h"

#include <string>
#include <utility>
#include <vector>

namespace Murro
{
    // Every template of the park world, registered at once: the people and
    // the animals (CharacterPrefabs, AnimalPrefabs) and the visitors'
    // pickups "Prefabs/Collectables/{id}" for the six drop ids the tuning
    // names by default, each worth its currency and banked through the top
    // panel when tapped.
    struct ParkPrefabs
    {
        static constexpr const char* k_collectableParticle = "Particles/CurrencyReward";
        static constexpr float k_collectableLife = 8.0f;
        static constexpr int k_collectablePriority = 10;

        // The built-in pickups and what each is worth.
        static const std::vector<std::pair<std::string, CoreFramework::CurrencyItem>>& Collectables();

        static void RegisterTemplates();
    };
}
