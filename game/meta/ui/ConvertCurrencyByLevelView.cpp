#include "game/meta/ui/ConvertCurrencyByLevelView.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/CategoryService.h"

namespace Murro
{
    void ConvertCurrencyByLevelView::Initialise()
    {
        if (!m_initialised)
        {
            CoreFramework::ServiceSupplier* services =
                CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier() : nullptr;
            if (auto* categories = CoreFramework::FindService<CategoryService>(services))
            {
                const int32_t built = static_cast<int32_t>(categories->GetBuiltCategories().size());
                if (built > 1) m_toCurrency.m_value += m_increasePerLevel * (built - 1);
            }
        }
        ConvertCurrencyView::Initialise();
    }
}
