/*
 * Turns a JSON description into a material and keeps its properties in three short lists, one for
 * each kind of value. Parse reads the sections one after the other and stores through the same
 * setters other code uses, so a name given twice in a section ends with its later value. A bad
 * property costs that property alone, while text that is no JSON object costs the whole material.
 * Setters and getters share one linear search by name.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"
#include "platform/image/Texture.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace Platform
{
    namespace
    {
        // Indexing keeps clear of the library's iterator comparisons, which C++20 finds ambiguous.
        const rapidjson::Value* Member(const rapidjson::Value& object, std::string_view name)
        {
            // The library's member calls require an object, so other kinds of value count as
            // having no such member.
            if (!object.IsObject()) return nullptr;
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                // Compares by stored length, since a JSON name may contain a null character. The
                // first of several equal names wins.
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == name) return &member.value;
            }
            return nullptr;
        }

        // Takes an HTML colour text or an array of three or four numbers. Alpha starts at 1, so
        // [1, 0.5, 0] reads as opaque (1, 0.5, 0, 1). Array values are not clamped.
        std::optional<Color> ReadColour(const rapidjson::Value& value)
        {
            if (value.IsString()) return ColorUtility::TryParseHtmlString(value.GetString());
            if (!value.IsArray() || (value.Size() != 3 && value.Size() != 4)) return std::nullopt;
            float channels[4] = {0, 0, 0, 1};
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            {
                if (!value[i].IsNumber()) return std::nullopt;
                channels[i] = static_cast<float>(value[i].GetDouble());
            }
            return Color(channels[0], channels[1], channels[2], channels[3]);
        }

        // T carries the const of the list it searches. The result points into the vector, so
        // adding a property of the same kind may leave it dangling: use it at once, do not keep
        // it.
        template <class T, class List>
        T* Find(List& list, std::string_view name)
        {
            for (auto& property : list)
                if (property.name == name) return &property.value;
            return nullptr;
        }
    }

    std::optional<Material> Material::Parse(std::string_view json, const std::string& path,
                                            const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture)
    {
        rapidjson::Document document;
        // The iterative parser keeps its stack on the heap, so deeply nested text cannot exhaust
        // the call stack.
        document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
        if (document.HasParseError() || !document.IsObject())
        {
            Log::Error("Material " + path + ": not a JSON object" +
                       (document.HasParseError() ? std::string(": ") + rapidjson::GetParseError_En(document.GetParseError()) : ""));
            return std::nullopt;
        }
        Material material;
        // Keeps what follows the last slash, extension included: "Materials/Gleam.json" is named
        // "Gleam.json", and a path without a slash is its own name.
        material.SetName(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
        if (const rapidjson::Value* shader = Member(document, "Shader"); shader && shader->IsString()) material.SetShader(shader->GetString());
        // Feeds each member of a section to `read`, whose false drops that member with a warning
        // and goes on. A section that is absent or no object is passed over silently.
        auto each = [&](const char* section, auto&& read) {
            const rapidjson::Value* object = Member(document, section);
            if (!object || !object->IsObject()) return;
            for (rapidjson::SizeType i = 0; i < object->MemberCount(); ++i)
            {
                const auto& member = *(object->MemberBegin() + i);
                std::string name(member.name.GetString(), member.name.GetStringLength());
                if (!read(name, member.value)) Log::Warning("Material " + path + ": property " + name + " of " + section + " is unreadable and left out");
            }
        };
        each("Floats", [&](const std::string& name, const rapidjson::Value& value) {
            if (!value.IsNumber()) return false;
            material.SetFloat(name, static_cast<float>(value.GetDouble()));
            return true;
        });
        each("Colors", [&](const std::string& name, const rapidjson::Value& value) {
            std::optional<Color> colour = ReadColour(value);
            if (!colour) return false;
            material.SetColor(name, *colour);
            return true;
        });
        each("Textures", [&](const std::string& name, const rapidjson::Value& value) {
            if (!value.IsString()) return false;
            // Calling an empty std::function would throw, so without a loader a texture counts as
            // not found.
            std::shared_ptr<Texture> texture = loadTexture ? loadTexture(value.GetString()) : nullptr;
            if (!texture) return false;
            material.SetTexture(name, std::move(texture));
            return true;
        });
        return material;
    }

    const float* Material::FindFloat(std::string_view name) const { return Find<const float>(m_floats, name); }
    const Color* Material::FindColor(std::string_view name) const { return Find<const Color>(m_colours, name); }
    const std::shared_ptr<Texture>* Material::FindTexture(std::string_view name) const
    {
        return Find<const std::shared_ptr<Texture>>(m_textures, name);
    }

    void Material::SetFloat(std::string_view name, float value)
    {
        // Overwriting in place keeps names unique within the list, which the search relies on as
        // it stops at the first match.
        if (float* found = Find<float>(m_floats, name)) *found = value;
        else m_floats.push_back({std::string(name), value});
    }

    float Material::GetFloat(std::string_view name, float fallback) const
    {
        const float* found = FindFloat(name);
        return found ? *found : fallback;
    }

    void Material::SetColor(std::string_view name, Color value)
    {
        if (Color* found = Find<Color>(m_colours, name)) *found = value;
        else m_colours.push_back({std::string(name), value});
    }

    Color Material::GetColor(std::string_view name, Color fallback) const
    {
        const Color* found = FindColor(name);
        return found ? *found : fallback;
    }

    void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture)
    {
        // A null texture is stored like another value: HasTexture is then true although GetTexture
        // returns null.
        if (auto* found = Find<std::shared_ptr<Texture>>(m_textures, name)) *found = std::move(texture);
        else m_textures.push_back({std::string(name), std::move(texture)});
    }

    std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const
    {
        const std::shared_ptr<Texture>* found = FindTexture(name);
        return found ? *found : nullptr;
    }
}
