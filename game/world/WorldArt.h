#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteRenderer;
}

namespace Murro
{
    // What the world's templates are drawn with until drawn art arrives:
    // flat shapes and the packaged pictures, and the collision layers of
    // the world's colliders.
    struct WorldArt
    {
        // Fences, buildings and other obstacles.
        static constexpr int k_layerObstacles = 0;
        // Walking people and animals: they meet obstacles, not each other.
        static constexpr int k_layerCharacters = 8;
        static constexpr int k_layerAnimals = 9;
        // Tap targets: hit by the pointer, meeting nothing.
        static constexpr int k_layerTouch = 10;

        // The layer table of the world (every scene that builds a world sets it).
        static void SetUpLayers();

        // A white disc with a soft edge, tinted by whoever draws it.
        static std::shared_ptr<Platform::Sprite> Disc();
        // A tinted rectangle (or disc) of a size in world units.
        static Platform::SpriteRenderer* Shape(Platform::GameObject* parent, const std::string& name, Platform::Vector2 position,
                                               Platform::Vector2 size, Platform::Color colour, int order, bool round = false);
        // A picture drawn `height` units tall, its width by its proportions.
        static Platform::SpriteRenderer* Picture(Platform::GameObject* parent, const std::string& name, std::shared_ptr<Platform::Sprite> sprite,
                                                 Platform::Vector2 position, float height, int order);
        // The drawing order of something standing at this height: lower in front.
        static int DepthOrder(float height);
    };
}
