#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace Platform
{
    class Texture;

    // A picture to draw: a rectangle of a texture with a pivot. The rectangle
    // is in texture pixels measured from the texture's top-left corner (as
    // image editors show them); the pivot is relative to the rectangle, with
    // (0, 0) its bottom-left corner and (1, 1) its top-right one.
    class Sprite
    {
    public:
        static constexpr Vector2 k_pivotBottomLeft{0, 0};
        static constexpr Vector2 k_pivotCentre{0.5f, 0.5f};

        Sprite() = default;
        Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, std::string name = "");

        // A sprite covering the whole texture; null without a texture. The
        // pivot defaults to the bottom-left corner, as downloaded pictures use.
        static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = k_pivotBottomLeft);

        const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
        const Rect& GetRect() const { return m_rect; }
        const Vector2& Pivot() const { return m_pivot; }
        const std::string& Name() const { return m_name; }
        void SetName(std::string name) { m_name = std::move(name); }

    private:
        std::shared_ptr<Texture> m_texture;
        Rect m_rect;
        Vector2 m_pivot = k_pivotBottomLeft;
        std::string m_name;
    };
}
