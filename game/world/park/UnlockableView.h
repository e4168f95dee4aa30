#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteRenderer;
    class Transform;
}

namespace Murro
{
    class AttractView;
    class TouchComponent;

    // A tappable building: its tap target, its optional pulse and the part
    // that springs when it is revealed. A tap raises OnTapped with the
    // object's name.
    class UnlockableView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(UnlockableView, "Murro.UnlockableView")

        Platform::Event<const std::string&> OnTapped;

        // Bound to the tap target's tap.
        virtual void OnTouchRequested(Platform::Vector2 position);

        TouchComponent* GetTouchComponent() const { return m_touchComponent.Get(); }
        AttractView* GetAttractView() const { return m_attractView.Get(); }
        Platform::Transform* UnlockedHolder() const;

        // What the template sets; binds the tap target's tap to OnTouchRequested.
        void SetParts(TouchComponent* touch, AttractView* attract, Platform::GameObject* unlockedHolder);

    protected:
        Platform::Handle<TouchComponent> m_touchComponent;
        Platform::Handle<AttractView> m_attractView;
        Platform::Handle<Platform::GameObject> m_unlockedHolder;
    };

    // A building bought level by level: an object per level (only the
    // current level's, or with cumulative views every level's up to it) and
    // an upgrade sign while it can still be improved.
    class UpgradableView : public UnlockableView
    {
    public:
        PLATFORM_TYPE(UpgradableView, "Murro.UpgradableView")

        Platform::Event<> OnUpgradeRequested;

        void SetLevel(int level);
        void ShowUpgradable(bool upgradable);
        // Bound to the upgrade button.
        void OnUpgradePressed() { OnUpgradeRequested.Invoke(); }

        const std::map<int, Platform::Handle<Platform::GameObject>>& Levels() const { return m_levels; }
        bool IsUpgradeSignShown() const;

        void SetLevelObject(int level, Platform::GameObject* object);
        void SetUpgradeSign(Platform::GameObject* sign);
        void SetCumulativeViews(bool cumulative) { m_cumulativeViews = cumulative; }

    private:
        Platform::Handle<Platform::GameObject> m_upgradeSign;
        std::map<int, Platform::Handle<Platform::GameObject>> m_levels;
        bool m_cumulativeViews = false;
    };

    // A vehicle of the park map; its object is named after the vehicle id.
    class VehicleView : public UpgradableView
    {
    public:
        PLATFORM_TYPE(VehicleView, "Murro.VehicleView")

        const std::string& VehicleID() const;
    };

    // An enclosure's flag: the base of its kind and the species it shows.
    class FlagView : public UnlockableView
    {
    public:
        PLATFORM_TYPE(FlagView, "Murro.FlagView")

        static constexpr const char* k_residentsName = "Residents";

        void SetBase(std::shared_ptr<Platform::Sprite> sprite);
        void SetAnimal(std::shared_ptr<Platform::Sprite> sprite);
        const std::shared_ptr<Platform::Sprite>& AnimalSprite() const { return m_animalSprite; }
        const std::shared_ptr<Platform::Sprite>& BaseSprite() const { return m_baseSprite; }

        void SetRenderers(Platform::SpriteRenderer* base, Platform::SpriteRenderer* animal);

        // The pen's residents: one standing picture of each sprite at the
        // pen's spots, in place of those shown before.
        void ShowResidents(const std::vector<std::shared_ptr<Platform::Sprite>>& sprites);
        size_t ResidentCount() const;

    private:
        Platform::Handle<Platform::SpriteRenderer> m_base;
        Platform::Handle<Platform::SpriteRenderer> m_animal;
        std::shared_ptr<Platform::Sprite> m_baseSprite;
        std::shared_ptr<Platform::Sprite> m_animalSprite;
    };
}
