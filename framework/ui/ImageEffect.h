#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <string>

namespace Platform
{
    class Material;
    class Texture;
}

namespace CoreFramework
{
    // An image drawn with a material of its own whose shader properties can
    // be set and tweened; the base of the light sweep and of the game's own
    // image effects. When it wakes it gives the image a copy of the
    // packaged material its subclass names, so that changing the properties
    // of one image changes no other.
    class ImageEffect : public Platform::UI::Image
    {
    public:
        PLATFORM_TYPE(ImageEffect, "CoreFramework.ImageEffect")

        // Gives the image a new copy of the packaged material at
        // m_materialPath; without a path it logs an error and changes nothing.
        virtual void ApplyMaterial();

        // Nothing without a material.
        void SetColour(const std::string& name, Platform::Color value);
        void SetFloat(const std::string& name, float value);
        void SetTexture(const std::string& name, std::shared_ptr<Platform::Texture> texture);
        // Magenta without a material.
        Platform::Color GetColour(const std::string& name) const;
        // The default without a material or without the property.
        float GetFloat(const std::string& name, float fallback = 0) const;
        std::shared_ptr<Platform::Texture> GetTexture(const std::string& name) const;

        // A tween of the property from its value when the tween starts (a
        // float reads 1 without a material) to the target, setting it at
        // every step; it replaces, stopped, a tween registered for the same
        // property. Callers may add easing, delays and callbacks.
        Platform::Tween TransitionToColour(const std::string& name, Platform::Color target, float seconds);
        Platform::Tween TransitionToFloat(const std::string& name, float target, float seconds);
        // Whether any registered tween still runs.
        bool AreTweenersActive() const;

        // The material drawn (the image's own copy once applied).
        Platform::Material* CurrentMaterial() const { return m_material.get(); }

        // What the template sets, before the component wakes.
        bool m_applyMaterial = true;

    protected:
        void Awake() override;
        void OnDestroy() override;
        // While running, the material drawn is the one the toolkit derives,
        // so that property changes reach what is drawn.
        std::shared_ptr<Platform::Material> GetModifiedMaterial(const std::shared_ptr<Platform::Material>& baseMaterial) override;

        // Overridable operations, in this order (after those of the image).
        virtual void OnDestroyed() {}
        // Sets m_materialPath, among what the subclass needs.
        virtual void OnInitialise() = 0;

        // Stops, without completing, a tween registered for the property and registers this one.
        void AddTweener(const std::string& name, Platform::Tween tween);

        std::string m_materialPath;
        std::map<std::string, Platform::Tween> m_tweeners;
        std::shared_ptr<Platform::Material> m_material;
    };
}
