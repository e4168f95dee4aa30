#include "game/world/park/UnlockableView.h"

#include "game/world/characters/TouchComponent.h"
#include "game/world/park/AttractView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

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
        touch->m_tapEvent.Add([self](Platform::Vector2 position) {
            if (UnlockableView* live = self.Get()) live->OnTouchRequested(position);
        });
    }

    void UpgradableView::SetLevel(int level)
    {
        for (auto& [key, object] : m_levels)
            if (Platform::GameObject* live = object.Get()) live->SetActive(m_cumulativeViews ? level >= key : level == key);
    }

    void UpgradableView::ShowUpgradable(bool upgradable)
    {
        if (Platform::GameObject* sign = m_upgradeSign.Get()) sign->SetActive(upgradable);
    }

    void UpgradableView::SetLevelObject(int level, Platform::GameObject* object) { m_levels[level] = Platform::Handle<Platform::GameObject>(object); }

    void UpgradableView::SetUpgradeSign(Platform::GameObject* sign) { m_upgradeSign = Platform::Handle<Platform::GameObject>(sign); }

    bool UpgradableView::IsUpgradeSignShown() const
    {
        Platform::GameObject* sign = m_upgradeSign.Get();
        return sign && sign->IsActiveSelf();
    }

    const std::string& VehicleView::VehicleID() const { return GetGameObject().GetName(); }

    void FlagView::SetBase(std::shared_ptr<Platform::Sprite> sprite)
    {
        m_baseSprite = sprite;
        if (Platform::SpriteRenderer* renderer = m_base.Get()) renderer->SetSprite(std::move(sprite));
    }

    void FlagView::SetAnimal(std::shared_ptr<Platform::Sprite> sprite)
    {
        m_animalSprite = sprite;
        if (Platform::SpriteRenderer* renderer = m_animal.Get()) renderer->SetSprite(std::move(sprite));
    }

    void FlagView::SetRenderers(Platform::SpriteRenderer* base, Platform::SpriteRenderer* animal)
    {
        m_base = Platform::Handle<Platform::SpriteRenderer>(base);
        m_animal = Platform::Handle<Platform::SpriteRenderer>(animal);
    }
}
