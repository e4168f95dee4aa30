#pragma once

#include "platform/core/Math.h"

namespace Platform
{
    enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

    // The screen as the device reports it, in pixels. The window sets it when it
    // opens or is resized; tests set it directly.
    class Screen
    {
    public:
        static int Width();
        static int Height();
        static float Dpi();
        // The part of the screen not covered by notches and rounded corners; the
        // whole screen unless a safe area was set.
        static Rect SafeArea();

        static void SetSize(int width, int height);
        static void SetDpi(float dpi);
        static void SetSafeArea(const Rect& area);
        // Forgets a set safe area, so that it follows the screen size again.
        static void ClearSafeArea();

        // Restores the defaults: 1080 x 1920 portrait, 420 dpi, the whole screen safe (tests).
        static void Reset();
    };
}
