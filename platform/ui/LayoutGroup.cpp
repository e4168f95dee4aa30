/*
 * Measures and places the children of a layout group, as rows, columns or grids. RunLayout drives
 * a layout: it collects the children, handles the horizontal axis and then the vertical one.
 * Measuring stores minimum, preferred and flexible totals per axis through SetLayoutInputForAxis,
 * and rows and columns then share out the group's real size according to them, while a grid places
 * cells of fixed size. RunLayoutIfNeeded compares a signature of the inputs with the one stored
 * after the last run. Axis 0 is horizontal and axis 1 vertical throughout.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::UI
{
    namespace
    {
        float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

        // A disabled LayoutElement is treated as missing, so none of its overrides apply.
        LayoutElement* ActiveElement(RectTransform& child)
        {
            auto* element = child.GetComponent<LayoutElement>();
            return element && element->IsEnabled() ? element : nullptr;
        }

        LayoutGroup* ActiveGroup(RectTransform& child)
        {
            auto* group = Traits::Find<LayoutGroup>(child.GetGameObject(), Traits::k_layoutGroup);
            return group && group->IsEnabled() ? group : nullptr;
        }

        // The exact bit pattern, widened to 64 bits so that a caller can shift it by 32 and pack
        // two floats into one value. As bits, the smallest change counts and an unchanged NaN
        // compares equal.
        uint64_t Bits(float value)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            return bits;
        }
    }

    RectTransform* LayoutGroup::GetRectTransform() const
    {
        return Traits::Find<RectTransform>(GetGameObject(), Traits::k_rectTransform);
    }

    Vector2 LayoutGroup::GroupSize() const
    {
        RectTransform* rect = GetRectTransform();
        return rect ? rect->Size() : Vector2();
    }

    // An element on the child decides if it sets a value, zero included. Next comes a layout group
    // on the same child, and failing both the minimum is 0.
    float LayoutGroup::ChildMinSize(RectTransform& child, int axis)
    {
        if (auto* element = ActiveElement(child))
        {
            float v = axis == 0 ? element->MinWidth() : element->MinHeight();
            if (v >= 0) return v;
        }
        if (auto* group = ActiveGroup(child)) return group->MinSize(axis);
        return 0;
    }

    float LayoutGroup::ChildPreferredSize(RectTransform& child, int axis)
    {
        // The minimum is the floor of the preferred size: a minimum of 50 with a preferred size of
        // 30 gives 50.
        float result = ChildMinSize(child, axis);
        if (auto* element = ActiveElement(child))
        {
            float v = axis == 0 ? element->PreferredWidth() : element->PreferredHeight();
            if (v >= 0) return std::max(result, v);
        }
        if (auto* group = ActiveGroup(child)) return std::max(result, group->PreferredSize(axis));
        // Not the current size: a group that sizes its children would feed
        // its own result back and grow them at every layout.
        return result;
    }

    float LayoutGroup::ChildFlexibleSize(RectTransform& child, int axis)
    {
        if (auto* element = ActiveElement(child))
        {
            float v = axis == 0 ? element->FlexibleWidth() : element->FlexibleHeight();
            // An explicit 0 ends the search too, so the flexible size of a nested group can be
            // switched off.
            if (v >= 0) return v;
        }
        if (auto* group = ActiveGroup(child)) return group->FlexibleSize(axis);
        return 0;
    }

    void LayoutGroup::CalculateLayoutInputHorizontal()
    {
        // Rebuilt in child order at each layout, because the later passes walk this list. A child
        // left out here is not moved or resized by them.
        m_rectChildren.clear();
        for (auto& child : GetGameObject().Children())
        {
            if (!child->IsAlive() || !child->IsActiveSelf()) continue;
            auto* rect = Traits::Find<RectTransform>(*child, Traits::k_rectTransform);
            if (!rect) continue;
            if (auto* element = ActiveElement(*rect); element && element->IgnoreLayout()) continue;
            m_rectChildren.push_back(rect);
        }
    }

    // The minimum and preferred totals passed here already include the padding.
    void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
    {
        m_totalMin[axis] = totalMin;
        m_totalPreferred[axis] = totalPreferred;
        m_totalFlexible[axis] = totalFlexible;
    }

    float LayoutGroup::GetAlignmentOnAxis(int axis) const
    {
        int a = static_cast<int>(m_childAlignment);
        // The value counts row by row through a three by three square: the remainder is the
        // column, the quotient the row, and half of each gives 0, 0.5 or 1. Value 5 gives 1 across
        // and 0.5 down.
        return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
    }

    float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
    {
        float required = requiredSpaceWithoutPadding + (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
        float available = Axis(GroupSize(), axis);
        // A width of 200 with 10 of padding on each side and 100 of content leaves 80, so centred
        // content starts at 10 + 40 = 50. When the content does not fit, this is negative and
        // centred content sticks out on both sides.
        float surplus = available - required;
        return (axis == 0 ? m_padding.left : m_padding.top) + surplus * GetAlignmentOnAxis(axis);
    }

    void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position)
    {
        SetChildAlongAxis(child, axis, position, Axis(child.Size(), axis));
    }

    void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size)
    {
        // Anchored to the group's top-left corner, so that the position is the
        // distance of the child's edge from the group's edge.
        Vector2 min = child.AnchorMin(), max = child.AnchorMax();
        Vector2 delta = child.SizeDelta();
        Vector2 anchored = child.AnchoredPosition();
        Vector2 pivot = child.Pivot();
        if (axis == 0)
        {
            // With both anchors on one edge the size delta is the size itself. What is positioned
            // is the pivot, not the edge: position 10, size 40 and pivot 0.5 give 30.
            min.x = max.x = 0;
            delta.x = size;
            anchored.x = position + size * pivot.x;
        }
        else
        {
            // Positions count downwards from the top while y grows upwards, hence the minus signs
            // and 1 - pivot.y: position 10, size 40 and pivot 0.5 give -30.
            min.y = max.y = 1;
            delta.y = size;
            anchored.y = -position - size * (1 - pivot.y);
        }
        // One sync of the chain above the child instead of one per value.
        child.SetPlacement(min, max, delta, anchored);
    }

    std::vector<uint64_t> LayoutGroup::Signature() const
    {
        // The inputs of the children's rectangles: the group's size as last
        // laid out, and each child's presence, anchors and size delta.
        std::vector<uint64_t> signature;
        RectTransform* own = GetRectTransform();
        Vector2 size = own ? own->LaidOutSize() : Vector2();
        signature.push_back(Bits(size.x) << 32 | Bits(size.y));
        for (auto& child : GetGameObject().Children())
        {
            // The ID moves up one bit to make room for the active flag: 21 gives 43 when active
            // and 42 when not. Since entries follow child order, reordering shows up as well.
            signature.push_back(child->GetInstanceID() << 1 | (child->IsActiveSelf() ? 1 : 0));
            if (auto* rect = Traits::Find<RectTransform>(*child, Traits::k_rectTransform))
            {
                // The anchored position is left out, so merely moving a child does not alter the
                // signature.
                Vector2 values[3] = {rect->AnchorMin(), rect->AnchorMax(), rect->SizeDelta()};
                for (Vector2 v : values) signature.push_back(Bits(v.x) << 32 | Bits(v.y));
            }
        }
        return signature;
    }

    bool LayoutGroup::RunLayoutIfNeeded()
    {
        // A dirty group skips the comparison and is laid out in any case.
        if (!m_dirty && Signature() == m_signature) return false;
        RunLayout();
        return true;
    }

    void LayoutGroup::RunLayout()
    {
        // Cleared ahead of the early return, so a group without a rectangle does not stay dirty.
        m_dirty = false;
        RectTransform* own = GetRectTransform();
        if (!own) return;
        own->SyncSelf();
        // Comes first because it fills the child list that the later passes work on.
        CalculateLayoutInputHorizontal();
        SetLayoutHorizontal();
        CalculateLayoutInputVertical();
        SetLayoutVertical();
        // What the passes themselves changed belongs to this layout.
        m_dirty = false;
        // Taken after the passes, because they change the children's anchors and size deltas; an
        // earlier signature would differ at the next check and run the layout again.
        m_signature = Signature();
    }

    // --- rows and columns ---

    void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                                                        float& preferred, float& flexible) const
    {
        // A size the group does not control is taken as it stands, for minimum and preferred
        // alike, so the child's slot does not shrink below it.
        if (!controlSize)
        {
            min = preferred = Axis(child.Size(), axis);
            flexible = 0;
        }
        else
        {
            min = ChildMinSize(child, axis);
            preferred = ChildPreferredSize(child, axis);
            flexible = ChildFlexibleSize(child, axis);
        }
        // Forced expansion gives a child at least one share of the spare space. If its size is not
        // controlled, its slot widens while the child stays as it is.
        if (forceExpand) flexible = std::max(flexible, 1.0f);
    }

    void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
    {
        float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
        bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
        bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
        float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
        // True for the axis across the flow: the width in a column, the height in a row. There the
        // largest child decides, while along the flow the sizes add up.
        bool alongOtherAxis = isVertical ^ (axis == 1);
        for (RectTransform* child : RectChildren())
        {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            if (alongOtherAxis)
            {
                totalMin = std::max(min + padding, totalMin);
                totalPreferred = std::max(preferred + padding, totalPreferred);
                totalFlexible = std::max(flexible, totalFlexible);
            }
            else
            {
                totalMin += min + m_spacing;
                totalPreferred += preferred + m_spacing;
                totalFlexible += flexible;
            }
        }
        if (!alongOtherAxis && !RectChildren().empty())
        {
            // The loop added a gap after each child, but the last one needs none: three children
            // of 50 with spacing 10 and padding 20 give 200 - 10 = 190.
            totalMin -= m_spacing;
            totalPreferred -= m_spacing;
        }
        // Keeps the range from minimum to preferred, a divisor in SetChildrenAlongAxis, from being
        // negative.
        totalPreferred = std::max(totalMin, totalPreferred);
        SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
    }

    void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
    {
        float size = Axis(GroupSize(), axis);
        bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
        bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
        float alignment = GetAlignmentOnAxis(axis);
        bool alongOtherAxis = isVertical ^ (axis == 1);
        float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
        if (alongOtherAxis)
        {
            float inner = size - padding;
            for (RectTransform* child : RectChildren())
            {
                float min, preferred, flexible;
                GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
                // A flexible child fills the inner space, another stops at its preferred size:
                // with 100 inside, a minimum of 20 and a preferred size of 60, the result is 100
                // or 60.
                float required = std::clamp(inner, min, flexible > 0 ? size : std::max(min, preferred));
                float start = GetStartOffset(axis, required);
                // A child the group does not size is aligned within its slot instead: 60 wide in a
                // slot of 100 and centred, it moves by 20.
                if (controlSize) SetChildAlongAxis(*child, axis, start, required);
                else SetChildAlongAxis(*child, axis, start + (required - Axis(child->Size(), axis)) * alignment);
            }
            return;
        }
        float position = axis == 0 ? Padding().left : Padding().top;
        float multiplier = 0;
        float surplus = size - PreferredSize(axis);
        if (surplus > 0)
        {
            // If nothing is flexible, the block of children is aligned as a whole; the padding
            // comes off because GetStartOffset adds it itself. Otherwise the surplus is split per
            // flexible unit: 60 over a total of 3 gives 20, so a child with 2 gets 40.
            if (FlexibleSize(axis) == 0) position = GetStartOffset(axis, PreferredSize(axis) - padding);
            else multiplier = surplus / FlexibleSize(axis);
        }
        float lerp = 0;
        // Between the minimum and preferred totals the children grow in step: totals of 100 and
        // 200 in a size of 150 give 0.5, so a child ranging from 20 to 60 gets 40. Equal totals
        // are skipped, as they would divide by zero. Below the minimum the factor is 0 and the
        // children overflow.
        if (MinSize(axis) != PreferredSize(axis))
            lerp = Mathf::Clamp01((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)));
        for (RectTransform* child : RectChildren())
        {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            float childSize = min + (preferred - min) * lerp + flexible * multiplier;
            if (controlSize) SetChildAlongAxis(*child, axis, position, childSize);
            else SetChildAlongAxis(*child, axis, position + (childSize - Axis(child->Size(), axis)) * alignment);
            // Advances by the slot rather than the child's own size, so widened slots keep their
            // room.
            position += childSize + m_spacing;
        }
    }

    // --- grid ---

    void GridLayoutGroup::CalculateLayoutInputHorizontal()
    {
        // Fills the child list that the count below is taken from.
        LayoutGroup::CalculateLayoutInputHorizontal();
        int count = static_cast<int>(RectChildren().size());
        int minColumns = 0, preferredColumns = 0;
        if (m_constraint == Constraint::FixedColumnCount)
        {
            minColumns = preferredColumns = m_constraintCount;
        }
        else if (m_constraint == Constraint::FixedRowCount)
        {
            // Taking off 0.001 before rounding up absorbs float error in exact divisions: 6 cells
            // in 3 rows stay at 2 columns, while 7 need 3.
            minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(m_constraintCount) - 0.001f));
        }
        else
        {
            // Unconstrained, the grid can shrink to one column but prefers a nearly square shape:
            // 10 cells give a root of 3.16, so 4 columns.
            minColumns = 1;
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        float padding = Padding().Horizontal();
        // One spacing comes off because n columns have n - 1 gaps: three cells of 100 with spacing
        // 10 take 330 - 10 = 320, plus the padding.
        SetLayoutInputForAxis(padding + (m_cellSize.x + m_spacing.x) * minColumns - m_spacing.x,
                              padding + (m_cellSize.x + m_spacing.x) * preferredColumns - m_spacing.x, -1, 0);
    }

    void GridLayoutGroup::CalculateLayoutInputVertical()
    {
        int count = static_cast<int>(RectChildren().size());
        int rows = 0;
        if (m_constraint == Constraint::FixedColumnCount)
        {
            rows = static_cast<int>(std::ceil(count / static_cast<float>(m_constraintCount) - 0.001f));
        }
        else if (m_constraint == Constraint::FixedRowCount)
        {
            rows = m_constraintCount;
        }
        else
        {
            float width = GroupSize().x;
            // The last column needs no gap after it, so one spacing is added to the width: 320
            // inside fits 330 / 110 = 3 columns. The 0.001 keeps an exact fit from being rounded
            // down.
            int columns = std::max(1, static_cast<int>(std::floor((width - Padding().Horizontal() + m_spacing.x + 0.001f) /
                                                                  (m_cellSize.x + m_spacing.x))));
            rows = static_cast<int>(std::ceil(count / static_cast<float>(columns)));
        }
        float height = Padding().Vertical() + (m_cellSize.y + m_spacing.y) * rows - m_spacing.y;
        SetLayoutInputForAxis(height, height, -1, 1);
    }

    void GridLayoutGroup::SetCellsAlongAxis(int axis)
    {
        const auto& children = RectChildren();
        if (axis == 0)
        {
            // Sizes only; the vertical pass places the cells.
            for (RectTransform* child : children) SetChildAlongAxis(*child, 0, 0, m_cellSize.x);
            return;
        }
        int count = static_cast<int>(children.size());
        // Besides having nothing to place, an empty grid would give the clamps below an upper
        // bound under 1.
        if (count == 0) return;
        Vector2 size = GroupSize();
        int columns = 1, rows = 1;
        if (m_constraint == Constraint::FixedColumnCount)
        {
            columns = m_constraintCount;
            rows = static_cast<int>(std::ceil(count / static_cast<float>(columns) - 0.001f));
        }
        else if (m_constraint == Constraint::FixedRowCount)
        {
            rows = m_constraintCount;
            columns = static_cast<int>(std::ceil(count / static_cast<float>(rows) - 0.001f));
        }
        else
        {
            // A step of zero or less cannot be divided by, so the cells then go into a single row.
            columns = m_cellSize.x + m_spacing.x <= 0
                          ? INT32_MAX
                          : std::max(1, static_cast<int>(std::floor((size.x - Padding().Horizontal() + m_spacing.x + 0.001f) /
                                                                    (m_cellSize.x + m_spacing.x))));
            rows = static_cast<int>(std::ceil(count / static_cast<float>(std::min(columns, count))));
        }
        // Keeps i % columns and i / columns below from dividing by zero.
        columns = std::max(1, columns);
        // Counts the occupied columns, so that the alignment works on what is there: three cells
        // in five fixed columns are three wide.
        int usedColumns = std::clamp(columns, 1, count);
        // Cells fill row by row, so fewer rows than the fixed number may be in use: five cells
        // with four fixed rows make two columns and occupy three rows.
        int usedRows = std::clamp(rows, 1, static_cast<int>(std::ceil(count / static_cast<float>(columns))));
        Vector2 required{usedColumns * m_cellSize.x + (usedColumns - 1) * m_spacing.x, usedRows * m_cellSize.y + (usedRows - 1) * m_spacing.y};
        Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
        for (int i = 0; i < count; ++i)
        {
            // With three columns, i = 5 lands in column 2 of row 1, both counted from 0.
            int x = i % columns;
            int y = i / columns;
            // Replaces the position 0 that the horizontal pass gave each cell.
            SetChildAlongAxis(*children[static_cast<size_t>(i)], 0, start.x + (m_cellSize.x + m_spacing.x) * x, m_cellSize.x);
            SetChildAlongAxis(*children[static_cast<size_t>(i)], 1, start.y + (m_cellSize.y + m_spacing.y) * y, m_cellSize.y);
        }
    }
}
