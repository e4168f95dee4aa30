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
            CoreFramework::ServiceSupplier* services =
                CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier() : nullptr;
            if (auto* categories = CoreFramework::FindService<CategoryService>(services))
            {
                const int32_t built = static_cast<int32_t>(categories->GetBuiltCategories().size());
                if (built > 1) m_currencyItem.m_value += m_increasePerLevel * (built - 1);
            }
        }
        WatchForRewardView::Initialise();
    }
}
