/*
 * Keeps a value within a range and mirrors it in the anchors of a fill and a handle. Pointer input
 * becomes a normalised position, then a value, and ends in Set like the other value changes; Set
 * clamps, rounds, redraws and only then notifies, so listeners find the visuals up to date.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Platform::UI
{
    float Slider::NormalizedValue() const { return m_maxValue > m_minValue ? Mathf::InverseLerp(m_minValue, m_maxValue, m_value) : 0.0f; }

    void Slider::SetNormalizedValue(float normalized) { Set(Mathf::Lerp(m_minValue, m_maxValue, normalized), true); }

    void Slider::SetNormalizedValueWithoutNotify(float normalized) { Set(Mathf::Lerp(m_minValue, m_maxValue, normalized), false); }

    void Slider::SetRange(float minValue, float maxValue)
    {
        m_minValue = minValue;
        // A maximum below the minimum collapses the range: 5 and 2 become 5 to 5.
        m_maxValue = maxValue < minValue ? minValue : maxValue;
        Set(m_value, true);
    }

    void Slider::SetWholeNumbers(bool wholeNumbers)
    {
        m_wholeNumbers = wholeNumbers;
        Set(m_value, true);
    }

    void Slider::SetFillRect(RectTransform* fill)
    {
        m_fill = fill;
        UpdateVisuals();
    }

    void Slider::SetHandleRect(RectTransform* handle)
    {
        m_handle = handle;
        UpdateVisuals();
    }

    void Slider::Set(float value, bool notify)
    {
        float clamped = Mathf::Clamp(value, m_minValue, m_maxValue);
        if (m_wholeNumbers) clamped = std::nearbyint(clamped);
        // Compared after clamping and rounding, so dragging within one whole number raises
        // nothing.
        const bool changed = clamped != m_value;
        m_value = clamped;
        // Needed even for an unchanged value: 5 moves from 0.5 to 0.25 when the range grows from
        // 0-10 to 0-20.
        UpdateVisuals();
        if (changed && notify) OnValueChanged.Invoke(m_value);
    }

    void Slider::UpdateVisuals()
    {
        const float normalized = NormalizedValue();
        if (RectTransform* fill = m_fill.Get())
        {
            // Only the horizontal anchors change; the vertical ones keep their layout.
            fill->SetAnchorMin({0, fill->AnchorMin().y});
            fill->SetAnchorMax({normalized, fill->AnchorMax().y});
        }
        if (RectTransform* handle = m_handle.Get())
        {
            handle->SetAnchorMin({normalized, handle->AnchorMin().y});
            handle->SetAnchorMax({normalized, handle->AnchorMax().y});
        }
    }

    void Slider::SetFromPointer(const PointerEventData& eventData)
    {
        if (!IsInteractable()) return;
        auto* rect = GetGameObject().GetComponent<RectTransform>();
        if (!rect) return;
        const Rect bounds = rect->WorldBounds();
        if (!(bounds.width > 0)) return;
        // With a left edge at 100 and a width of 200, a pointer at 150 gives 0.25. Set clamps
        // positions beyond either end.
        SetNormalizedValue((eventData.position.x - bounds.x) / bounds.width);
    }

    void Slider::OnPointerDown(PointerEventData& eventData)
    {
        // The base records the press and its tint before the value changes, so listeners already
        // see the slider as pressed.
        Selectable::OnPointerDown(eventData);
        SetFromPointer(eventData);
    }

    void Slider::OnInitializePotentialDrag(PointerEventData& eventData)
    {
        // The value follows the finger from the first movement on.
        eventData.useDragThreshold = false;
    }

    void Slider::OnDrag(PointerEventData& eventData) { SetFromPointer(eventData); }
}
