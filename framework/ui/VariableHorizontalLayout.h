#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/LayoutGroup.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // A row as high as its parent area whose children keep their aspect
    // ratio: each child's own aspect-ratio fitter, else the default ratio.
    // After the group's own horizontal pass it sizes the children and makes
    // the row as wide as they are together (the spacing not counted).
    class VariableHorizontalLayout : public Platform::UI::HorizontalLayoutGroup
    {
    public:
        PLATFORM_TYPE(VariableHorizontalLayout, "CoreFramework.VariableHorizontalLayout")

        void SetLayoutHorizontal() override;

        // What the template sets.
        float m_defaultChildAspectRatio = 1;
        Platform::Handle<Platform::UI::RectTransform> m_parent;
    };
}
