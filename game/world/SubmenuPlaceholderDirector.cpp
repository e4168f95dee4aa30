/*
 * Shows a plain screen with a title and a close button in place of a submenu, and unloads its
 * scene when closed. BuildScreen makes the visible layer and a separate object for the director;
 * the close button looks up the director component on that object when pressed. Once initialised,
 * the director listens for the back button, and it stops listening on Close or on disposal,
 * whichever comes first. Two flags, m_backRegistered and m_closing, keep these steps from being
 * done twice.
 */
#include "game/world/SubmenuPlaceholderDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/ISoundEffects.h"
#include "game/meta/ui/PopupParts.h"
#include "overlay/core/AudioIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    namespace
    {
        // Gives null when there is no global director, as may be the case during shutdown or in a
        // scene started alone, so every caller tests the result.
        template <class T>
        T* OptionalService()
        {
            return CoreFramework::GlobalDirector::HasInstance()
                       ? CoreFramework::FindService<T>(CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier())
                       : nullptr;
        }

        Platform::UI::Label* Text(Platform::GameObject& parent, const std::string& name, const std::string& text, Platform::Vector2 position,
                                  Platform::Vector2 size, float fontSize)
        {
            Platform::UI::Label* label = PopupParts::Text(parent, name, position, size, fontSize);
            label->SetColor(Platform::Color32{255, 255, 255, 255});
            label->SetText(text);
            return label;
        }
    }

    // Returns the director's object and not the layer. The SubmenuPlaceholderDirector component is
    // not added here, so the caller has to add it; until then a press on the close button does
    // nothing.
    Platform::GameObject* SubmenuPlaceholderDirector::BuildScreen(const std::string& titleName, const std::string& text)
    {
        // Over the map, under the popups; opaque, so nothing of the map is pressed through it.
        Platform::GameObject* layer = Platform::GameObject::Create(titleName + "Canvas");
        layer->AddComponent<Platform::UILayer>()->SetSortOrder(12);
        layer->AddComponent<Platform::UI::CanvasScaler>();
        layer->AddComponent<Platform::UI::Raycaster>();
        Platform::GameObject* ground = layer->CreateChild("Ground");
        // Fills the whole layer, so that the image on it catches presses anywhere on the screen.
        ground->AddComponent<Platform::UI::RectTransform>()->Stretch();
        ground->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.16f, 0.33f, 0.2f, 0.96f));
        Text(*layer, titleName, text, {0, 300}, {1000, 400}, 64);
        Platform::GameObject* close = layer->CreateChild(k_closeButton);
        auto* closeRect = close->AddComponent<Platform::UI::RectTransform>();
        closeRect->SetSizeDelta({380, 140});
        closeRect->SetAnchoredPosition({0, -400});
        close->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.27f, 0.63f, 0.31f));
        auto* button = close->AddComponent<Platform::UI::Button>();
        Text(*close, "Label", "Close", {0, 0}, {380, 140}, 52);
        Platform::GameObject* director = Platform::GameObject::Create(titleName + "Director");
        // The click handler may outlive the director's object. Through the handle it then finds
        // null and does nothing, where a plain pointer would dangle.
        Platform::Handle<Platform::GameObject> target(director);
        button->OnClick.Add([target] {
            if (Platform::GameObject* object = target.Get())
                if (auto* placeholder = object->GetComponent<SubmenuPlaceholderDirector>()) placeholder->Close();
        });
        return director;
    }

    void SubmenuPlaceholderDirector::StartInitialisedState()
    {
        Platform::Log::Info(m_sceneName + " scene ready: a placeholder over the park map");
        if (auto* input = OptionalService<CoreFramework::InputService>())
        {
            input->AddBackButtonListener(Platform::Action::Bind(this, &SubmenuPlaceholderDirector::OnBackPressed));
            // Remembers that the listener was really added, so that disposal does not try to
            // remove one that was not.
            m_backRegistered = true;
        }
    }

    // May run twice, first from Close and again when the director is disposed of; the flag makes
    // the second run do nothing. The action is bound anew from the same object and method, which
    // is how the input service can match it to the one added.
    void SubmenuPlaceholderDirector::OnDirectorDispose()
    {
        if (m_backRegistered)
            if (auto* input = OptionalService<CoreFramework::InputService>())
                input->RemoveBackButtonListener(Platform::Action::Bind(this, &SubmenuPlaceholderDirector::OnBackPressed));
        m_backRegistered = false;
    }

    void SubmenuPlaceholderDirector::Close()
    {
        if (m_closing) return;
        // Set before the rest, so that another press while the scene is still unloading neither
        // repeats the sound nor asks for a second unload.
        m_closing = true;
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonBack);
        // The back button is released now and not only when the unload finishes, so it no longer
        // reaches a screen that is on its way out.
        OnDirectorDispose();
        if (auto* scenes = OptionalService<CoreFramework::SceneService>()) scenes->UnloadScene(m_sceneName, nullptr);
    }
}
