/*
 * Builds UI objects in code from a few layers. Element creates the child and its RectTransform;
 * Text and Picture add a label or an image to it, and Line, Caption and ButtonWithCaption build on
 * those in turn. HangFromTop moves an element from centre-based to top-based placement.
 * ScrollingList and StateDisplay instead add components to an object the caller already has, and
 * ShowIn registers objects with the activator that StateDisplay hands out.
 */
#include "overlay/social/TemplateParts.h"

#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/ui/LocalisedTextUI.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace DazudodarUvevoro
{
    using Platform::GameObject;
    using Platform::Vector2;
    using Platform::UI::RectTransform;

    RectTransform* TemplateParts::Element(GameObject& parent, const std::string& name, Vector2 size, Vector2 position)
    {
        GameObject* object = parent.CreateChild(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Platform::UI::Label* TemplateParts::Text(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, float fontSize,
                                             Platform::Color32 colour)
    {
        auto* label = Element(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Label>();
        label->SetFontSize(fontSize);
        label->SetColor(colour);
        // Words are read, not pressed: the pointer goes to what lies below.
        label->SetRaycastTarget(false);
        return label;
    }

    Platform::UI::Image* TemplateParts::Picture(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, Platform::Color colour)
    {
        auto* image = Element(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Image>();
        image->SetColor(colour);
        return image;
    }

    RectTransform* TemplateParts::Stretched(GameObject& parent, const std::string& name)
    {
        // Size and position start at zero; Stretch then makes the rectangle fill the parent.
        RectTransform* rect = Element(parent, name, {}, {});
        rect->Stretch();
        return rect;
    }

    RectTransform* TemplateParts::FromTop(GameObject& parent, const std::string& name, Vector2 size, float below)
    {
        RectTransform* rect = Element(parent, name, size, {});
        HangFromTop(*rect, below, 0);
        return rect;
    }

    void TemplateParts::HangFromTop(RectTransform& rect, float top, float x)
    {
        // Both anchors sit on the middle of the parent's top edge, so the size keeps its meaning,
        // and the pivot is the element's own top edge. Upwards is positive, hence the minus: top
        // 120 and x 0 give the position (0, -120), with the element's top edge 120 below the
        // parent's.
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetAnchoredPosition({x, -top});
    }

    Platform::UI::Label* TemplateParts::Line(GameObject& parent, const std::string& name, Vector2 size, Vector2 at, float fontSize,
                                             Platform::Color32 colour, Platform::UI::TextAlignment alignment)
    {
        Platform::UI::Label* label = Text(parent, name, size, at, fontSize, colour);
        label->SetAlignment(alignment);
        label->SetAutoSizing(true);
        // The given size is the upper limit: a fontSize of 42 may shrink to 25.2 before the text
        // stops fitting.
        label->SetFontSizeLimits(fontSize * 0.6f, fontSize);
        return label;
    }

    Platform::UI::Label* TemplateParts::Caption(GameObject& parent, const std::string& name, Vector2 size, Vector2 at, float fontSize,
                                                Platform::Color32 colour, const std::string& key)
    {
        Platform::UI::Label* label = Line(parent, name, size, at, fontSize, colour, Platform::UI::TextAlignment::Center);
        // The key shows until the texts are there.
        label->SetText(key);
        // The localising component sits on the label's own object and is given that label to write
        // to. Category and key are set before the label is handed over.
        auto* text = label->GetGameObject().AddComponent<LocalisedTextUI>();
        text->PresetCategory(LocalisedTextIdentifiers::k_categoryGame);
        text->PresetTextKey(key);
        text->SetTextComponent(label);
        return label;
    }

    Platform::UI::Button* TemplateParts::ButtonWithCaption(GameObject& parent, const std::string& name, Vector2 size, Vector2 at,
                                                           const std::string& key, Platform::Color colour)
    {
        Platform::UI::Image* image = Picture(parent, name, size, at, colour);
        auto* button = image->GetGameObject().AddComponent<Platform::UI::Button>();
        // The caption is a centred child as large as the button. Its label ignores the pointer, as
        // set in Text, so a press on the words reaches the image beneath. A long translation
        // shrinks from 42 through Line.
        Caption(image->GetGameObject(), "Label", size, {}, 42, k_white, key);
        return button;
    }

    GameObject& TemplateParts::ScrollingList(GameObject& area, float itemHeight)
    {
        // The area is both mask and viewport, so it must already have a RectTransform; items
        // outside its rectangle are clipped.
        area.AddComponent<Platform::UI::RectMask>();
        auto* scroll = area.AddComponent<Platform::UI::ScrollView>();
        scroll->SetHorizontal(false);
        // The 10 by 10 size is only a start, since the content grows with its items. Hanging from
        // the top at 0 makes the list begin at the area's upper edge.
        RectTransform* content = FromTop(area, "Content", {10, 10}, 0);
        scroll->SetContent(content);
        scroll->SetViewport(area.GetComponent<RectTransform>());
        auto* grid = content->GetGameObject().AddComponent<CoreFramework::AutoGridLayout>();
        grid->m_parent = area.GetComponent<RectTransform>();
        grid->m_portraitColumn = 1;
        grid->m_landscapeColumn = 1;
        // Width over height of one item: k_width less the 12 of padding on either side, so an
        // itemHeight of 156 gives 936 / 156 = 6. The rows get the asked height when the area is
        // k_width wide; itemHeight must not be zero. Changing the side padding means changing the
        // 24 too.
        grid->m_childAspectRatio = (k_width - 24) / itemHeight;
        grid->SetSpacing({0, 14});
        grid->SetPadding({12, 12, 12, 12});
        return content->GetGameObject();
    }

    CoreFramework::StateComponent* TemplateParts::StateDisplay(GameObject& object, CoreFramework::StateObjectActivatorComponent** looks)
    {
        auto* state = object.AddComponent<CoreFramework::StateComponent>();
        auto* activator = object.AddComponent<CoreFramework::StateObjectActivatorComponent>();
        // Ties the activator to the state component on the same object, so a state set on the
        // returned component decides what shows. A caller that adds no groups may pass null for
        // looks.
        activator->SetStateComponent(state);
        if (looks) *looks = activator;
        return state;
    }

    void TemplateParts::ShowIn(CoreFramework::StateObjectActivatorComponent& looks, const std::string& state, GameObject& object)
    {
        looks.AddStateContainer({state, true, {Platform::Handle<GameObject>(&object)}});
        // Starts hidden, so the object does not show before its state is chosen.
        object.SetActive(false);
    }
}
