/*
 * Turns an environment's tile layers and marker objects into world positions for the park: random
 * spots for animals, babies and visitors, and the area the camera may show. Each spawn getter
 * fills a cache from its layer when first used and picks from that cache afterwards. The camera
 * layer is compressed once, by Start or by the first query, whichever comes first. A separate
 * randomiser varies decorations by giving them random scales and positions.
 */
#include "game/world/park/EnvironmentView.h"

#include "framework/util/RandomUtils.h"
#include "framework/util/RendererExtension.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TileLayer.h"

#include <cmath>

namespace Murro
{
    // Set the layers before the first position or bounds query. The position caches and the
    // compressed flag are not reset here, so a layer swapped in later would still be answered from
    // the old one's tiles.
    void EnvironmentView::SetLayers(const Layers& layers)
    {
        m_animalSpawn = layers.animalSpawn;
        m_babiesSpawn = layers.babiesSpawn;
        m_visitorSpawn = layers.visitorSpawn;
        m_cameraBounds = layers.cameraBounds;
        m_babiesInteraction = layers.babiesInteraction;
        m_decorationsHolder = layers.decorationsHolder;
    }

    void EnvironmentView::Start()
    {
        if (Platform::TileLayer* bounds = m_cameraBounds.Get(); bounds && !m_boundsCompressed)
        {
            bounds->CompressBounds();
            m_boundsCompressed = true;
        }
    }

    bool EnvironmentView::TryGetCameraBounds(Platform::Bounds& bounds) const
    {
        Platform::TileLayer* layer = m_cameraBounds.Get();
        if (!layer) return false;
        // A scene may ask before the environment has started.
        if (!m_boundsCompressed)
        {
            layer->CompressBounds();
            // The cast lets a const query note that the one-time work is done, and Start then
            // skips it.
            const_cast<EnvironmentView*>(this)->m_boundsCompressed = true;
        }
        const Platform::Bounds local = layer->LocalBounds();
        const Platform::Transform& transform = layer->GetGameObject().GetTransform();
        const Platform::Vector3 a = transform.TransformPoint(local.Min()), b = transform.TransformPoint(local.Max());
        // A mirrored layer swaps its corners, so the smaller and larger value are picked on each
        // axis. Corners at x 3 and -1 give a minimum of -1 and a maximum of 3, hence a centre of 1
        // and a size of 4.
        const Platform::Vector3 min(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
        const Platform::Vector3 max(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
        bounds = Platform::Bounds((min + max) / 2, max - min);
        return true;
    }

    void EnvironmentView::CacheAllPositions(const Platform::TileLayer* tilemap, std::vector<Platform::Vector3>& positions)
    {
        // A filled cache is final. An empty one is tried again at each call, so a layer without
        // tiles is scanned every time.
        if (!positions.empty() || !tilemap) return;
        positions = std::vector<Platform::Vector3>();
        tilemap->CellBounds().ForEachCell([&](Platform::Vector3Int cell) {
            if (tilemap->HasTile(cell)) positions.push_back(tilemap->CellToWorld(cell) + k_center);
        });
    }

    std::vector<Platform::Vector3> EnvironmentView::GetAnimalPositions()
    {
        CacheAllPositions(m_animalSpawn.Get(), m_animalPositions);
        // Returned by value, so the caller may change the list without touching the cache.
        return m_animalPositions;
    }

    Platform::Vector3 EnvironmentView::RandomPosition(const Platform::Handle<Platform::TileLayer>& layer, std::vector<Platform::Vector3>& cache)
    {
        CacheAllPositions(layer.Get(), cache);
        // With no layer or no tiles there is nothing to pick from, and the draw below needs at
        // least one entry.
        if (cache.empty()) return Platform::Vector3();
        // Relies on the integer Range leaving out its upper end: four positions give indices 0 to
        // 3.
        const Platform::Vector3 centre = cache[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(cache.size())))];
        // The jitter keeps several arrivals on the same tile from standing exactly on top of each
        // other.
        return centre + CoreFramework::RandomUtils::GetRandomVector3(-k_jitter, k_jitter);
    }

    Platform::Vector3 EnvironmentView::GetAnimalPosition() { return RandomPosition(m_animalSpawn, m_animalPositions); }
    Platform::Vector3 EnvironmentView::GetBabyPosition() { return RandomPosition(m_babiesSpawn, m_babiesPositions); }
    Platform::Vector3 EnvironmentView::GetVisitorPosition() { return RandomPosition(m_visitorSpawn, m_visitorPositions); }

    Platform::Vector3 EnvironmentView::GetBabyInteractionPosition() const
    {
        Platform::SpriteRenderer* area = m_babiesInteraction.Get();
        return area ? CoreFramework::RendererExtension::GetRandomPoint(area) : Platform::Vector3();
    }

    void EnvironmentView::ShowDecorations(bool show)
    {
        if (Platform::GameObject* holder = m_decorationsHolder.Get()) holder->SetActive(show);
    }

    // --- DecorationRandomiser ---

    float DecorationRandomiser::GetRandomScale(bool allowNegative) const
    {
        float scale = Platform::Random::Range(m_scaleMin, m_scaleMax);
        // A negative scale mirrors the object, which happens to about half of them when allowed.
        if (allowNegative && CoreFramework::RandomUtils::IsRandomSuccess(0.5f)) scale = -scale;
        return scale;
    }

    void DecorationRandomiser::RandomiseScale(Platform::GameObject& scaled) const
    {
        const float x = GetRandomScale(m_allowNegativeX);
        float y;
        // A uniform scale draws once and reuses the size. With x at -1.2 and negative y not
        // allowed, y becomes 1.2, so the object is mirrored sideways but stays upright; with it
        // allowed, y takes the sign of x as well.
        if (m_uniformScale) y = m_allowNegativeY ? x : std::fabs(x);
        else y = GetRandomScale(m_allowNegativeY);
        scaled.GetTransform().SetLocalScale({x, y, 0});
    }

    void DecorationRandomiser::RandomiseScale()
    {
        // Scales either this object or its children, not both, so the two factors never multiply.
        if (!m_scaleChildren)
        {
            RandomiseScale(GetGameObject());
            return;
        }
        for (auto& child : GetGameObject().Children())
            if (child->IsAlive()) RandomiseScale(*child);
    }

    void DecorationRandomiser::RandomisePosition()
    {
        // The local position is replaced and not shifted, so running this again does not make the
        // children drift. Both axes draw from the same range, which spreads them over a square
        // around this object's range.
        for (auto& child : GetGameObject().Children())
            if (child->IsAlive())
                child->GetTransform().SetLocalPosition(
                    {Platform::Random::Range(m_positionMin, m_positionMax), Platform::Random::Range(m_positionMin, m_positionMax), 0});
    }
}
