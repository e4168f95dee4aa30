/*
 * Raises the reward amount before the base view writes its label, so the label, the confirmation
 * question and the payout all work from the raised value.
 */
#include "game/meta/ui/WatchForRewardByLevelView.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/CategoryService.h"

namespace Murro
{
    void WatchForRewardByLevelView::Initialise()
    {
        if (!m_raised)
        {
            m_raised = true;
            if (auto* categories = CoreFramework::GlobalDirector::FindService<CategoryService>())
            {
                const int32_t built = static_cast<int32_t>(categories->GetBuiltCategories().size());
                // With the default step of 2, four built enclosures add 6; none or one adds
                // nothing.
                if (built > 1) m_currencyItem.m_value += m_increasePerLevel * (built - 1);
            }
        }
        WatchForRewardView::Initialise();
    }
}
