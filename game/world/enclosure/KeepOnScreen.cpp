#include "game/world/enclosure/KeepOnScreen.h"

#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        // How far [low, high] must move to lie within [0, size - inset]
        // less the margin; one too long for it keeps one edge in (the left
        // edge across, the top edge up the screen).
        float Shift(float low, float high, float size, bool keepLow, float inset = 0)
        {
            const float margin = KeepOnScreen::k_margin;
            const float top = size - inset - margin;
            if (high - low > top - margin) return keepLow ? margin - low : top - high;
            if (low < margin) return margin - low;
            if (high > top) return top - high;
            return 0;
        }
    }

    void KeepOnScreen::SetTarget(Platform::UI::RectTransform* target)
    {
        m_target = target;
        if (target) m_home = target->AnchoredPosition();
    }

    void KeepOnScreen::Keep()
    {
        Platform::UI::RectTransform* target = m_target.Get();
        if (!target) return;
        target->SetAnchoredPosition(m_home);
        const Platform::Rect bounds = target->WorldBounds();
        // A panel shrunk to nothing (closed) stays where it is.
        if (bounds.width <= 0 || bounds.height <= 0) return;
        const float dx = Shift(bounds.XMin(), bounds.XMax(), static_cast<float>(Platform::Screen::Width()), true);
        // The screen's y runs up from its bottom edge.
        const float height = static_cast<float>(Platform::Screen::Height());
        const float dy = Shift(bounds.YMin(), bounds.YMax(), height, false, m_topInset * height);
        if (dx == 0 && dy == 0) return;
        Platform::Transform& transform = target->GetGameObject().GetTransform();
        const Platform::Vector3 at = transform.Position();
        transform.SetPosition({at.x + dx, at.y + dy, at.z});
    }
}
