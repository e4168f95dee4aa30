/*
 * Draws a random value on first request and caches it behind a flag.
 */
#include "framework/ui/RangeComponent.h"

namespace CoreFramework
{
    float RangeComponent::GetValue()
    {
        if (!m_generated)
        {
            m_value = m_range.GetRandomValue();
            m_generated = true;
        }
        return m_value;
    }
}
