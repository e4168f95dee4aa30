#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

#include <memory>

namespace Platform
{
    class Material;
    class Sprite;

    // How a world sprite relates to a sprite mask.
    enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

    // A sprite in the world, at its object's position, scale and rotation.
    // Its drawn size is a size set on it, else its sprite's size at
    // k_pixelsPerUnit pixels per world unit, else one unit square; without a
    // sprite it draws a rectangle of its colour.
    class SpriteRenderer : public Component
    {
    public:
        PLATFORM_TYPE(SpriteRenderer, "Platform.SpriteRenderer")

        static constexpr float k_pixelsPerUnit = 100;

        const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
        void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
        Color GetColor() const { return m_color; }
        void SetColor(Color colour) { m_color = colour; }
        bool FlipX() const { return m_flipX; }
        bool FlipY() const { return m_flipY; }
        void SetFlip(bool x, bool y) { m_flipX = x; m_flipY = y; }

        // The material it draws with (null: the default one), possibly shared
        // with other renderers.
        const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
        void SetSharedMaterial(std::shared_ptr<Material> material)
        {
            m_material = std::move(material);
            m_ownMaterial = false;
        }
        // This renderer's own material: the first call makes it, a copy of the
        // shared one (or a default material), so that changing its properties
        // changes no other renderer.
        Material& GetMaterial();

        // Drawing order among world sprites: by layer, then order, lower first.
        int SortingLayer() const { return m_sortingLayer; }
        void SetSortingLayer(int layer) { m_sortingLayer = layer; }
        int SortingOrder() const { return m_sortingOrder; }
        void SetSortingOrder(int order) { m_sortingOrder = order; }
        SpriteMaskInteraction MaskInteraction() const { return m_maskInteraction; }
        void SetMaskInteraction(SpriteMaskInteraction interaction) { m_maskInteraction = interaction; }

        // The drawn size in local units, before the object's scale.
        Vector2 Size() const;
        void SetSize(Vector2 size);
        void ClearSize() { m_hasSize = false; }
        // Where the drawn rectangle sits around the object's origin, as a
        // fraction of it (the sprite's pivot; the centre without a sprite).
        Vector2 Pivot() const;
        // The drawn rectangle in world units (axis-aligned around the rotated corners).
        Rect WorldBounds() const;

    private:
        std::shared_ptr<Sprite> m_sprite;
        std::shared_ptr<Material> m_material;
        bool m_ownMaterial = false;
        Color m_color = Color::White();
        bool m_flipX = false, m_flipY = false;
        int m_sortingLayer = 0;
        int m_sortingOrder = 0;
        SpriteMaskInteraction m_maskInteraction = SpriteMaskInteraction::None;
        Vector2 m_size{1, 1};
        bool m_hasSize = false;
    };

    // Cuts world sprites that interact with masks to (or out of) the area of
    // its sprite, in the same placement as a sprite renderer's.
    class SpriteMask : public Component
    {
    public:
        PLATFORM_TYPE(SpriteMask, "Platform.SpriteMask")

        const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
        void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
        Vector2 Size() const;
        void SetSize(Vector2 size);
        Rect WorldBounds() const;

    private:
        std::shared_ptr<Sprite> m_sprite;
        Vector2 m_size{1, 1};
        bool m_hasSize = false;
    };
}
