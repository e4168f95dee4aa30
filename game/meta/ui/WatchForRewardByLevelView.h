#pragma once

#include "game/meta/ui/WatchForRewardView.h"

namespace Murro
{
    // A video reward that grows with the park: the scene's value plus
    // m_increasePerLevel for every built enclosure after the first, worked
    // out once when the view initialises.
    class WatchForRewardByLevelView : public WatchForRewardView
    {
    public:
        PLATFORM_TYPE(WatchForRewardByLevelView, "Murro.WatchForRewardByLevelView")

        int32_t m_increasePerLevel = 2;

    protected:
        void Initialise() override;

    private:
        bool m_raised = false;
    };
}
