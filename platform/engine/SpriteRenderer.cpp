/*
 * Works out how large a sprite is drawn and which world rectangle it covers, for renderers and
 * masks alike. Both classes pass their own sprite and size to the same two helpers, so a mask and
 * a renderer with equal settings cover the same area.
 */
#include "platform/engine/SpriteRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/render/Material.h"

#include <algorithm>

namespace Platform
{
    namespace
    {
        Vector2 DrawnSize(const std::shared_ptr<Sprite>& sprite, bool hasSize, Vector2 size)
        {
            if (hasSize) return size;
            if (sprite)
            {
                const Rect& r = sprite->GetRect();
                // A sprite 200 by 50 pixels comes out as 2 by 0.5 units.
                return {r.width / SpriteRenderer::k_pixelsPerUnit, r.height / SpriteRenderer::k_pixelsPerUnit};
            }
            return {1, 1};
        }

        // Size (2, 1) with pivot (0.5, 0.5) gives local corners from (-1, -0.5) to (1, 0.5). All
        // four are transformed, because after a rotation or mirroring any of them can be the
        // outermost.
        Rect PlacedBounds(const GameObject& object, Vector2 size, Vector2 pivot)
        {
            const Transform& t = object.GetTransform();
            float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
            Vector3 corners[4] = {t.TransformPoint({x0, y0, 0}), t.TransformPoint({x0 + size.x, y0, 0}),
                                  t.TransformPoint({x0, y0 + size.y, 0}), t.TransformPoint({x0 + size.x, y0 + size.y, 0})};
            float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
            for (const Vector3& c : corners)
            {
                minX = std::min(minX, c.x);
                maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y);
                maxY = std::max(maxY, c.y);
            }
            return Rect(minX, minY, maxX - minX, maxY - minY);
        }
    }

    Vector2 SpriteRenderer::Size() const { return DrawnSize(m_sprite, m_hasSize, m_size); }

    void SpriteRenderer::SetSize(Vector2 size)
    {
        m_size = size;
        // From here on a change of sprite no longer affects the size.
        m_hasSize = true;
    }

    Vector2 SpriteRenderer::Pivot() const { return m_sprite ? m_sprite->Pivot() : Vector2(0.5f, 0.5f); }

    Rect SpriteRenderer::WorldBounds() const { return PlacedBounds(GetGameObject(), Size(), Pivot()); }

    Vector2 SpriteMask::Size() const { return DrawnSize(m_sprite, m_hasSize, m_size); }

    void SpriteMask::SetSize(Vector2 size)
    {
        m_size = size;
        m_hasSize = true;
    }

    Rect SpriteMask::WorldBounds() const
    {
        return PlacedBounds(GetGameObject(), Size(), m_sprite ? m_sprite->Pivot() : Vector2(0.5f, 0.5f));
    }

    Material& SpriteRenderer::GetMaterial()
    {
        // Later calls return the same copy until SetSharedMaterial clears the flag, after which
        // the next call copies the newly shared material.
        if (!m_ownMaterial || !m_material)
        {
            m_material = m_material ? std::make_shared<Material>(*m_material) : std::make_shared<Material>();
            m_ownMaterial = true;
        }
        return *m_material;
    }
}
