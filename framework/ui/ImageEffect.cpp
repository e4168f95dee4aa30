/*
 * Gives an image its own material and reads, writes and tweens that material's shader properties
 * by name. Awake lets the subclass set the path before the material is applied, and from then on
 * property access goes through m_material. Tweens are kept in a map keyed by property name, so a
 * property has at most one registered tween. They reach the effect through a handle, which they
 * check at each step.
 */
#include "framework/ui/ImageEffect.h"

#include "framework/util/TweenUtils.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"

namespace CoreFramework
{
    namespace
    {
        // Stands in for a colour that cannot be read: there is no material or, in a tween's
        // getter, the effect is gone.
        constexpr Platform::Color k_magenta{1, 0, 1, 1};
    }

    void ImageEffect::Awake()
    {
        // Taken before OnInitialise so that property calls made there already reach the image's
        // current material.
        m_material = GetMaterial();
        OnInitialise();
        // The engine has no editor mode: a component always runs.
        if (m_applyMaterial) ApplyMaterial();
    }

    void ImageEffect::OnDestroy()
    {
        // Tweens stop first, so OnDestroyed runs with none registered.
        for (auto& [name, tween] : m_tweeners) TweenUtils::Stop(tween, false);
        m_tweeners.clear();
        OnDestroyed();
    }

    void ImageEffect::ApplyMaterial()
    {
        if (m_materialPath.empty())
        {
            Platform::Log::Error("m_materialPath not specified in OnInitialise()");
            return;
        }
        std::shared_ptr<const Platform::Material> packaged = Platform::Resources::LoadMaterial(m_materialPath);
        // A failed load keeps the material the image already has.
        if (!packaged) return;
        SetMaterial(std::make_shared<Platform::Material>(*packaged));
        m_material = GetMaterial();
    }

    std::shared_ptr<Platform::Material> ImageEffect::GetModifiedMaterial(const std::shared_ptr<Platform::Material>& baseMaterial)
    {
        // No copy is made here: the material returned and m_material are one object, so a later
        // SetFloat writes to the material that is returned.
        m_material = baseMaterial;
        return m_material;
    }

    void ImageEffect::SetColour(const std::string& name, Platform::Color value)
    {
        if (m_material) m_material->SetColor(name, value);
    }

    void ImageEffect::SetFloat(const std::string& name, float value)
    {
        if (m_material) m_material->SetFloat(name, value);
    }

    void ImageEffect::SetTexture(const std::string& name, std::shared_ptr<Platform::Texture> texture)
    {
        if (m_material) m_material->SetTexture(name, std::move(texture));
    }

    Platform::Color ImageEffect::GetColour(const std::string& name) const
    {
        return m_material ? m_material->GetColor(name) : k_magenta;
    }

    float ImageEffect::GetFloat(const std::string& name, float fallback) const
    {
        return m_material ? m_material->GetFloat(name, fallback) : fallback;
    }

    std::shared_ptr<Platform::Texture> ImageEffect::GetTexture(const std::string& name) const
    {
        return m_material ? m_material->GetTexture(name) : nullptr;
    }

    Platform::Tween ImageEffect::TransitionToColour(const std::string& name, Platform::Color target, float seconds)
    {
        // The tween's functions hold a handle instead of the bare pointer, so a step that runs
        // after the effect is destroyed writes nothing.
        Platform::Handle<ImageEffect> self(this);
        Platform::Tween tween = Platform::Tweens::To<Platform::Color>(
                                    [self, name] {
                                        ImageEffect* effect = self.Get();
                                        return effect ? effect->GetColour(name) : k_magenta;
                                    },
                                    [self, name](Platform::Color value) {
                                        if (ImageEffect* effect = self.Get()) effect->SetColour(name, value);
                                    },
                                    target, seconds)
                                    .SetTarget(this);
        AddTweener(name, tween);
        return tween;
    }

    Platform::Tween ImageEffect::TransitionToFloat(const std::string& name, float target, float seconds)
    {
        Platform::Handle<ImageEffect> self(this);
        Platform::Tween tween = Platform::Tweens::To<float>(
                                    [self, name] {
                                        ImageEffect* effect = self.Get();
                                        // Asks the material directly, because the member GetFloat
                                        // would give 0 without a material where this getter gives
                                        // 1.
                                        return effect && effect->m_material ? effect->m_material->GetFloat(name) : 1.0f;
                                    },
                                    [self, name](float value) {
                                        if (ImageEffect* effect = self.Get()) effect->SetFloat(name, value);
                                    },
                                    target, seconds)
                                    .SetTarget(this);
        AddTweener(name, tween);
        return tween;
    }

    void ImageEffect::AddTweener(const std::string& name, Platform::Tween tween)
    {
        // emplace leaves an existing entry as it is, so a name already in the map is handled
        // first: its tween is stopped and then overwritten in place.
        auto found = m_tweeners.find(name);
        if (found != m_tweeners.end())
        {
            TweenUtils::Stop(found->second, false);
            found->second = std::move(tween);
            return;
        }
        m_tweeners.emplace(name, std::move(tween));
    }

    bool ImageEffect::AreTweenersActive() const
    {
        // Finished tweens stay in the map until they are replaced or the effect is destroyed, so a
        // map with entries does not by itself mean that something is running.
        for (const auto& [name, tween] : m_tweeners)
            if (tween.IsActive()) return true;
        return false;
    }
}
