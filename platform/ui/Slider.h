#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace Platform::UI
{
    class RectTransform;

    // A horizontal slider: a value from its minimum to its maximum, set by
    // pressing or dragging along its own rectangle; the fill rectangle (its
    // right anchor) and the handle (its anchors) follow the normalised value.
    // With whole numbers on, the value is rounded (halves to the even one).
    class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler
    {
    public:
        PLATFORM_TYPE(Slider, "Platform.UI.Slider")

        // Raised with the new value when it changes through the pointer or SetValue.
        Event<float> OnValueChanged;

        float Value() const { return m_value; }
        float MinValue() const { return m_minValue; }
        float MaxValue() const { return m_maxValue; }
        // The value from 0 (minimum) to 1 (maximum); 0 for an empty range.
        float NormalizedValue() const;
        bool WholeNumbers() const { return m_wholeNumbers; }

        // Clamped to the range (and rounded with whole numbers); raises
        // OnValueChanged when the value changes.
        void SetValue(float value) { Set(value, true); }
        // The same without raising anything (a value the code chose).
        void SetValueWithoutNotify(float value) { Set(value, false); }
        void SetNormalizedValue(float normalized);
        void SetNormalizedValueWithoutNotify(float normalized);
        // A new range keeps the value within it, raising OnValueChanged when that moves it.
        void SetRange(float minValue, float maxValue);
        void SetWholeNumbers(bool wholeNumbers);

        void SetFillRect(RectTransform* fill);
        void SetHandleRect(RectTransform* handle);

        void OnPointerDown(PointerEventData& eventData) override;
        void OnInitializePotentialDrag(PointerEventData& eventData) override;
        void OnDrag(PointerEventData& eventData) override;

    private:
        void Set(float value, bool notify);
        void SetFromPointer(const PointerEventData& eventData);
        void UpdateVisuals();

        float m_minValue = 0;
        float m_maxValue = 1;
        float m_value = 0;
        bool m_wholeNumbers = false;
        Handle<RectTransform> m_fill;
        Handle<RectTransform> m_handle;
    };
}
