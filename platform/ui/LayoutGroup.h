#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

#include <cstdint>
#include <vector>

namespace Platform::UI
{
    class RectTransform;

    enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    struct RectOffset
    {
        float left = 0, right = 0, top = 0, bottom = 0;
        float Horizontal() const { return left + right; }
        float Vertical() const { return top + bottom; }
    };

    // Arranges the active children of its object (those with a RectTransform
    // and not ignoring layout). A layout runs in two passes, horizontal then
    // vertical, each first gathering the children's sizes
    // (CalculateLayoutInput...) and then placing them (SetLayout...);
    // subclasses extend these to adjust the result. The engine runs the
    // passes after the late updates whenever the group is marked dirty, its
    // size changes or its children change; placed children are anchored to
    // the group's top-left corner.
    class LayoutGroup : public Component
    {
    public:
        PLATFORM_TYPE(LayoutGroup, "Platform.UI.LayoutGroup")

        LayoutGroup() { AddTraits(Traits::k_layoutGroup); }

        const RectOffset& Padding() const { return m_padding; }
        void SetPadding(const RectOffset& padding) { m_padding = padding; SetDirty(); }
        TextAnchor ChildAlignment() const { return m_childAlignment; }
        void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; SetDirty(); }

        void SetDirty() { m_dirty = true; }

        virtual void CalculateLayoutInputHorizontal();
        virtual void CalculateLayoutInputVertical() = 0;
        virtual void SetLayoutHorizontal() = 0;
        virtual void SetLayoutVertical() = 0;

        // The sizes the last passes found for the group as a whole.
        float MinSize(int axis) const { return m_totalMin[axis]; }
        float PreferredSize(int axis) const { return m_totalPreferred[axis]; }
        float FlexibleSize(int axis) const { return m_totalFlexible[axis]; }

        // Runs both passes when something changed since the last run; true when it ran.
        bool RunLayoutIfNeeded();
        void RunLayout();

        // A child's sizes as a group that sizes its children reads them (a
        // LayoutElement wins, then a layout group on the child, else 0).
        static float ChildMinSize(RectTransform& child, int axis);
        static float ChildPreferredSize(RectTransform& child, int axis);
        static float ChildFlexibleSize(RectTransform& child, int axis);

    protected:
        RectTransform* GetRectTransform() const;
        // The children the group arranges, gathered by CalculateLayoutInputHorizontal.
        const std::vector<RectTransform*>& RectChildren() const { return m_rectChildren; }
        Vector2 GroupSize() const;
        // Places a child along an axis, `position` measured from the group's
        // left edge (axis 0) or top edge (axis 1) inwards.
        void SetChildAlongAxis(RectTransform& child, int axis, float position);
        void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
        float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
        float GetAlignmentOnAxis(int axis) const;
        void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);

    private:
        std::vector<uint64_t> Signature() const;

        RectOffset m_padding;
        TextAnchor m_childAlignment = TextAnchor::UpperLeft;
        std::vector<RectTransform*> m_rectChildren;
        float m_totalMin[2] = {0, 0};
        float m_totalPreferred[2] = {0, 0};
        float m_totalFlexible[2] = {0, 0};
        bool m_dirty = true;
        std::vector<uint64_t> m_signature;
    };

    // A row (horizontal) or column (vertical) of children with spacing.
    class HorizontalOrVerticalLayoutGroup : public LayoutGroup
    {
    public:
        float Spacing() const { return m_spacing; }
        void SetSpacing(float spacing) { m_spacing = spacing; SetDirty(); }
        // Size the children (from their min, preferred and flexible sizes)
        // instead of leaving their sizes alone.
        bool ChildControlWidth() const { return m_childControlWidth; }
        bool ChildControlHeight() const { return m_childControlHeight; }
        void SetChildControlSize(bool width, bool height) { m_childControlWidth = width; m_childControlHeight = height; SetDirty(); }
        // Share the spare room among the children.
        bool ChildForceExpandWidth() const { return m_childForceExpandWidth; }
        bool ChildForceExpandHeight() const { return m_childForceExpandHeight; }
        void SetChildForceExpand(bool width, bool height) { m_childForceExpandWidth = width; m_childForceExpandHeight = height; SetDirty(); }

    protected:
        void CalcAlongAxis(int axis, bool isVertical);
        void SetChildrenAlongAxis(int axis, bool isVertical);

    private:
        void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                           float& flexible) const;

        float m_spacing = 0;
        bool m_childControlWidth = false;
        bool m_childControlHeight = false;
        bool m_childForceExpandWidth = true;
        bool m_childForceExpandHeight = true;
    };

    class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
    {
    public:
        PLATFORM_TYPE(HorizontalLayoutGroup, "Platform.UI.HorizontalLayoutGroup")

        void CalculateLayoutInputHorizontal() override
        {
            LayoutGroup::CalculateLayoutInputHorizontal();
            CalcAlongAxis(0, false);
        }
        void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
        void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
        void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
    };

    class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
    {
    public:
        PLATFORM_TYPE(VerticalLayoutGroup, "Platform.UI.VerticalLayoutGroup")

        void CalculateLayoutInputHorizontal() override
        {
            LayoutGroup::CalculateLayoutInputHorizontal();
            CalcAlongAxis(0, true);
        }
        void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
        void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
        void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
    };

    // Children in cells of one size, filled row by row from the top-left.
    class GridLayoutGroup : public LayoutGroup
    {
    public:
        PLATFORM_TYPE(GridLayoutGroup, "Platform.UI.GridLayoutGroup")

        enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

        Vector2 CellSize() const { return m_cellSize; }
        void SetCellSize(Vector2 size) { m_cellSize = size; SetDirty(); }
        Vector2 Spacing() const { return m_spacing; }
        void SetSpacing(Vector2 spacing) { m_spacing = spacing; SetDirty(); }
        Constraint GetConstraint() const { return m_constraint; }
        int ConstraintCount() const { return m_constraintCount; }
        void SetConstraint(Constraint constraint, int count = 2)
        {
            m_constraint = constraint;
            m_constraintCount = count < 1 ? 1 : count;
            SetDirty();
        }

        void CalculateLayoutInputHorizontal() override;
        void CalculateLayoutInputVertical() override;
        void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
        void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    private:
        void SetCellsAlongAxis(int axis);

        Vector2 m_cellSize{100, 100};
        Vector2 m_spacing;
        Constraint m_constraint = Constraint::Flexible;
        int m_constraintCount = 2;
    };
}
