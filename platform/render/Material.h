#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    class Texture;

    // What a graphic is drawn with: a shader name and its named float, colour
    // and texture properties. The shaders are the renderer's own stand-ins:
    // it knows a few by name and draws them approximately from their
    // properties (see Renderer.h); a material of any other shader draws as
    // the default one. Every material is its own instance: a graphic that
    // changes its properties works on a copy, so a packaged material stays
    // as loaded.
    //
    // A packaged material is a JSON file under the resources folder:
    //   {"Shader": "UI/Gleam",
    //    "Floats": {"_GleamLocation": 0, "_GleamWidth": 0},
    //    "Colors": {"_GleamColor": [1, 1, 1, 1]},      (or an HTML colour text "#FFFFFFFF")
    //    "Textures": {"_MainTex": "Images/Default"}}   (packaged images by path)
    class Material
    {
    public:
        // The renderer's built-in shaders.
        static constexpr const char* k_shaderDefault = "UI/Default";
        static constexpr const char* k_shaderGleam = "UI/Gleam";
        // An image darkened by "_EffectAmount" (0: as it is, 1: the full effect).
        static constexpr const char* k_shaderEffect = "UI/Effect";
        static constexpr const char* k_propertyEffectAmount = "_EffectAmount";
        // A picture whose colours cycle through the hues, "_HueSpeed" turns a second.
        static constexpr const char* k_shaderMythical = "UI/Mythical";
        static constexpr const char* k_propertyHueSpeed = "_HueSpeed";
        // A picture drawn from its left edge up to "_Progress" of its width (0 to 1): a scan's sweep.
        static constexpr const char* k_shaderFill = "UI/Fill";
        static constexpr const char* k_propertyProgress = "_Progress";
        // Properties the renderer reads on every shader: a tint multiplied into the
        // graphic's colour, and the main texture.
        static constexpr const char* k_propertyColour = "_Color";
        static constexpr const char* k_propertyMainTexture = "_MainTex";

        Material() = default;
        explicit Material(std::string shader) : m_shader(std::move(shader)) {}

        // Reads the description above; nullopt (logged) when it is no JSON
        // object. `loadTexture` resolves a texture path; a texture it cannot
        // find is left out with a warning.
        static std::optional<Material> Parse(std::string_view json, const std::string& path,
                                             const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture);

        const std::string& Shader() const { return m_shader; }
        void SetShader(std::string shader) { m_shader = std::move(shader); }
        const std::string& Name() const { return m_name; }
        void SetName(std::string name) { m_name = std::move(name); }

        bool HasFloat(std::string_view name) const { return FindFloat(name) != nullptr; }
        bool HasColor(std::string_view name) const { return FindColor(name) != nullptr; }
        bool HasTexture(std::string_view name) const { return FindTexture(name) != nullptr; }

        void SetFloat(std::string_view name, float value);
        // The property, or the fallback when the material has none of that name.
        float GetFloat(std::string_view name, float fallback = 0) const;
        void SetColor(std::string_view name, Color value);
        Color GetColor(std::string_view name, Color fallback = Color::Clear()) const;
        void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
        std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    private:
        template <class T>
        struct Property
        {
            std::string name;
            T value;
        };

        const float* FindFloat(std::string_view name) const;
        const Color* FindColor(std::string_view name) const;
        const std::shared_ptr<Texture>* FindTexture(std::string_view name) const;

        std::string m_shader = k_shaderDefault;
        std::string m_name;
        // A handful of properties each: a list beats a map.
        std::vector<Property<float>> m_floats;
        std::vector<Property<Color>> m_colours;
        std::vector<Property<std::shared_ptr<Texture>>> m_textures;
    };
}
