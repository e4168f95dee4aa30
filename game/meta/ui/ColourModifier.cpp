/*
 * Each frame moves one colour channel of the image and hands over to the next at a bound, keeping
 * its place in m_colourIndex and m_direction.
 */
#include "game/meta/ui/ColourModifier.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace Trevass
{
    void ColourModifier::Update()
    {
        Platform::UI::Image* image = m_image.Get();
        if (!image) return;
        Platform::Color colour = image->GetColor();
        // Wraps any index into 0 to 2, negatives included: -1 becomes 2.
        m_colourIndex = ((m_colourIndex % 3) + 3) % 3;
        float* channels[3] = {&colour.r, &colour.g, &colour.b};
        float& channel = *channels[m_colourIndex];
        channel = std::max(m_intensityMin, std::min(channel + Platform::Time::DeltaTime() * static_cast<float>(m_direction), m_intensityMax));
        // Exact comparison works because the clamp returns the bound itself.
        if (channel == m_intensityMin || channel == m_intensityMax)
        {
            m_direction = -m_direction;
            m_colourIndex = (m_colourIndex + 1) % 3;
        }
        image->SetColor(colour);
    }
}
