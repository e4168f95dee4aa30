/*
 * Computes the cell size and overall size of a grid from its parent's size, the item count and the
 * column or row count for the current orientation. SetLayoutHorizontal does the work on each
 * layout pass: it picks the counts, then lets SizeByColumns or SizeByRows set both sizes. The
 * setters only store counts and mark the layout dirty, so Column() and Row() change at the next
 * pass.
 */
#include "framework/ui/AutoGridLayout.h"

#include "framework/util/ScreenUtils.h"
#include "framework/util/TransformExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace CoreFramework
{
    namespace
    {
        // Compared with squared distances, so it stands for a change of about 0.00001 units in
        // length.
        constexpr float k_changed = 1e-10f;

        float SquaredDistance(Platform::Vector2 a, Platform::Vector2 b)
        {
            float x = a.x - b.x, y = a.y - b.y;
            return x * x + y * y;
        }

        // Rounds up without floating point: 7 items by 3 give (7 + 2) / 3 = 3, and 0 items give 0.
        // The divisor must be at least 1.
        int CeilDivide(int items, int by) { return (items + by - 1) / by; }

        // An empty grid has no rows (or columns): its cells are sized as for
        // one, and no spacing is counted before the first.
        float Count(int count) { return static_cast<float>(std::max(count, 1)); }
        float Gaps(int count) { return static_cast<float>(std::max(count - 1, 0)); }
    }

    void AutoGridLayout::SetColumn(int column, Platform::ScreenOrientation orientation)
    {
        switch (orientation)
        {
        case Platform::ScreenOrientation::Portrait: m_portraitColumn = column; break;
        case Platform::ScreenOrientation::LandscapeLeft: m_landscapeColumn = column; break;
        case Platform::ScreenOrientation::AutoRotation:
            m_portraitColumn = column;
            m_landscapeColumn = column;
            break;
        // Returning here skips SetDirty, as no count has changed.
        default: return;
        }
        SetDirty();
    }

    void AutoGridLayout::SetRow(int row, Platform::ScreenOrientation orientation)
    {
        switch (orientation)
        {
        case Platform::ScreenOrientation::Portrait: m_portraitRow = row; break;
        case Platform::ScreenOrientation::LandscapeLeft: m_landscapeRow = row; break;
        case Platform::ScreenOrientation::AutoRotation:
            m_portraitRow = row;
            m_landscapeRow = row;
            break;
        default: return;
        }
        SetDirty();
    }

    void AutoGridLayout::SetLayoutHorizontal()
    {
        GridLayoutGroup::SetLayoutHorizontal();
        Platform::UI::RectTransform* grid = GetRectTransform();
        Platform::UI::RectTransform* parentRect = m_parent.Get();
        if (!grid || !parentRect) return;

        const bool portrait = ScreenUtils::GetOrientation() == Platform::ScreenOrientation::Portrait;
        m_column = portrait ? m_portraitColumn : m_landscapeColumn;
        m_row = portrait ? m_portraitRow : m_landscapeRow;
        // The reserved count is a minimum: 5 active children with 8 reserved are laid out as 8,
        // with 5 reserved or fewer as 5.
        const int items = std::max(m_reservedItemCount, TransformExtension::ActiveChildrenCount(&GetGameObject().GetTransform()));
        int columns = 1, rows = 1;
        if (m_isColumn)
        {
            // Counts below 2, zero and negative ones included, become 1, which keeps CeilDivide
            // from dividing by zero.
            columns = m_column < 2 ? 1 : m_column;
            rows = CeilDivide(items, columns);
        }
        else
        {
            rows = m_row < 2 ? 1 : m_row;
            columns = CeilDivide(items, rows);
        }

        // Both sizes are read before the sizing calls overwrite them, for the comparison at the
        // end.
        const Platform::Vector2 cellBefore = CellSize();
        const Platform::Vector2 sizeBefore = grid->Size();
        const Platform::Vector2 parent = parentRect->Size();
        if (m_isColumn)
        {
            SizeByColumns(*grid, parent, columns, rows);
            // The second sizing keeps the counts and shrinks the cells. Six square items in 2
            // columns without spacing or padding in a 300 x 400 parent need 3 rows of 150, or 450;
            // sized by rows, the cells become 133.3 and the grid 266.7 x 400.
            if (m_fitInParent && grid->Size().y > parent.y) SizeByRows(*grid, parent, columns, rows);
        }
        else
        {
            SizeByRows(*grid, parent, columns, rows);
            if (m_fitInParent && grid->Size().x > parent.x) SizeByColumns(*grid, parent, columns, rows);
        }

        const bool changed = SquaredDistance(cellBefore, CellSize()) >= k_changed || SquaredDistance(sizeBefore, grid->Size()) >= k_changed;
        if (changed && m_scrollBackToStart)
            if (auto* scroll = parentRect->GetComponent<Platform::UI::ScrollView>()) scroll->SetNormalizedPosition({0, 1});
    }

    void AutoGridLayout::SizeByColumns(Platform::UI::RectTransform& grid, Platform::Vector2 parent, int columns, int rows)
    {
        const Platform::UI::RectOffset& padding = Padding();
        const Platform::Vector2 spacing = Spacing();
        // A parent 330 wide with 3 columns, spacing 10 and padding 5 on each side gives (330 - 20
        // - 10) / 3 = 100; at aspect ratio 2 the height is 50.
        const float width = (parent.x - spacing.x * Gaps(columns) - padding.left - padding.right) / Count(columns);
        const float height = width / m_childAspectRatio;
        SetCellSize({width, height});
        // The plain row count is used here, not Count, so an empty grid shrinks to its padding.
        grid.SetSizeDelta({parent.x, height * static_cast<float>(rows) + spacing.y * Gaps(rows) + padding.top + padding.bottom});
    }

    void AutoGridLayout::SizeByRows(Platform::UI::RectTransform& grid, Platform::Vector2 parent, int columns, int rows)
    {
        const Platform::UI::RectOffset& padding = Padding();
        const Platform::Vector2 spacing = Spacing();
        // Count guards the division, since rows can be 0 when an empty column grid falls back to
        // this sizing.
        const float height = (parent.y - spacing.y * Gaps(rows) - padding.top - padding.bottom) / Count(rows);
        const float width = m_childAspectRatio * height;
        SetCellSize({width, height});
        grid.SetSizeDelta({width * static_cast<float>(columns) + spacing.x * Gaps(columns) + padding.left + padding.right, parent.y});
    }
}
