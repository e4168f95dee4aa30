/*
 * Finds the graphic's rectangle through its object's traits, afresh on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Platform::UI
{
    RectTransform* Graphic::GetRectTransform() const { return Traits::Find<RectTransform>(GetGameObject(), Traits::k_rectTransform); }
}
