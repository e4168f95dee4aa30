#pragma once

#include "platform/core/Math.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Image;
    class Label;
    class RectTransform;
}

namespace DazudodarUvevoro
{
    // The parts the social layer's templates are built from in code, laid out
    // in the 1080 by 1920 reference: a rectangle centred in its parent unless
    // its anchors are changed, a label that lets presses through, and an image.
    struct TemplateParts
    {
        static Platform::UI::RectTransform* Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                                    Platform::Vector2 position);
        static Platform::UI::Label* Text(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                         Platform::Vector2 position, float fontSize, Platform::Color32 colour);
        static Platform::UI::Image* Picture(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                            Platform::Vector2 position, Platform::Color colour);
    };
}
