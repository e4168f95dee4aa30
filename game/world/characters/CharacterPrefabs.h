#pragma once

#include <memory>

namespace Platform
{
    class GameObject;
    class Sprite;
}

namespace Murro
{
    // The templates of the world's people under "Prefabs/Characters/": the
    // 26 visitors in their colourings, the tourist, the two keepers, the
    // farmer, three diggers, three beekeepers and nine drillers; each a
    // character view on its graph ("Animations/Character") with a body that
    // meets obstacles, a tap target and, for visitors, a speech bubble; and
    // the three seasonal items of the park moments ("Prefabs/Moments/Xmas{0}").
    struct CharacterPrefabs
    {
        static void RegisterTemplates();
    };

    // The templates of the animals: "Prefabs/Animals/{id}" for every species
    // and form the packaged definitions name, "Prefabs/Babies/{id}" for the
    // regular ones, and the dropping "Prefabs/Environments/Dropping".
    struct AnimalPrefabs
    {
        static void RegisterTemplates();
        // An animal on the root: the picture `height` units tall, its marks,
        // its tap target and its feet (the template of every animal).
        static void BuildAnimal(Platform::GameObject& root, std::shared_ptr<Platform::Sprite> picture, float height);
    };
}
