#pragma once

#include "platform/core/Screen.h"
#include "platform/engine/Object.h"
#include "platform/ui/LayoutGroup.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // A grid whose cells fill a parent area: a fixed number of columns (or
    // of rows) by the screen's orientation, the cells sized to the parent's
    // width (or height) at the children's aspect ratio, the grid as long as
    // its rows (or columns) need. After the grid's own horizontal pass it
    // sets its cell size and its own size; a size change scrolls the
    // parent's scroll view back to its start.
    class AutoGridLayout : public Platform::UI::GridLayoutGroup
    {
    public:
        PLATFORM_TYPE(AutoGridLayout, "CoreFramework.AutoGridLayout")

        // Portrait sets the portrait count, landscape-left the landscape one,
        // auto-rotation both; the other orientations change nothing.
        void SetColumn(int column, Platform::ScreenOrientation orientation);
        void SetRow(int row, Platform::ScreenOrientation orientation);
        void ReserveItemCount(int count) { m_reservedItemCount = count; }

        // The counts the last layout pass used.
        int Column() const { return m_column; }
        int Row() const { return m_row; }

        void SetLayoutHorizontal() override;

        // What the template sets.
        float m_childAspectRatio = 1;
        bool m_isColumn = true;
        int m_portraitColumn = 1;
        int m_portraitRow = 1;
        int m_landscapeColumn = 1;
        int m_landscapeRow = 1;
        Platform::Handle<Platform::UI::RectTransform> m_parent;
        bool m_scrollBackToStart = true;
        bool m_fitInParent = false;
        int m_reservedItemCount = 0;

    private:
        void SizeByColumns(Platform::UI::RectTransform& grid, Platform::Vector2 parent, int columns, int rows);
        void SizeByRows(Platform::UI::RectTransform& grid, Platform::Vector2 parent, int columns, int rows);

        int m_column = 1;
        int m_row = 1;
    };
}
