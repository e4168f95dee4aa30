/*
 * Sets the opacity of the linked interface layer while it exists.
 */
#include "game/debug/DebugAlpha.h"

#include "platform/ui/UILayer.h"

namespace Murro
{
    void DebugAlpha::SetUIAlpha(float alpha)
    {
        if (Platform::UILayer* layer = m_canvasGroup.Get()) layer->SetOpacity(alpha);
    }
}
