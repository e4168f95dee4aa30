/*
 * Turns a JSON description into an atlas of sprites that share one texture, and hands out renamed
 * copies of them. Parsing fails as a whole only when the document is no object or the texture is
 * missing; after that, a faulty entry costs just itself. Valid entries go through Add, which
 * ignores null, so the lookups can read each stored sprite without a check.
 */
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
        // A member of a JSON object, or null. Indexing keeps clear of the
        // library's iterator comparisons, which C++20 finds ambiguous.
        const rapidjson::Value* Member(const rapidjson::Value& object, std::string_view name)
        {
            if (!object.IsObject()) return nullptr;
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                // With a repeated key the first one wins.
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == name) return &member.value;
            }
            return nullptr;
        }

        // Writes into `out` as it goes: [0.2, "x"] fails but has already changed out[0], so the
        // numbers mean nothing after a false result.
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
        // A missing or non-string "Texture" leaves the atlas's own path in use.
        std::string texturePath = atlasPath;
        const rapidjson::Value* textureMember = Member(document, "Texture");
        if (textureMember && textureMember->IsString()) texturePath = textureMember->GetString();
        std::shared_ptr<Texture> texture = loadTexture ? loadTexture(texturePath) : nullptr;
        if (!texture)
        {
            Log::Error("SpriteAtlas " + atlasPath + ": no texture " + texturePath);
            return std::nullopt;
        }

        // The name is the last part of the path: in "Atlases/Icons" the slash is at 7, so the text
        // from 8 gives "Icons"; without a slash the whole path is taken.
        SpriteAtlas atlas(atlasPath.substr(atlasPath.find_last_of('/') == std::string::npos ? 0 : atlasPath.find_last_of('/') + 1));
        const rapidjson::Value* sprites = Member(document, "Sprites");
        // A missing sprite list still gives a valid, empty atlas, unlike a missing texture.
        if (!sprites || !sprites->IsArray()) return atlas;
        for (rapidjson::SizeType index = 0; index < sprites->Size(); ++index)
        {
            const rapidjson::Value& entry = (*sprites)[index];
            if (!entry.IsObject()) continue;
            const rapidjson::Value* name = Member(entry, "Name");
            const rapidjson::Value* rectMember = Member(entry, "Rect");
            float rect[4] = {};
            if (!name || !name->IsString() || !rectMember || !ReadNumbers(*rectMember, rect, 4))
            {
                Log::Warning("SpriteAtlas " + atlasPath + ": a sprite without a name or rectangle is skipped");
                continue;
            }
            std::string spriteName = name->GetString();
            // An edge may touch the texture's but not pass it: in a texture 64 pixels wide, x 48
            // with width 16 is kept and with width 17 is skipped.
            if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > static_cast<float>(texture->Width()) ||
                rect[1] + rect[3] > static_cast<float>(texture->Height()))
            {
                Log::Warning("SpriteAtlas " + atlasPath + ": sprite " + spriteName + " leaves its texture and is skipped");
                continue;
            }
            float pivot[2] = {0.5f, 0.5f};
            const rapidjson::Value* pivotMember = Member(entry, "Pivot");
            // A bad pivot does not cost the sprite. Both halves are set again because a failed
            // read may have changed the first.
            if (pivotMember && !ReadNumbers(*pivotMember, pivot, 2)) pivot[0] = pivot[1] = 0.5f;
            atlas.Add(std::make_shared<Sprite>(texture, Rect(rect[0], rect[1], rect[2], rect[3]), Vector2(pivot[0], pivot[1]), spriteName));
        }
        return atlas;
    }

    void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite)
    {
        if (sprite) m_sprites.push_back(std::move(sprite));
    }

    // With duplicate names the earliest added wins. The copy shares the texture but has its own
    // name, so the stored sprite keeps its lookup name and suffixes do not pile up over repeated
    // calls.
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
