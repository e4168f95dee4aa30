#pragma once

#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <string>

namespace Testing
{
    // A scene with helpers to build UI layers and elements.
    class UiFixture : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::SceneManager::RegisterScene("UI", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("UI");
        }

        // A root layer over the screen, scaled from 1080 by 1920.
        Platform::GameObject* Layer(const std::string& name, int sortOrder = 0, bool raycaster = true)
        {
            Platform::GameObject* root = Platform::GameObject::Create(name);
            root->AddComponent<Platform::UILayer>()->SetSortOrder(sortOrder);
            root->AddComponent<Platform::UI::CanvasScaler>();
            if (raycaster) root->AddComponent<Platform::UI::Raycaster>();
            return root;
        }

        // An element of the given size at an anchored position from the parent's centre.
        Platform::UI::RectTransform* Element(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size,
                                             Platform::Vector2 position = {}, bool image = true)
        {
            Platform::GameObject* object = parent->CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            if (image) object->AddComponent<Platform::UI::Image>();
            return rect;
        }
    };
}
