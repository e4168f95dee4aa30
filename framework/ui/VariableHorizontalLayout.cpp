#include "framework/ui/VariableHorizontalLayout.h"

#include "framework/util/TransformExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    void VariableHorizontalLayout::SetLayoutHorizontal()
    {
        HorizontalLayoutGroup::SetLayoutHorizontal();
        Platform::UI::RectTransform* row = GetRectTransform();
        Platform::UI::RectTransform* parent = m_parent.Get();
        if (!row || !parent) return;
        const float parentHeight = parent->Size().y;
        const float height = parentHeight - Padding().top - Padding().bottom;
        float width = 0;
        for (Platform::UI::RectTransform* child : TransformExtension::ActiveChildren<Platform::UI::RectTransform>(&GetGameObject().GetTransform()))
        {
            auto* fitter = child->GetComponent<Platform::UI::AspectRatioFitter>();
            const float ratio = fitter ? fitter->AspectRatio() : m_defaultChildAspectRatio;
            child->SetSizeDelta({height * ratio, height});
            width += height * ratio;
        }
        row->SetSizeDelta({width + Padding().left + Padding().right, parentHeight});
        // The group's own pass placed the children by their sizes before
        // these: it places them again at once, where a rebuild marked for the
        // next layout would leave them misplaced for a frame.
        HorizontalLayoutGroup::CalculateLayoutInputHorizontal();
        HorizontalLayoutGroup::SetLayoutHorizontal();
    }
}
