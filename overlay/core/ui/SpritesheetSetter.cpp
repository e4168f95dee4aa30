/*
 * Replaces the sprites of a group of renderers with those of another sheet, matching them by name.
 * InitialiseRenderers builds a map from object name to renderer, and UpdateSpritesheet loads a
 * sheet, runs each sprite's name through each format and looks the result up in that map. Sprites
 * that match no renderer are passed over, and renderers that match no sprite keep what they show.
 */
#include "overlay/core/ui/SpritesheetSetter.h"

#include "framework/util/List.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/render/Material.h"

namespace DazudodarUvevoro
{
    const std::vector<std::string> SpritesheetSetter::k_defaultFormat{"{0}"};

    void SpritesheetSetter::InitialiseRenderers()
    {
        for (Platform::SpriteRenderer* renderer : GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>())
        {
            // This name is the lookup key in UpdateSpritesheet, so renaming the object afterwards
            // does not change which sprites it gets.
            const std::string& name = renderer->GetGameObject().GetName();
            // The scene data keeps the names unique; a second one is a slip, and the first stays.
            if (!m_renderers.emplace(name, Platform::Handle<Platform::SpriteRenderer>(renderer)).second)
                Platform::Log::Warning("A second sprite renderer named " + name + " under " + GetGameObject().GetName() + " is left out");
        }
    }

    void SpritesheetSetter::AddNameFormat(const std::string& format) { CoreFramework::List::AddUnique(m_spriteFormat, format); }

    void SpritesheetSetter::UpdateSpritesheet(const std::string& spritesheetPath)
    {
        // Searches again if the map is still empty, which covers a call before Awake and renderers
        // added after it.
        if (m_renderers.empty()) InitialiseRenderers();
        if (m_renderers.empty())
        {
            Platform::Log::Error("No sprite renderers were found for " + GetGameObject().GetName());
            return;
        }
        // The early return avoids loading and assigning the same sheet twice.
        if (spritesheetPath == m_currentSpritesheet)
        {
            Platform::Log::Warning(CoreFramework::StringFormat::Format("{0} already in use for {1}", spritesheetPath, GetGameObject().GetName()));
            return;
        }
        m_currentSpritesheet = spritesheetPath;
        std::vector<std::shared_ptr<Platform::Sprite>> sprites = Platform::Resources::LoadAllSprites(spritesheetPath);
        if (sprites.empty())
        {
            Platform::Log::Error("Couldn't find sprites with path " + spritesheetPath);
            return;
        }
        for (const std::shared_ptr<Platform::Sprite>& sprite : sprites)
            for (const std::string& format : m_spriteFormat)
            {
                // With the formats "{0}" and "{0}_shadow", a sprite named "head" is set on the
                // renderers "head" and "head_shadow", so one sprite can serve several renderers.
                auto found = m_renderers.find(CoreFramework::StringFormat::Format(format, sprite->Name()));
                if (found == m_renderers.end()) continue;
                Platform::SpriteRenderer* renderer = found->second.Get();
                // The map holds handles, so a renderer destroyed since it was collected comes back
                // as null here.
                if (!renderer) continue;
                renderer->SetSprite(sprite);
                // The material's main texture is set along with the sprite so that both refer to
                // the same sheet.
                renderer->GetMaterial().SetTexture(Platform::Material::k_propertyMainTexture, sprite->GetTexture());
            }
    }
}
