#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace Platform
{
    class Texture;
}

namespace Testing
{
    // Checks of a 1080 by 1920 picture of the lobby by a few of its pixels,
    // where the scenery and the yes/no popup put their parts (not whole
    // images, which would tie the tests to the font's exact shapes).
    namespace LobbyPicture
    {
        std::shared_ptr<Platform::Texture> Load(const std::string& path);
        // Pixels of the colour within a rectangle (rows from the top).
        int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Platform::Color32 colour, int tolerance = 12);

        // The scene: sky, grass and the title's letters, dimmed behind a popup or not.
        void ExpectScene(const Platform::Texture& picture, bool dimmed);
        // The yes/no popup in the middle: its panel, header and body texts,
        // and both buttons with their captions.
        void ExpectQuestion(const Platform::Texture& picture);
        // None of the popup's panel.
        void ExpectNoQuestion(const Platform::Texture& picture);
    }
}
