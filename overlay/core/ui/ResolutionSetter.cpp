/*
 * Picks one of two resolutions by comparing the screen's width and height, then writes it to the
 * listed elements and canvas scalers. Handles that are empty are skipped.
 */
#include "overlay/core/ui/ResolutionSetter.h"

#include "platform/core/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    void ResolutionSetter::ApplyResolution()
    {
        // The comparison is strict, so a square screen takes the landscape resolution.
        const Platform::Vector2 resolution = Platform::Screen::Width() < Platform::Screen::Height() ? m_resolutionPortrait : m_resolutionLandscape;
        for (const auto& handle : m_transforms)
            if (Platform::UI::RectTransform* rect = handle.Get()) rect->SetSizeDelta(resolution);
        for (const auto& handle : m_canvasScalers)
            if (Platform::UI::CanvasScaler* scaler = handle.Get()) scaler->SetReferenceResolution(resolution);
    }
}
