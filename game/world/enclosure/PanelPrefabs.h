#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
}

namespace Murro
{
    // The bits the panel and card templates are built of, in the 1080 by
    // 1920 reference: a box with a background, buttons with captions whose
    // press calls a view's handler while the view lives, and a bar.
    struct PanelPrefabs
    {
        static Platform::GameObject* Box(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position, Platform::Vector2 size,
                                         Platform::Color colour);
        // The press calls `pressed` only while `target` is alive.
        static Platform::UI::Button* Button(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                            const std::string& caption, Platform::Color colour, const Platform::Object* target,
                                            std::function<void()> pressed, Platform::UI::Label** captionLabel = nullptr);
        // Gives a button another size; its caption shrinks to fit it (from
        // `fontSize` down), as the panels' smaller buttons need.
        static void Resize(Platform::UI::Button& button, Platform::Vector2 size, float fontSize);
        // A dimmed layer over a button that shows it cannot be used now (it takes no presses).
        static Platform::GameObject* Cover(Platform::GameObject& button);
        static CoreFramework::ProgressBar* Bar(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                               Platform::Vector2 size, Platform::Color fill);

        // The buttons of the panels and cards, which fit three to a row.
        static constexpr Platform::Vector2 k_panelButtonSize{300, 110};
        static constexpr float k_panelFontSize = 40;

        static constexpr Platform::Color k_panelColour{0.98f, 0.96f, 0.9f, 1};
        static constexpr Platform::Color32 k_barTextColour{34, 34, 34, 255};
        static constexpr Platform::Color k_positiveColour{0.27f, 0.63f, 0.31f, 1};
        static constexpr Platform::Color k_neutralColour{0.25f, 0.5f, 0.8f, 1};
        static constexpr Platform::Color k_premiumColour{0.8f, 0.45f, 0.1f, 1};
        static constexpr Platform::Color k_backColour{0.8f, 0.36f, 0.27f, 1};
    };
}
