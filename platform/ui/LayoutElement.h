/*
 * Holds layout overrides for one child of a layout group: the setters just store, and the group
 * reads the values when it next measures its children.
 */
#pragma once

#include "platform/engine/Component.h"

namespace Platform::UI
{
    // Overrides the sizes a layout group reads from a child. A negative size
    // is unset: the group uses the child's own.
    class LayoutElement : public Component
    {
    public:
        PLATFORM_TYPE(LayoutElement, "Platform.UI.LayoutElement")

        bool IgnoreLayout() const { return m_ignoreLayout; }
        // An ignored child is left out of the group's list, so it is neither measured nor placed.
        void SetIgnoreLayout(bool ignore) { m_ignoreLayout = ignore; }

        float MinWidth() const { return m_minWidth; }
        float MinHeight() const { return m_minHeight; }
        float PreferredWidth() const { return m_preferredWidth; }
        float PreferredHeight() const { return m_preferredHeight; }
        float FlexibleWidth() const { return m_flexibleWidth; }
        float FlexibleHeight() const { return m_flexibleHeight; }
        // A negative value on one axis leaves that axis unset; zero counts as set.
        void SetMinSize(float width, float height) { m_minWidth = width; m_minHeight = height; }
        void SetPreferredSize(float width, float height) { m_preferredWidth = width; m_preferredHeight = height; }
        void SetFlexibleSize(float width, float height) { m_flexibleWidth = width; m_flexibleHeight = height; }

    private:
        bool m_ignoreLayout = false;
        // Starts unset, so a new element overrides nothing.
        float m_minWidth = -1, m_minHeight = -1;
        float m_preferredWidth = -1, m_preferredHeight = -1;
        float m_flexibleWidth = -1, m_flexibleHeight = -1;
    };
}
