#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace Platform::UI
{
    float CanvasScaler::ScaleFactor(Vector2 screen) const
    {
        if (screen.x <= 0 || screen.y <= 0 || m_reference.x <= 0 || m_reference.y <= 0) return 1.0f;
        // Averaging on a logarithmic scale keeps a screen twice as wide and
        // half as high at the reference scale when the match is a half.
        float logWidth = std::log2(screen.x / m_reference.x);
        float logHeight = std::log2(screen.y / m_reference.y);
        return std::exp2(logWidth + (logHeight - logWidth) * m_match);
    }
}
