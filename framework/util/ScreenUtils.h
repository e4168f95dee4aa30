#pragma once

#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace CoreFramework
{
    // Screen facts in pixels, read from the platform at the moment of the call,
    // except the centre and rectangle, which are fixed at first use.
    class ScreenUtils
    {
    public:
        static constexpr float k_CMToInch = 2.54f;

        // The screen centre and the whole screen as they were when first asked
        // for; later changes of size or orientation do not move them.
        static const Platform::Vector2& k_center();
        static const Platform::Rect& k_rect();

        // Portrait when narrower than high; otherwise (a square too) LandscapeLeft,
        // which stands for landscape.
        static Platform::ScreenOrientation GetOrientation();
        static float GetAspectRatio();
        static float CentimetersToPixels(float length);
        static float PixelsToCentimerers(float length);
    };
}
