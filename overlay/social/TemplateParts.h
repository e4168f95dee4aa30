#pragma once

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Button;
    class Image;
    class RectTransform;
}

namespace CoreFramework
{
    class StateComponent;
    class StateObjectActivatorComponent;
}

namespace DazudodarUvevoro
{
    // The parts the social layer's templates are built from in code, laid out
    // in the 1080 by 1920 reference: a rectangle centred in its parent unless
    // its anchors are changed, a label that lets presses through, and an image.
    struct TemplateParts
    {
        // The width of the cards of the pages' lists.
        static constexpr float k_width = 960;
        static constexpr Platform::Color k_buttonColour{0.27f, 0.63f, 0.31f, 1};
        static constexpr Platform::Color32 k_white{255, 255, 255, 255};
        // The pages' common looks: panels, text fields, the quieter buttons, titles and hints.
        static constexpr Platform::Color k_panelColour{0.93f, 0.89f, 0.78f, 1};
        static constexpr Platform::Color k_fieldColour{0.95f, 0.95f, 0.93f, 1};
        static constexpr Platform::Color k_quietButtonColour{0.45f, 0.55f, 0.5f, 1};
        static constexpr Platform::Color32 k_titleColour{38, 77, 51, 255};
        // A hint reads on the white fields, though lighter than what is typed.
        static constexpr Platform::Color32 k_hintColour{110, 110, 110, 255};

        static Platform::UI::RectTransform* Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                                    Platform::Vector2 position);
        static Platform::UI::Label* Text(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                         Platform::Vector2 position, float fontSize, Platform::Color32 colour);
        static Platform::UI::Image* Picture(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                            Platform::Vector2 position, Platform::Color colour);

        // A rectangle filling its parent.
        static Platform::UI::RectTransform* Stretched(Platform::GameObject& parent, const std::string& name);
        // A rectangle hanging `below` from its parent's top edge, centred across.
        static Platform::UI::RectTransform* FromTop(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size, float below);
        // A label that shrinks its text down to 60 % to fit.
        static Platform::UI::Label* Line(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 at,
                                         float fontSize, Platform::Color32 colour, Platform::UI::TextAlignment alignment);
        // A label showing a text of the category "Game", which follows every language load.
        static Platform::UI::Label* Caption(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 at,
                                            float fontSize, Platform::Color32 colour, const std::string& key);
        // A button captioned by a text of the category "Game".
        static Platform::UI::Button* ButtonWithCaption(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                                       Platform::Vector2 at, const std::string& key,
                                                       Platform::Color colour = k_buttonColour);
        // A list scrolling up and down inside `area`: its content grows with
        // the items, one per row of the given height. Answers the content,
        // the items' holder.
        static Platform::GameObject& ScrollingList(Platform::GameObject& area, float itemHeight);
        // Hangs the element from its parent's top edge, `x` off its centre.
        static void HangFromTop(Platform::UI::RectTransform& rect, float top, float x);
        template <class Part>
        static Part* Place(Part* part, float top, float x = 0)
        {
            if (auto* rect = part->GetGameObject().template GetComponent<Platform::UI::RectTransform>()) HangFromTop(*rect, top, x);
            return part;
        }
        // Binds the button to a member of a view, for as long as the view is there.
        template <class View>
        static Platform::UI::Button* Bind(Platform::UI::Button* button, View& view, void (View::*method)())
        {
            Platform::Handle<View> target(&view);
            button->OnClick.Add([target, method] {
                if (View* bound = target.Get()) (bound->*method)();
            });
            return button;
        }
        // A state display on the object, with an activator that shows each
        // group of objects only in its state (the template adds the groups).
        static CoreFramework::StateComponent* StateDisplay(Platform::GameObject& object, CoreFramework::StateObjectActivatorComponent** looks);
        // Shows the object only in that state of the activator's display.
        static void ShowIn(CoreFramework::StateObjectActivatorComponent& looks, const std::string& state, Platform::GameObject& object);
    };
}
