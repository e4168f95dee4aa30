/*
 * Turns an aspect ratio into the size offset a rectangle needs, whatever its anchors. Fit first
 * works out the present size from the parent, the anchors and the offset, then picks the offset by
 * mode. It writes only when the result differs from what is set, and its answer tells the layout
 * walk in Canvas whether to place the rectangle again.
 */
#include "platform/ui/AspectRatioFitter.h"

#include "platform/ui/RectTransform.h"

namespace Platform::UI
{
    namespace
    {
        bool Same(Vector2 a, Vector2 b) { return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y); }
    }

    bool AspectRatioFitter::Fit(RectTransform& rect, Vector2 parentSize) const
    {
        Vector2 min = rect.AnchorMin(), max = rect.AnchorMax(), delta = rect.SizeDelta();
        // The anchors' share of the size; the offset is added to it. In a parent 400 wide, anchors
        // 0 to 1 and an offset of -100 give a width of 300.
        Vector2 span{parentSize.x * (max.x - min.x), parentSize.y * (max.y - min.y)};
        Vector2 size{span.x + delta.x, span.y + delta.y};
        switch (m_aspectMode)
        {
        case AspectMode::None: return false;
        case AspectMode::WidthControlsHeight:
        {
            // Ratio 2, width 300 and an anchor span of 100 high: the height must be 150, so the
            // offset is 50.
            Vector2 wanted{delta.x, size.x / m_aspectRatio - span.y};
            if (Same(wanted, delta)) return false;
            rect.SetSizeDelta(wanted);
            return true;
        }
        case AspectMode::HeightControlsWidth:
        {
            Vector2 wanted{size.y * m_aspectRatio - span.x, delta.y};
            if (Same(wanted, delta)) return false;
            rect.SetSizeDelta(wanted);
            return true;
        }
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent:
        {
            if (parentSize.x <= 0 || parentSize.y <= 0) return false;
            // Fitting keeps the side that runs out first; covering, the other.
            const bool parentWider = parentSize.x / parentSize.y > m_aspectRatio;
            // For ratio 1 in a 200 by 100 parent, fitting goes by height and gives 100 by 100;
            // covering goes by width and gives 200 by 200.
            const bool byHeight = (m_aspectMode == AspectMode::FitInParent) == parentWider;
            Vector2 wanted = byHeight ? Vector2(parentSize.y * m_aspectRatio, parentSize.y) : Vector2(parentSize.x, parentSize.x / m_aspectRatio);
            Vector2 wantedDelta{wanted.x - parentSize.x, wanted.y - parentSize.y};
            if (Same(min, {0, 0}) && Same(max, {1, 1}) && Same(delta, wantedDelta) && Same(rect.AnchoredPosition(), {0, 0})) return false;
            rect.SetAnchors({0, 0}, {1, 1});
            rect.SetAnchoredPosition({0, 0});
            rect.SetSizeDelta(wantedDelta);
            return true;
        }
        }
        return false;
    }
}
