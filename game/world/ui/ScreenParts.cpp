/*
 * Assembles screen pieces as game objects with their components, each helper building on the
 * simpler ones. Rect makes the child object that Panel and Text add their component to, Button
 * puts a Text inside a Panel, and Grid nests two Rects into a scrolling area. A parent is
 * dereferenced without a test and must not be null. The pointers returned refer to components that
 * live on the created objects.
 */
#include "game/world/ui/ScreenParts.h"

#include "framework/ui/AutoGridLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    Platform::GameObject* ScreenParts::Layer(const std::string& name, int sortOrder, bool raycaster)
    {
        Platform::GameObject* root = Platform::GameObject::Create(name);
        root->AddComponent<Platform::UILayer>()->SetSortOrder(sortOrder);
        root->AddComponent<Platform::UI::CanvasScaler>();
        // Added only on request, so a layer that merely displays something does not have to take
        // part in pointer input.
        if (raycaster) root->AddComponent<Platform::UI::Raycaster>();
        return root;
    }

    Platform::UI::RectTransform* ScreenParts::Rect(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size,
                                                   Platform::Vector2 position)
    {
        Platform::GameObject* object = parent->CreateChild(name);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Platform::UI::Image* ScreenParts::Panel(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 position,
                                            Platform::Color colour)
    {
        auto* image = Rect(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Image>();
        image->SetColor(colour);
        return image;
    }

    Platform::UI::Label* ScreenParts::Text(Platform::GameObject* parent, const std::string& name, const std::string& text, Platform::Vector2 size,
                                           Platform::Vector2 position, float fontSize)
    {
        auto* label = Rect(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Label>();
        label->SetFontSize(fontSize);
        label->SetWordWrapping(true);
        label->SetText(text);
        // Keeps the label from catching presses, so that a press on a caption reaches the button
        // beneath it.
        label->SetRaycastTarget(false);
        return label;
    }

    Platform::UI::Button* ScreenParts::Button(Platform::GameObject* parent, const std::string& name, const std::string& caption, Platform::Vector2 size,
                                              Platform::Vector2 position, Platform::Color colour, float fontSize)
    {
        Platform::UI::Image* image = Panel(parent, name, size, position, colour);
        auto* button = image->GetGameObject().AddComponent<Platform::UI::Button>();
        // The caption is a child of the button's panel with the panel's full size and no offset,
        // so it covers the button and moves along with it.
        Text(&image->GetGameObject(), "Label", caption, size, {}, fontSize);
        return button;
    }

    // Builds two nested objects: the viewport, which carries the tint, the mask and the scrolling,
    // and inside it the content, which carries the grid layout. Cells belong under m_content, as
    // that is the object that scrolls.
    ScreenParts::ScrollGrid ScreenParts::Grid(Platform::GameObject* parent, const std::string& viewportName, const std::string& gridName,
                                             Platform::Vector2 size, Platform::Vector2 position, int portraitColumns, int landscapeColumns,
                                             float cellAspect, float spacing)
    {
        ScrollGrid parts;
        parts.m_viewport = Rect(parent, viewportName, size, position);
        Platform::GameObject& viewport = parts.m_viewport->GetGameObject();
        // Black at 15 percent opacity, which darkens the area slightly.
        viewport.AddComponent<Platform::UI::Image>()->SetColor({0, 0, 0, 0.15f});
        viewport.AddComponent<Platform::UI::RectMask>();
        parts.m_scroll = viewport.AddComponent<Platform::UI::ScrollView>();
        parts.m_scroll->SetHorizontal(false);
        // The width equals the viewport's; the height of 10 is only what the content starts with.
        parts.m_content = Rect(&viewport, gridName, {size.x, 10}, {0, 0});
        // Both anchors and the pivot sit at the middle of the top edge, so the content hangs from
        // the viewport's top. If its height grows from 10 to 600, the top stays in place and the
        // extra 590 extends downwards.
        parts.m_content->SetAnchors({0.5f, 1}, {0.5f, 1});
        parts.m_content->SetPivot({0.5f, 1});
        parts.m_scroll->SetContent(parts.m_content);
        parts.m_scroll->SetViewport(parts.m_viewport);
        parts.m_grid = parts.m_content->GetGameObject().AddComponent<CoreFramework::AutoGridLayout>();
        parts.m_grid->m_parent = parts.m_viewport;
        parts.m_grid->m_portraitColumn = portraitColumns;
        parts.m_grid->m_landscapeColumn = landscapeColumns;
        parts.m_grid->m_childAspectRatio = cellAspect;
        parts.m_grid->SetSpacing({spacing, spacing});
        // The same value serves as gap and margin: with a spacing of 20, cells lie 20 apart and 20
        // from the grid's edges.
        parts.m_grid->SetPadding({spacing, spacing, spacing, spacing});
        return parts;
    }
}
