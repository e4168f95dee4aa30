#include "framework/ui/VariableVerticalLayout.h"

#include "framework/util/TransformExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    void VariableVerticalLayout::SetLayoutVertical()
    {
        VerticalLayoutGroup::SetLayoutVertical();
        Platform::UI::RectTransform* column = GetRectTransform();
        Platform::UI::RectTransform* parent = m_parent.Get();
        if (!column || !parent) return;
        const float parentWidth = parent->Size().x;
        const float width = parentWidth - Padding().left - Padding().right;
        float height = 0;
        for (Platform::UI::RectTransform* child : TransformExtension::ActiveChildren<Platform::UI::RectTransform>(&GetGameObject().GetTransform()))
        {
            auto* fitter = child->GetComponent<Platform::UI::AspectRatioFitter>();
            const float ratio = fitter ? fitter->AspectRatio() : m_defaultChildAspectRatio;
            child->SetSizeDelta({width, width / ratio});
            height += width / ratio;
        }
        column->SetSizeDelta({parentWidth, height + Padding().top + Padding().bottom});
        // Both passes of the group placed the children by their sizes before
        // these: they place them again at once, where a rebuild marked for the
        // next layout would leave them misplaced for a frame.
        VerticalLayoutGroup::CalculateLayoutInputHorizontal();
        VerticalLayoutGroup::SetLayoutHorizontal();
        VerticalLayoutGroup::CalculateLayoutInputVertical();
        VerticalLayoutGroup::SetLayoutVertical();
    }
}
