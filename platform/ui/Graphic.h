#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

#include <memory>

namespace Platform
{
    class Material;
}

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

        // The tint a control's press transition lays over the colour while it
        // is held (Selectable); white leaves the colour as it is.
        Color TransitionTint() const { return m_transitionTint; }
        void SetTransitionTint(Color tint) { m_transitionTint = tint; }

        // Whether the pointer can hit it (a disabled target lets the pointer
        // through to what lies below).
        bool IsRaycastTarget() const { return m_raycastTarget; }
        void SetRaycastTarget(bool target) { m_raycastTarget = target; }

        RectTransform* GetRectTransform() const;

        // The material it is drawn with; null draws with the default material.
        const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
        void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
        // The material the renderer draws with: the toolkit hands the graphic's
        // material to GetModifiedMaterial first, so that a subclass may put its
        // own in its place or keep track of the one drawn.
        std::shared_ptr<Material> MaterialForRendering() { return GetModifiedMaterial(m_material); }

    protected:
        virtual void OnColorChanged() {}
        // The toolkit's material-modification hook. Masks here clip by
        // rectangle and need no material of their own, so the base hands the
        // material back as it is.
        virtual std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) { return baseMaterial; }

    private:
        std::shared_ptr<Material> m_material;
        Color m_color = Color::White();
        Color m_transitionTint = Color::White();
        bool m_raycastTarget = true;
    };
}
