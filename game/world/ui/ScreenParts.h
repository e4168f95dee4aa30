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
    class ScrollView;
}

namespace CoreFramework
{
    class AutoGridLayout;
}

namespace Murro
{
    // The pieces the game's screens are built of in code, in the 1080 by
    // 1920 reference of a scaled screen layer.
    struct ScreenParts
    {
        // A tinted, masked viewport that scrolls vertically over a grid
        // anchored to its top, as wide as the viewport.
        struct ScrollGrid
        {
            Platform::UI::RectTransform* m_viewport = nullptr;
            Platform::UI::ScrollView* m_scroll = nullptr;
            Platform::UI::RectTransform* m_content = nullptr;
            CoreFramework::AutoGridLayout* m_grid = nullptr;
        };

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
        // The cells take the columns given (portrait, landscape) and keep
        // their width to height; `spacing` lies between them and around them.
        static ScrollGrid Grid(Platform::GameObject* parent, const std::string& viewportName, const std::string& gridName, Platform::Vector2 size,
                               Platform::Vector2 position, int portraitColumns, int landscapeColumns, float cellAspect, float spacing);
    };
}
