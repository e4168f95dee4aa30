#pragma once

#include <string>

namespace Murro
{
    class AnimalData;
    class CategoryData;

    // The ceremonies the enclosure's panels and buildings leave for: each
    // leaves the scene and comes back to the enclosure with the arrival.
    struct EnclosureCeremonies
    {
        static void StartBirth(const CategoryData& category, const AnimalData& animal);
        static void StartIncubate(const CategoryData& category, const AnimalData& animal);
        static void StartMythical(const CategoryData& category, const AnimalData& animal);
        static void StartRelease(const CategoryData& category, const AnimalData& animal);
    };
}
