#pragma once

#include "framework/ui/PopupYesNoView.h"
#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"

#include <memory>
#include <string>


namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    // The parts the game's popup templates add to the framework's frame,
    // in the 1080 by 1920 reference.
    struct PopupParts
    {
        static Platform::UI::Label* Text(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                         Platform::Vector2 size, float fontSize);
        // A picture that keeps its shape and takes no presses; hidden until it has a sprite.
        static Platform::UI::Image* Picture(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                            Platform::Vector2 size);
        // Gives such a picture its sprite and shows it; without a sprite it stays hidden.
        static void Show(Platform::UI::Image* picture, std::shared_ptr<Platform::Sprite> sprite);

        // The framework's information layout with its confirm button, the view added and wired.
        template <class View>
        static View* Information(Platform::GameObject& root, Platform::Vector2 size, CoreFramework::PopupView::Frame& frame)
        {
            frame = CoreFramework::PopupView::BuildFrame(root, size);
            Platform::UI::Label* caption = nullptr;
            Platform::UI::Button* confirm =
                CoreFramework::PopupView::BuildButton(*frame.panel, "ConfirmButton", {0, -size.y / 2 + 120}, k_confirmColour, &caption);
            auto* view = root.AddComponent<View>();
            Wire(*view, frame, confirm, caption);
            return view;
        }

        // The framework's question layout with its cancel and confirm buttons, the view added and wired.
        template <class View>
        static View* Question(Platform::GameObject& root, Platform::Vector2 size, CoreFramework::PopupView::Frame& frame)
        {
            frame = CoreFramework::PopupView::BuildFrame(root, size);
            const float row = -size.y / 2 + 120;
            Platform::UI::Label* cancelCaption = nullptr;
            Platform::UI::Button* cancel =
                CoreFramework::PopupView::BuildButton(*frame.panel, "CancelButton", {-210, row}, k_cancelColour, &cancelCaption);
            Platform::UI::Label* caption = nullptr;
            Platform::UI::Button* confirm = CoreFramework::PopupView::BuildButton(*frame.panel, "ConfirmButton", {210, row}, k_confirmColour, &caption);
            auto* view = root.AddComponent<View>();
            Wire(*view, frame, confirm, caption);
            view->SetCancelButton(cancel);
            view->SetCancelButtonLabel(cancelCaption);
            return view;
        }

        static constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};
        static constexpr Platform::Color k_cancelColour{0.8f, 0.36f, 0.27f, 1};

    private:
        static void Wire(CoreFramework::PopupView& view, const CoreFramework::PopupView::Frame& frame, Platform::UI::Button* confirm,
                         Platform::UI::Label* caption);
    };
}
