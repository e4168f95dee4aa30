#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

#include <memory>
#include <vector>

namespace Platform
{
    class Sprite;
    class SortingGroup;
    class SpriteRenderer;
}

namespace Murro
{
    // Draws lower objects in front: at every physics step its sorting
    // group's order becomes the object's height times -100, rounded with
    // halves to the even neighbour.
    class SpriteSorter : public Platform::Component, public Platform::IPhysicsStepHandler
    {
    public:
        PLATFORM_TYPE(SpriteSorter, "Murro.SpriteSorter")

        static int OrderFor(float height);

        void SetSortingGroup(Platform::SortingGroup* group) { m_sortingGroup = group; }
        void OnPhysicsStep() override;

    protected:
        void Awake() override;
        void OnEnable() override;
        void OnDisable() override;

    private:
        Platform::Handle<Platform::SortingGroup> m_sortingGroup;
    };

    // Puts one picture of its list on its renderer, at random when the object wakes.
    class SpriteSelector : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SpriteSelector, "Murro.SpriteSelector")

        void SetRandomSprite();
        // Null for an empty list.
        std::shared_ptr<Platform::Sprite> GetRandomSprite() const;
        void SetSprite(std::shared_ptr<Platform::Sprite> sprite);

        Platform::Handle<Platform::SpriteRenderer> m_spriteRenderer;
        std::vector<std::shared_ptr<Platform::Sprite>> m_possibleSprites;
        bool m_selectOnAwake = true;

    protected:
        void Awake() override;
    };
}
