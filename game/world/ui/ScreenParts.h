#pragma once

#include "platform/core/Math.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Button;
    class Image;
    class Label;
    class RectTransform;
}

namespace Murro
{
    // The pieces the game's screens are built of in code, in the 1080 by
    // 1920 reference of a scaled screen layer.
    struct ScreenParts
    {
        // A root screen layer; with `raycaster` it takes the pointer.
        static Platform::GameObject* Layer(const std::string& name, int sortOrder, bool raycaster);
        static Platform::UI::RectTransform* Rect(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size,
                                                 Platform::Vector2 position);
        // A plain coloured rectangle.
        static Platform::UI::Image* Panel(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 position,
                                          Platform::Color colour);
        // A label that takes no presses.
        static Platform::UI::Label* Text(Platform::GameObject* parent, const std::string& name, const std::string& text, Platform::Vector2 size,
                                         Platform::Vector2 position, float fontSize);
        // A coloured button with a caption (its label named "Label").
        static Platform::UI::Button* Button(Platform::GameObject* parent, const std::string& name, const std::string& caption, Platform::Vector2 size,
                                            Platform::Vector2 position, Platform::Color colour, float fontSize = 40);
    };
}
