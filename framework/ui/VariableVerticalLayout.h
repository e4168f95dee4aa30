#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/LayoutGroup.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // A column as wide as its parent area whose children keep their aspect
    // ratio: each child's own aspect-ratio fitter, else the default ratio.
    // After the group's own vertical pass it sizes the children and makes
    // the column as high as they are together (the spacing not counted).
    class VariableVerticalLayout : public Platform::UI::VerticalLayoutGroup
    {
    public:
        PLATFORM_TYPE(VariableVerticalLayout, "CoreFramework.VariableVerticalLayout")

        void SetLayoutVertical() override;

        // What the template sets.
        float m_defaultChildAspectRatio = 1;
        Platform::Handle<Platform::UI::RectTransform> m_parent;
    };
}
