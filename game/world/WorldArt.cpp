/*
 * Draws the park world from simple means: tinted rectangles and discs made in code, and pictures
 * sized by their height. Shape and Picture both hang a new child object under the given parent and
 * return its renderer, so the caller can go on changing it. Round shapes share the one disc sprite
 * that Disc builds on first use and keeps. SetUpLayers works apart from the drawing and sets the
 * physics layer table.
 */
#include "game/world/WorldArt.h"

#include "game/world/park/SpriteSorter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    void WorldArt::SetUpLayers()
    {
        // A layer is paired with itself here as well, so two characters pass through each other.
        // The pairs with the obstacle layer are left untouched.
        Platform::Physics2D::SetLayerCollision(k_layerCharacters, k_layerCharacters, false);
        Platform::Physics2D::SetLayerCollision(k_layerAnimals, k_layerAnimals, false);
        Platform::Physics2D::SetLayerCollision(k_layerCharacters, k_layerAnimals, false);
        Platform::Physics2D::SetLayerCollidesWithNothing(k_layerTouch);
    }

    std::shared_ptr<Platform::Sprite> WorldArt::Disc()
    {
        // Built once and kept until the program ends; every round shape shares this texture, so
        // changing its pixels would change them all.
        static std::shared_ptr<Platform::Sprite> s_disc;
        if (s_disc) return s_disc;
        constexpr int k_size = 128;
        auto texture = std::make_shared<Platform::Texture>(k_size, k_size);
        const float radius = k_size / 2.0f;
        for (int y = 0; y < k_size; ++y)
            for (int x = 0; x < k_size; ++x)
            {
                // Measured from the pixel's centre, hence the half. The alpha is the distance left
                // to the rim, clamped to one pixel: at x 0, y 64 the distance is about 63.5, which
                // leaves 0.498 and an alpha of 126; a corner lies outside and gets 0.
                float dx = static_cast<float>(x) + 0.5f - radius, dy = static_cast<float>(y) + 0.5f - radius;
                float edge = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(edge * 255.0f)});
            }
        texture->SetName("Disc");
        s_disc = std::make_shared<Platform::Sprite>(texture, Platform::Rect(0, 0, k_size, k_size), Platform::Sprite::k_pivotCentre, "Disc");
        return s_disc;
    }

    Platform::SpriteRenderer* WorldArt::Shape(Platform::GameObject* parent, const std::string& name, Platform::Vector2 position,
                                              Platform::Vector2 size, Platform::Color colour, int order, bool round)
    {
        Platform::GameObject* object = parent->CreateChild(name);
        object->GetTransform().SetLocalPosition({position.x, position.y, 0});
        auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
        if (round) renderer->SetSprite(Disc());
        renderer->SetSize(size);
        renderer->SetColor(colour);
        renderer->SetSortingOrder(order);
        return renderer;
    }

    Platform::SpriteRenderer* WorldArt::Picture(Platform::GameObject* parent, const std::string& name, std::shared_ptr<Platform::Sprite> sprite,
                                                Platform::Vector2 position, float height, int order)
    {
        Platform::GameObject* object = parent->CreateChild(name);
        object->GetTransform().SetLocalPosition({position.x, position.y, 0});
        auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
        // The rectangle is copied before the sprite is moved away below. A null sprite counts as a
        // square.
        const Platform::Rect rect = sprite ? sprite->GetRect() : Platform::Rect(0, 0, 1, 1);
        renderer->SetSprite(std::move(sprite));
        // A 200 by 100 sprite at height 3 becomes 6 wide. The lower limit of 1 keeps a zero height
        // from dividing.
        renderer->SetSize({height * rect.width / std::max(1.0f, rect.height), height});
        renderer->SetSortingOrder(order);
        return renderer;
    }

    int WorldArt::DepthOrder(float height) { return SpriteSorter::OrderFor(height); }
}
