#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

namespace Platform
{
    // A UI layer: everything under its object is drawn together, above layers
    // of a lower sort order, with the layer's opacity.
    class UILayer : public Component
    {
    public:
        PLATFORM_TYPE(UILayer, "Platform.UILayer")

        UILayer() { AddTraits(UI::Traits::k_layer); }

        int SortOrder() const { return m_sortOrder; }
        void SetSortOrder(int order) { m_sortOrder = order; }
        float Opacity() const { return m_opacity; }
        void SetOpacity(float opacity) { m_opacity = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity); }

    private:
        int m_sortOrder = 0;
        float m_opacity = 1.0f;
    };
}
