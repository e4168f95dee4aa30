#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

namespace Platform::UI
{
    class RectTransform;

    // A drawn UI element: it covers its object's rectangle with its colour and
    // may be hit by the pointer there.
    class Graphic : public Component
    {
    public:
        PLATFORM_TYPE(Graphic, "Platform.UI.Graphic")

        Graphic() { AddTraits(Traits::k_graphic); }

        Color GetColor() const { return m_color; }
        void SetColor(Color color)
        {
            m_color = color;
            OnColorChanged();
        }
        float GetAlpha() const { return m_color.a; }
        void SetAlpha(float alpha)
        {
            Color c = m_color;
            c.a = alpha;
            SetColor(c);
        }

        // Whether the pointer can hit it (a disabled target lets the pointer
        // through to what lies below).
        bool IsRaycastTarget() const { return m_raycastTarget; }
        void SetRaycastTarget(bool target) { m_raycastTarget = target; }

        RectTransform* GetRectTransform() const;

    protected:
        virtual void OnColorChanged() {}

    private:
        Color m_color = Color::White();
        bool m_raycastTarget = true;
    };
}
