/*
 * Keeps a sorting group's order in step with the object's height and, apart from that, picks
 * pictures for a renderer. The sorter is called back by the physics step only while enabled.
 */
#include "game/world/park/SpriteSorter.h"

#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"

#include <cmath>

namespace Murro
{
    // The minus sign puts lower objects in front: height 1.5 gives -150, height -2 gives 200, and
    // the higher order is drawn later.
    int SpriteSorter::OrderFor(float height) { return static_cast<int>(std::nearbyint(height * -100.0f)); }

    void SpriteSorter::Awake()
    {
        // A group handed over through SetSortingGroup before waking is kept.
        if (!m_sortingGroup) m_sortingGroup = GetGameObject().GetComponent<Platform::SortingGroup>();
    }

    void SpriteSorter::OnEnable() { Platform::Physics2D::AddStepHandler(this); }
    void SpriteSorter::OnDisable() { Platform::Physics2D::RemoveStepHandler(this); }

    void SpriteSorter::OnPhysicsStep()
    {
        if (Platform::SortingGroup* group = m_sortingGroup.Get()) group->SetSortingOrder(OrderFor(GetGameObject().GetTransform().Position().y));
    }

    void SpriteSelector::Awake()
    {
        if (m_selectOnAwake) SetRandomSprite();
    }

    std::shared_ptr<Platform::Sprite> SpriteSelector::GetRandomSprite() const
    {
        // An empty list has no index to draw, and SetRandomSprite then passes null on to the
        // renderer.
        if (m_possibleSprites.empty()) return nullptr;
        return m_possibleSprites[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(m_possibleSprites.size())))];
    }

    void SpriteSelector::SetRandomSprite() { SetSprite(GetRandomSprite()); }

    void SpriteSelector::SetSprite(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::SpriteRenderer* renderer = m_spriteRenderer.Get()) renderer->SetSprite(std::move(sprite));
    }
}
