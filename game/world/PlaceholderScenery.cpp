/*
 * Builds a bare scene in code, a camera with a plain background and one line of text on a screen
 * layer, and returns the label so that the caller can still change it.
 */
#include "game/world/PlaceholderScenery.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    Platform::UI::Label* PlaceholderScenery::Build(const std::string& titleName, const std::string& text)
    {
        Platform::GameObject* eye = Platform::GameObject::Create("Main Camera");
        // Set back from the plane at z 0, where 2D content lies.
        eye->GetTransform().SetPosition({0, 0, -10});
        auto* camera = eye->AddComponent<Platform::Camera>();
        // Half the visible height, so 10 world units fit from bottom to top.
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor({0.43f, 0.69f, 0.31f});

        Platform::GameObject* layer = Platform::GameObject::Create("PlaceholderCanvas");
        layer->AddComponent<Platform::UILayer>();
        layer->AddComponent<Platform::UI::CanvasScaler>();
        Platform::GameObject* object = layer->CreateChild(titleName);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta({1000, 400});
        auto* label = object->AddComponent<Platform::UI::Label>();
        label->SetFontSize(64);
        label->SetText(text);
        // The title takes no presses, so it does not block what lies under it.
        label->SetRaycastTarget(false);
        return label;
    }
}
