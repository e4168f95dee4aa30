#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace Platform
{
    class SpriteRenderer;
}

namespace DazudodarUvevoro
{
    // Swaps the sprites of the named sprite renderers under its object for
    // those of another packaged sprite sheet (an animal's colour variant):
    // each sprite goes to the renderer that each name format makes of the
    // sprite's name ({0}), by default the renderer of the sprite's own name.
    class SpritesheetSetter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SpritesheetSetter, "DazudodarUvevoro.SpritesheetSetter")

        static const std::vector<std::string> k_defaultFormat;

        // Every active sprite renderer of the object and below, by its object's name.
        void InitialiseRenderers();
        void AddNameFormat(const std::string& format);
        void SetNameFormat(const std::vector<std::string>& formats) { m_spriteFormat = formats; }
        void ClearFormat() { m_spriteFormat = k_defaultFormat; }
        // Applies the sheet at the packaged path; a path already applied, a
        // path without sprites and an object without renderers are logged.
        void UpdateSpritesheet(const std::string& spritesheetPath);

        const std::vector<std::string>& NameFormats() const { return m_spriteFormat; }
        const std::string& CurrentSpritesheet() const { return m_currentSpritesheet; }
        size_t RendererCount() const { return m_renderers.size(); }

    protected:
        void Awake() override { InitialiseRenderers(); }

    private:
        std::vector<std::string> m_spriteFormat = k_defaultFormat;
        std::map<std::string, Platform::Handle<Platform::SpriteRenderer>> m_renderers;
        std::string m_currentSpritesheet;
    };
}
