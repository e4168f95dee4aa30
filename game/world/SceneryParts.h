#pragma once

#include "platform/core/Math.h"

#include <string>

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Button;
        class Label;
        class RectTransform;
    }
}

namespace Murro
{
    class CameraView;

    // The pieces every scene of the park world builds from: the scene
    // camera with its tap collider and animator, screen layers, rectangles,
    // labels and buttons, and things that stand on the ground.
    struct SceneryParts
    {
        // The camera at `at` (z -10) seeing `size` units up from its centre.
        static CameraView* Camera(const std::string& name, Platform::Vector3 at, float size, Platform::Color background);
        // A screen layer scaled to 1080 by 1920, taking presses when asked.
        static Platform::GameObject* Layer(const std::string& name, int sortOrder, bool raycaster);
        static Platform::UI::RectTransform* Rect(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 position);
        static Platform::UI::Label* Text(Platform::GameObject* parent, const std::string& name, const std::string& text, Platform::Vector2 size,
                                         float fontSize);
        // A coloured button with a caption.
        static Platform::UI::Button* TextButton(Platform::GameObject* parent, const std::string& name, const std::string& caption, Platform::Vector2 size,
                                                Platform::Vector2 position, Platform::Color colour, float fontSize = 36);
        // Something standing on the ground: drawn in front of what stands higher up.
        static Platform::GameObject* Standing(Platform::GameObject* parent, const std::string& name, Platform::Vector2 at);
        // A box that stops walkers.
        static void Obstacle(Platform::GameObject* object, Platform::Vector2 size, Platform::Vector2 offset = {});
    };
}
