/*
 * Creates the labels and pictures that popup templates place on a panel, and connects the
 * framework's frame to a view. Text and Picture each make a named child with its own rectangle,
 * while Wire serves the two layout templates in the header.
 */
#include "game/meta/ui/PopupParts.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Color32 k_textColour{51, 51, 51, 255};
    }

    Platform::UI::Label* PopupParts::Text(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                          Platform::Vector2 size, float fontSize)
    {
        Platform::GameObject* object = parent.CreateChild(name);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        auto* label = object->AddComponent<Platform::UI::Label>();
        label->SetFontSize(fontSize);
        label->SetColor(k_textColour);
        label->SetWordWrapping(true);
        // Keeps the label from catching presses meant for what lies beneath it.
        label->SetRaycastTarget(false);
        return label;
    }

    // Holds what Information and Question have in common; Question adds its cancel button
    // afterwards.
    void PopupParts::Wire(CoreFramework::PopupView& view, const CoreFramework::PopupView::Frame& frame, Platform::UI::Button* confirm,
                          Platform::UI::Label* caption)
    {
        view.SetPanel(frame.panel);
        view.SetHeaderLabel(frame.header);
        view.SetBodyLabel(frame.body);
        view.SetConfirmButton(confirm);
        view.SetConfirmButtonLabel(caption);
    }

    Platform::UI::Image* PopupParts::Picture(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                             Platform::Vector2 size)
    {
        Platform::GameObject* object = parent.CreateChild(name);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        auto* image = object->AddComponent<Platform::UI::Image>();
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        // Starts inactive so that no blank image is drawn. Setting a sprite directly does not
        // change that; the caller activates the object or uses Show.
        object->SetActive(false);
        return image;
    }

    void PopupParts::Show(Platform::UI::Image* picture, std::shared_ptr<Platform::Sprite> sprite)
    {
        if (!picture) return;
        // Read before the move below, which leaves sprite null; testing it afterwards would hide
        // every picture. A null sprite also hides a picture that was showing.
        const bool shown = sprite != nullptr;
        picture->SetSprite(std::move(sprite));
        picture->GetGameObject().SetActive(shown);
    }
}
