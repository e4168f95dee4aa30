#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // A product tile of the shop. Its scene object is named after the shop
    // product it sells; a tile whose product is not in the catalogue stays
    // inactive. Its buy button asks to purchase it.
    class IAPProductView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(IAPProductView, "Murro.IAPProductView")

        Platform::Event<IAPProductView*> OnPurchaseRequested;

        virtual void Initialise() {}

        void SetName(const std::string& text);
        void SetDescription(const std::string& text);
        void SetReward(const std::string& text);
        // The store's price on the buy button.
        void SetPrice(const std::string& text);
        void OnProductTapped() { OnPurchaseRequested.Invoke(this); }
        const std::string& ID() const { return m_id; }
        const std::string& NameText() const { return m_nameString; }
        std::string RewardText() const;

        // Set in the scene: the pack tiles carry "Booster", "Mythical" or "Tiny".
        std::string m_id;
        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<Platform::UI::Label> m_description;
        Platform::Handle<Platform::UI::Label> m_reward;
        Platform::Handle<Platform::UI::Label> m_price;

    protected:
        void OnDestroy() override { OnPurchaseRequested.Clear(); }

        std::string m_nameString;
    };
}
