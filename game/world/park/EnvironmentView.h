#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Platform
{
    class GameObject;
    class SpriteRenderer;
    class TileLayer;
}

namespace Murro
{
    // The root of an environment (the park map, an enclosure, the petting
    // zoo): its tile layers mark where adults, babies and visitors may
    // stand, and an optional one the area its camera may show, shrunk to
    // its painted cells when the environment starts.
    class EnvironmentView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(EnvironmentView, "Murro.EnvironmentView")

        static constexpr Platform::Vector3 k_center{0.5f, 0.5f, 0};
        static constexpr float k_jitter = 0.3f;

        // A new list of the animal cells' centres, the caller's to consume.
        std::vector<Platform::Vector3> GetAnimalPositions();
        // A random cell centre of the layer, jittered by up to 0.3 on each axis.
        Platform::Vector3 GetAnimalPosition();
        Platform::Vector3 GetBabyPosition();
        Platform::Vector3 GetVisitorPosition();
        Platform::Vector3 GetBabyInteractionPosition() const;
        void ShowDecorations(bool show);
        // The centres of the painted cells in the layer's order; once filled, kept.
        static void CacheAllPositions(const Platform::TileLayer* tilemap, std::vector<Platform::Vector3>& positions);

        Platform::TileLayer* CameraBounds() const { return m_cameraBounds.Get(); }
        // The camera's limits: the camera-bounds layer's bounds in the world,
        // or none when the environment has no such layer (no limits then).
        bool TryGetCameraBounds(Platform::Bounds& bounds) const;

        struct Layers
        {
            Platform::TileLayer* animalSpawn = nullptr;
            Platform::TileLayer* babiesSpawn = nullptr;
            Platform::TileLayer* visitorSpawn = nullptr;
            Platform::TileLayer* cameraBounds = nullptr;
            Platform::SpriteRenderer* babiesInteraction = nullptr;
            Platform::GameObject* decorationsHolder = nullptr;
        };
        void SetLayers(const Layers& layers);

    protected:
        void Start() override;

    private:
        Platform::Vector3 RandomPosition(const Platform::Handle<Platform::TileLayer>& layer, std::vector<Platform::Vector3>& cache);

        Platform::Handle<Platform::TileLayer> m_animalSpawn;
        Platform::Handle<Platform::TileLayer> m_babiesSpawn;
        Platform::Handle<Platform::TileLayer> m_visitorSpawn;
        Platform::Handle<Platform::TileLayer> m_cameraBounds;
        Platform::Handle<Platform::SpriteRenderer> m_babiesInteraction;
        Platform::Handle<Platform::GameObject> m_decorationsHolder;
        std::vector<Platform::Vector3> m_animalPositions;
        std::vector<Platform::Vector3> m_babiesPositions;
        std::vector<Platform::Vector3> m_visitorPositions;
        bool m_boundsCompressed = false;
    };

    // Scatters and scales decorations when asked (bound to editor commands
    // or scene events; no game code calls it).
    class DecorationRandomiser : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DecorationRandomiser, "Murro.DecorationRandomiser")

        // From the scale range (both ends), negated at even odds when allowed.
        float GetRandomScale(bool allowNegative) const;
        void RandomiseScale(Platform::GameObject& scaled) const;
        // Its own object, or each direct child with m_scaleChildren.
        void RandomiseScale();
        // Each direct child's local position from the position range on x and y.
        void RandomisePosition();

        float m_scaleMin = 1, m_scaleMax = 1;
        bool m_uniformScale = true;
        bool m_scaleChildren = false;
        bool m_allowNegativeX = true;
        bool m_allowNegativeY = false;
        float m_positionMin = 0, m_positionMax = 0;
    };
}
