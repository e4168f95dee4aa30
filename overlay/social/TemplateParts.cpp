#include "overlay/social/TemplateParts.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    Platform::UI::RectTransform* TemplateParts::Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                                        Platform::Vector2 position)
    {
        Platform::GameObject* object = parent.CreateChild(name);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Platform::UI::Label* TemplateParts::Text(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                             Platform::Vector2 position, float fontSize, Platform::Color32 colour)
    {
        auto* label = Element(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Label>();
        label->SetFontSize(fontSize);
        label->SetColor(colour);
        // Words are read, not pressed: the pointer goes to what lies below.
        label->SetRaycastTarget(false);
        return label;
    }

    Platform::UI::Image* TemplateParts::Picture(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                                Platform::Vector2 position, Platform::Color colour)
    {
        auto* image = Element(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Image>();
        image->SetColor(colour);
        return image;
    }
}
