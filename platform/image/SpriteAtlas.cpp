#include "platform/image/SpriteAtlas.h"

#include "platform/core/Log.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace Platform
{
    namespace
    {
        bool ReadNumbers(const rapidjson::Value& value, float* out, size_t count)
        {
            if (!value.IsArray() || value.Size() != count) return false;
            for (rapidjson::SizeType i = 0; i < count; ++i)
            {
                if (!value[i].IsNumber()) return false;
                out[i] = static_cast<float>(value[i].GetDouble());
            }
            return true;
        }
    }

    std::optional<SpriteAtlas> SpriteAtlas::Parse(std::string_view json, const std::string& atlasPath,
                                                  const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture)
    {
        rapidjson::Document document;
        // Nesting is bounded by the parser's iterative mode: no recursion on hostile input.
        document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
        if (document.HasParseError() || !document.IsObject())
        {
            Log::Error("SpriteAtlas " + atlasPath + ": not a JSON object" +
                       (document.HasParseError() ? std::string(": ") + rapidjson::GetParseError_En(document.GetParseError()) : ""));
            return std::nullopt;
        }
        std::string texturePath = atlasPath;
        auto textureMember = document.FindMember("Texture");
        if (textureMember != document.MemberEnd() && textureMember->value.IsString()) texturePath = textureMember->value.GetString();
        std::shared_ptr<Texture> texture = loadTexture ? loadTexture(texturePath) : nullptr;
        if (!texture)
        {
            Log::Error("SpriteAtlas " + atlasPath + ": no texture " + texturePath);
            return std::nullopt;
        }

        SpriteAtlas atlas(atlasPath.substr(atlasPath.find_last_of('/') == std::string::npos ? 0 : atlasPath.find_last_of('/') + 1));
        auto sprites = document.FindMember("Sprites");
        if (sprites == document.MemberEnd() || !sprites->value.IsArray()) return atlas;
        for (const rapidjson::Value& entry : sprites->value.GetArray())
        {
            if (!entry.IsObject()) continue;
            auto name = entry.FindMember("Name");
            auto rectMember = entry.FindMember("Rect");
            float rect[4] = {};
            if (name == entry.MemberEnd() || !name->value.IsString() || rectMember == entry.MemberEnd() ||
                !ReadNumbers(rectMember->value, rect, 4))
            {
                Log::Warning("SpriteAtlas " + atlasPath + ": a sprite without a name or rectangle is skipped");
                continue;
            }
            std::string spriteName = name->value.GetString();
            if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > static_cast<float>(texture->Width()) ||
                rect[1] + rect[3] > static_cast<float>(texture->Height()))
            {
                Log::Warning("SpriteAtlas " + atlasPath + ": sprite " + spriteName + " leaves its texture and is skipped");
                continue;
            }
            float pivot[2] = {0.5f, 0.5f};
            auto pivotMember = entry.FindMember("Pivot");
            if (pivotMember != entry.MemberEnd() && !ReadNumbers(pivotMember->value, pivot, 2)) pivot[0] = pivot[1] = 0.5f;
            atlas.Add(std::make_shared<Sprite>(texture, Rect(rect[0], rect[1], rect[2], rect[3]), Vector2(pivot[0], pivot[1]), spriteName));
        }
        return atlas;
    }

    void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite)
    {
        if (sprite) m_sprites.push_back(std::move(sprite));
    }

    std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const
    {
        for (const auto& sprite : m_sprites)
        {
            if (sprite->Name() != name) continue;
            auto copy = std::make_shared<Sprite>(*sprite);
            copy->SetName(sprite->Name() + k_cloneSuffix);
            return copy;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const
    {
        std::vector<std::shared_ptr<Sprite>> copies;
        copies.reserve(m_sprites.size());
        for (const auto& sprite : m_sprites)
        {
            auto copy = std::make_shared<Sprite>(*sprite);
            copy->SetName(sprite->Name() + k_cloneSuffix);
            copies.push_back(std::move(copy));
        }
        return copies;
    }
}
