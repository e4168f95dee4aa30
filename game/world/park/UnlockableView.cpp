/*
 * Turns touches into named tap events and shows what the controllers decide: the object of a
 * level, the upgrade sign, a flag's pictures and the residents of a pen. Parts are kept as handles
 * and checked at each use, so a missing or destroyed part just leaves its step undone.
 */
#include "game/world/park/UnlockableView.h"

#include "game/world/characters/TouchComponent.h"
#include "game/world/park/AttractView.h"
#include "platform/engine/GameObject.h"
#include "game/world/WorldArt.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"

#include <algorithm>
#include <iterator>

namespace Murro
{
    void UnlockableView::OnTouchRequested(Platform::Vector2 /*position*/) { OnTapped.Invoke(GetGameObject().GetName()); }

    Platform::Transform* UnlockableView::UnlockedHolder() const
    {
        Platform::GameObject* holder = m_unlockedHolder.Get();
        return holder ? &holder->GetTransform() : nullptr;
    }

    void UnlockableView::SetParts(TouchComponent* touch, AttractView* attract, Platform::GameObject* unlockedHolder)
    {
        m_touchComponent = Platform::Handle<TouchComponent>(touch);
        m_attractView = Platform::Handle<AttractView>(attract);
        m_unlockedHolder = Platform::Handle<Platform::GameObject>(unlockedHolder);
        if (!touch) return;
        Platform::Handle<UnlockableView> self(this);
        // The listener holds a handle to this view, so a tap that comes after the view is
        // destroyed does nothing. Call this once per view: a second call with the same target adds
        // another listener, and one tap would then raise OnTapped twice.
        touch->m_tapEvent.Add([self](Platform::Vector2 position) {
            if (UnlockableView* live = self.Get()) live->OnTouchRequested(position);
        });
    }

    void UpgradableView::SetLevel(int level)
    {
        // With objects for levels 0, 1 and 2, level 1 shows only object 1, or objects 0 and 1 with
        // cumulative views. Level -1 hides them all.
        for (auto& [key, object] : m_levels)
            if (Platform::GameObject* live = object.Get()) live->SetActive(m_cumulativeViews ? level >= key : level == key);
    }

    void UpgradableView::ShowUpgradable(bool upgradable)
    {
        if (Platform::GameObject* sign = m_upgradeSign.Get()) sign->SetActive(upgradable);
    }

    // A second object for the same level takes the place of the first, which is left in whatever
    // active state it had.
    void UpgradableView::SetLevelObject(int level, Platform::GameObject* object) { m_levels[level] = Platform::Handle<Platform::GameObject>(object); }

    void UpgradableView::SetUpgradeSign(Platform::GameObject* sign) { m_upgradeSign = Platform::Handle<Platform::GameObject>(sign); }

    bool UpgradableView::IsUpgradeSignShown() const
    {
        Platform::GameObject* sign = m_upgradeSign.Get();
        // Looks at the sign's own flag, so it can be true while a parent is inactive.
        return sign && sign->IsActiveSelf();
    }

    const std::string& VehicleView::VehicleID() const { return GetGameObject().GetName(); }

    void FlagView::SetBase(std::shared_ptr<Platform::Sprite> sprite)
    {
        // Copied before the move below, so BaseSprite answers even when there is no renderer.
        m_baseSprite = sprite;
        if (Platform::SpriteRenderer* renderer = m_base.Get()) renderer->SetSprite(std::move(sprite));
    }

    void FlagView::SetAnimal(std::shared_ptr<Platform::Sprite> sprite)
    {
        m_animalSprite = sprite;
        if (Platform::SpriteRenderer* renderer = m_animal.Get()) renderer->SetSprite(std::move(sprite));
    }

    void FlagView::ShowResidents(const std::vector<std::shared_ptr<Platform::Sprite>>& sprites)
    {
        // Spots inside the pen's fences, clear of its flag in a bottom corner.
        constexpr Platform::Vector2 k_spots[] = {{-1.3f, 0.7f}, {1.1f, 1.0f}, {-0.1f, -0.8f}, {1.4f, -0.6f}, {-1.6f, -0.9f}, {0.2f, 1.3f}};
        constexpr float k_height = 1.0f;
        // Comes before the empty check so that an empty list clears the pen, and before the new
        // holder is created, as both are found by the same name.
        if (Platform::GameObject* old = GetGameObject().Find(k_residentsName)) Platform::Object::Destroy(old);
        if (sprites.empty()) return;
        Platform::GameObject* residents = GetGameObject().CreateChild(k_residentsName);
        // There are six spots, so with eight sprites the last two are not shown.
        const size_t count = std::min(sprites.size(), std::size(k_spots));
        for (size_t i = 0; i < count; ++i)
        {
            Platform::GameObject* resident = residents->CreateChild("Resident");
            resident->GetTransform().SetLocalPosition({k_spots[i].x, k_spots[i].y, 0});
            // The depth comes from the world position, so the local position has to be set first.
            resident->AddComponent<Platform::SortingGroup>()->SetSortingOrder(WorldArt::DepthOrder(resident->GetTransform().Position().y));
            WorldArt::Picture(resident, "Picture", sprites[i], {0, k_height / 2}, k_height, 1);
        }
    }

    size_t FlagView::ResidentCount() const
    {
        Platform::GameObject* residents = GetGameObject().Find(k_residentsName);
        return residents ? residents->ChildCount() : 0;
    }

    void FlagView::SetRenderers(Platform::SpriteRenderer* base, Platform::SpriteRenderer* animal)
    {
        // Pictures set earlier are not passed on to the new renderers, so bind these before
        // SetBase and SetAnimal.
        m_base = Platform::Handle<Platform::SpriteRenderer>(base);
        m_animal = Platform::Handle<Platform::SpriteRenderer>(animal);
    }
}
