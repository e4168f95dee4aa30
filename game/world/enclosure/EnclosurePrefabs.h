#pragma once

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    // The enclosure scene's templates: "Prefabs/Environments/{id}" for
    // every enclosure of the pack, "Prefabs/Environments/WorkInProgress",
    // the tutorial arrow "Prefabs/UI/TutorialFollowArrow" and the scene's
    // effects ("Particles/Happy" and "Particles/CleanBubbles" on the screen,
    // "Particles/Bee" in the world), each registered unless a template of
    // that name is already there.
    //
    // An environment: a pen of animal cells (more than any enclosure's
    // maximum population and its ten droppings) fenced in, a nursery of
    // baby cells, the visitors' path below the front fence, the area the
    // camera may show, the places of the breeding hut, incubator, ticket hut
    // and vending machine, the keeper sign, the three focus points, one
    // progress holder per regular species, the baby interaction area and
    // decorations; bubbles and splashes for an enclosure under water.
    struct EnclosurePrefabs
    {
        static constexpr const char* k_dropRewardParticle = "Particles/CurrencyReward";
        static constexpr int k_progressHolders = 3;
        // The pen's animal cells: columns x from -3 to 2, rows y from -2 to 3.
        static constexpr int k_penLeft = -3, k_penBottom = -2, k_penWidth = 6, k_penHeight = 6;

        static void RegisterTemplates();
        // The template of one enclosure by its type ("Underwater", "Savanna", ...).
        static void BuildEnvironment(Platform::GameObject& root, const std::string& type, bool underConstruction);
    };
}
