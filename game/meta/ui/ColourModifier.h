#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class Image;
}

namespace Trevass
{
    // Cycles an image's colour one channel at a time: the channel moves by
    // the frame time towards a bound; at the bound the direction flips and
    // the next channel (red, green, blue, red...) takes over. Alpha stays.
    class ColourModifier : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ColourModifier, "Trevass.ColourModifier")

        Platform::Handle<Platform::UI::Image> m_image;
        float m_intensityMin = 0;
        float m_intensityMax = 1;
        int m_direction = 1;
        int m_colourIndex = 0;

    protected:
        void Update() override;
    };
}
