/*
 * Answers questions about the screen in two ways. Centre and rectangle come from one cached
 * reading, while orientation, aspect ratio and length conversions ask the platform on each call.
 * After a resize the two groups can therefore disagree.
 */
#include "framework/util/ScreenUtils.h"

namespace CoreFramework
{
    namespace
    {
        // Both taken from one reading of the screen size, the first time either is asked for.
        struct FixedScreen
        {
            Platform::Vector2 center;
            Platform::Rect rect;
        };

        const FixedScreen& Fixed()
        {
            // A local static is initialised once, even with several threads calling, so the
            // references handed out stay valid and unchanged.
            static const FixedScreen fixed = [] {
                auto width = static_cast<float>(Platform::Screen::Width());
                auto height = static_cast<float>(Platform::Screen::Height());
                return FixedScreen{{width * 0.5f, height * 0.5f}, {0, 0, width, height}};
            }();
            return fixed;
        }
    }

    const Platform::Vector2& ScreenUtils::k_center() { return Fixed().center; }
    const Platform::Rect& ScreenUtils::k_rect() { return Fixed().rect; }

    Platform::ScreenOrientation ScreenUtils::GetOrientation()
    {
        return Platform::Screen::Width() < Platform::Screen::Height() ? Platform::ScreenOrientation::Portrait
                                                                       : Platform::ScreenOrientation::LandscapeLeft;
    }

    float ScreenUtils::GetAspectRatio()
    {
        // Width over height as floats: 1080 by 1920 gives 0.5625.
        return static_cast<float>(Platform::Screen::Width()) / static_cast<float>(Platform::Screen::Height());
    }

    // At 254 dots per inch, 5 cm is 254 * 5 / 2.54 = 500 pixels.
    float ScreenUtils::CentimetersToPixels(float length) { return Platform::Screen::Dpi() * length / k_CMToInch; }

    float ScreenUtils::PixelsToCentimerers(float length) { return length / Platform::Screen::Dpi() * k_CMToInch; }
}
