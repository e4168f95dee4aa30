#pragma once

namespace DazudodarUvevoro
{
    class InventoryItem;

    // Takes the rewarded items of one tag in place of the inventory (the
    // game's animal service turns a rewarded "animal" into a park animal).
    class IRewardHandler
    {
    public:
        virtual ~IRewardHandler() = default;

        // The item carries the handler's tag; copy what is kept.
        virtual void Reward(const InventoryItem& newItem) = 0;

    protected:
        IRewardHandler() = default;
        IRewardHandler(const IRewardHandler&) = default;
        IRewardHandler& operator=(const IRewardHandler&) = default;
    };
}
