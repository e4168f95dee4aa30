#pragma once

#include "framework/util/RangeInteger.h"
#include "game/meta/ui/IAPProductView.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    // The shard exchange's tile: up to the range's upper bound of shards
    // become premium; below its lower bound the tile is covered and says
    // how many it takes.
    class IAPShardsView : public IAPProductView
    {
    public:
        PLATFORM_TYPE(IAPShardsView, "Murro.IAPShardsView")

        static constexpr const char* k_minimum = "ShopShardMin";
        static constexpr const char* k_reward = "ShopShardReward";

        using IAPProductView::Initialise;
        void Initialise(const CoreFramework::RangeInteger& range, int32_t current);
        bool IsCovered() const;
        std::string MinimumText() const;

        Platform::Handle<Platform::GameObject> m_cover;
        Platform::Handle<Platform::UI::Label> m_minimumText;
    };
}
