/*
 * Raises the received amount by the number of built enclosures, then lets the base view write the
 * labels.
 */
#include "game/meta/ui/ConvertCurrencyByLevelView.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/CategoryService.h"

namespace Murro
{
    void ConvertCurrencyByLevelView::Initialise()
    {
        // A repeated call must not add the raise again. The base sets the flag, so this has to run
        // before it.
        if (!m_initialised)
        {
            if (auto* categories = CoreFramework::GlobalDirector::FindService<CategoryService>())
            {
                const int32_t built = static_cast<int32_t>(categories->GetBuiltCategories().size());
                if (built > 1) m_toCurrency.m_value += m_increasePerLevel * (built - 1);
            }
        }
        ConvertCurrencyView::Initialise();
    }
}
