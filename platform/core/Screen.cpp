/*
 * Keeps screen size, density and an optional safe area in one static state, which the setters
 * write and the getters read back.
 */
#include "platform/core/Screen.h"

#include <optional>

namespace Platform
{
    namespace
    {
        struct ScreenState
        {
            int width = 1080;
            int height = 1920;
            float dpi = 420.0f;
            std::optional<Rect> safeArea;
        };

        ScreenState& S()
        {
            static ScreenState state;
            return state;
        }
    }

    int Screen::Width() { return S().width; }
    int Screen::Height() { return S().height; }
    float Screen::Dpi() { return S().dpi; }

    Rect Screen::SafeArea()
    {
        const ScreenState& s = S();
        // A set area stays fixed when the size changes; without one, the rectangle is built from
        // the current size on each call.
        if (s.safeArea) return *s.safeArea;
        return Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
    }

    void Screen::SetSize(int width, int height)
    {
        S().width = width;
        S().height = height;
    }

    void Screen::SetDpi(float dpi) { S().dpi = dpi; }
    void Screen::SetSafeArea(const Rect& area) { S().safeArea = area; }
    void Screen::ClearSafeArea() { S().safeArea.reset(); }
    // Assigning a fresh state also drops the safe area.
    void Screen::Reset() { S() = ScreenState(); }
}
