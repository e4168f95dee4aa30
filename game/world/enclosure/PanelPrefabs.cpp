/*
 * Builds the pieces of panels in code, by creating child objects under a given parent and adding
 * their UI components. Bar starts from Box and turns it into a track, while Button takes its
 * object from the popup builder and places it anew. Resize and Cover work on a button that exists
 * already. Callers get plain pointers to the new parts.
 */
#include "game/world/enclosure/PanelPrefabs.h"

#include "framework/ui/PopupView.h"
#include "framework/ui/ProgressBar.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    Platform::GameObject* PanelPrefabs::Box(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position, Platform::Vector2 size,
                                            Platform::Color colour)
    {
        Platform::GameObject* box = parent.CreateChild(name);
        auto* rect = box->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        box->AddComponent<Platform::UI::Image>()->SetColor(colour);
        return box;
    }

    Platform::UI::Button* PanelPrefabs::Button(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                               const std::string& caption, Platform::Color colour, const Platform::Object* target,
                                               std::function<void()> pressed, Platform::UI::Label** captionLabel)
    {
        Platform::UI::Label* label = nullptr;
        Platform::UI::Button* button = CoreFramework::PopupView::BuildButton(parent, name, position, colour, &label);
        // BuildButton places from the bottom centre of a popup panel; panels place from their centre.
        if (auto* rect = button->GetGameObject().GetComponent<Platform::UI::RectTransform>())
        {
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            // An anchored position is measured from the anchors, so it has to be set again once
            // they have moved to the centre.
            rect->SetAnchoredPosition(position);
        }
        if (label) label->SetText(caption);
        // This is written even when the builder gave no caption, so the caller's pointer may come
        // back null.
        if (captionLabel) *captionLabel = label;
        // The cast only suits the handle's type: the target is asked whether it still lives and is
        // not changed through it.
        Platform::Handle<Platform::Object> alive(const_cast<Platform::Object*>(target));
        // The handler itself is tested too, since calling an empty std::function throws.
        button->OnClick.Add([alive, pressed = std::move(pressed)] {
            if (alive.Get() && pressed) pressed();
        });
        return button;
    }

    void PanelPrefabs::Resize(Platform::UI::Button& button, Platform::Vector2 size, float fontSize)
    {
        Platform::GameObject& object = button.GetGameObject();
        if (auto* rect = object.GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta(size);
        for (auto& child : object.Children())
        {
            auto* label = child->GetComponent<Platform::UI::Label>();
            auto* rect = child->GetComponent<Platform::UI::RectTransform>();
            // Only a child with both a label and a rectangle is a caption, so a layer made by
            // Cover is passed over.
            if (!label || !rect) continue;
            // The caption's box is 16 narrower and 8 lower than the button: 300 by 110 leaves 284
            // by 102.
            rect->SetSizeDelta({size.x - 16, size.y - 8});
            label->SetFontSize(fontSize);
            label->SetAutoSizing(true);
            // With a font size of 40 a long caption may shrink to 24.
            label->SetFontSizeLimits(fontSize * 0.6f, fontSize);
        }
    }

    Platform::GameObject* PanelPrefabs::Cover(Platform::GameObject& button)
    {
        Platform::GameObject* cover = button.CreateChild("Cover");
        cover->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* image = cover->AddComponent<Platform::UI::Image>();
        image->SetColor({0.4f, 0.4f, 0.4f, 0.6f});
        // The layer only dims. It does not itself stop the button's handler from being called.
        image->SetRaycastTarget(false);
        cover->SetActive(false);
        return cover;
    }

    CoreFramework::ProgressBar* PanelPrefabs::Bar(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position,
                                                  Platform::Vector2 size, Platform::Color fill)
    {
        Platform::GameObject* track = Box(parent, name, position, size, {0.85f, 0.85f, 0.82f, 1});
        // Track, fill and text are all kept out of raycasts, so the bar does not catch presses
        // meant for what lies behind it.
        track->GetComponent<Platform::UI::Image>()->SetRaycastTarget(false);
        Platform::GameObject* filler = track->CreateChild("Fill");
        auto* fillRect = filler->AddComponent<Platform::UI::RectTransform>();
        fillRect->Stretch();
        auto* fillImage = filler->AddComponent<Platform::UI::Image>();
        fillImage->SetColor(fill);
        fillImage->SetRaycastTarget(false);
        auto* bar = track->AddComponent<CoreFramework::ProgressBar>();
        bar->m_fillRect = fillRect;
        Platform::GameObject* textObject = track->CreateChild("Text");
        textObject->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* text = textObject->AddComponent<Platform::UI::Label>();
        // The text follows the bar's height: a bar 50 high gets a font size of 30.
        text->SetFontSize(size.y * 0.6f);
        // Dark on the light track and on every fill.
        text->SetColor(k_barTextColour);
        text->SetRaycastTarget(false);
        bar->m_text = text;
        return bar;
    }
}
