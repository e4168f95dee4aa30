/*
 * Converts the safe area from screen pixels to anchor fractions and sets them on a panel, skipping
 * an unchanged area.
 */
#include "framework/ui/SafeAreaView.h"

#include "framework/util/ScreenUtils.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    void SafeAreaView::Awake()
    {
        // Set before Refresh, which compares the device's area with it.
        m_lastSafeArea = ScreenUtils::k_rect();
        if (!m_rectTransform) m_rectTransform = GetComponent<Platform::UI::RectTransform>();
        Refresh();
    }

    void SafeAreaView::Refresh() { ApplySafeArea(Platform::Screen::SafeArea()); }

    void SafeAreaView::ApplySafeArea(const Platform::Rect& area)
    {
        if (area == m_lastSafeArea) return;
        m_lastSafeArea = area;
        Platform::UI::RectTransform* panel = m_rectTransform.Get();
        const float width = static_cast<float>(Platform::Screen::Width()), height = static_cast<float>(Platform::Screen::Height());
        if (!panel || width <= 0 || height <= 0) return;
        // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives anchors (0, 0.05)
        // and (1, 0.95).
        panel->SetAnchors({area.x / width, area.y / height}, {(area.x + area.width) / width, (area.y + area.height) / height});
    }
}
