#pragma once

#include "platform/engine/Component.h"

namespace Platform
{
    // Draws every world sprite under its object as one unit, at the group's
    // sorting layer and order among the other sprites; within the group they
    // keep their own order. A character made of several sprites thus passes
    // in front of or behind another character as a whole.
    class SortingGroup : public Component
    {
    public:
        PLATFORM_TYPE(SortingGroup, "Platform.SortingGroup")

        int SortingLayer() const { return m_sortingLayer; }
        void SetSortingLayer(int layer) { m_sortingLayer = layer; }
        int SortingOrder() const { return m_sortingOrder; }
        void SetSortingOrder(int order) { m_sortingOrder = order; }

    private:
        int m_sortingLayer = 0;
        int m_sortingOrder = 0;
    };
}
