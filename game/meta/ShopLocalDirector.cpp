#include "game/meta/ShopLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/ISoundEffects.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/ShopView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    namespace
    {
        template <class T>
        T* OptionalService()
        {
            CoreFramework::ServiceSupplier* services = GlobalDirector::HasInstance() ? GlobalDirector::GetInstance()->GetServiceSupplier() : nullptr;
            return services && services->HasService<T>() ? services->GetService<T>() : nullptr;
        }

        // The shop of the scene loaded now.
        Platform::Handle<ShopView>& OpenView()
        {
            static Platform::Handle<ShopView> s_view;
            return s_view;
        }

        // Light on the shop's dark ground.
        Platform::UI::Label* Text(Platform::GameObject& parent, const std::string& name, const std::string& text, Platform::Vector2 position,
                                  Platform::Vector2 size, float fontSize)
        {
            Platform::UI::Label* label = PopupParts::Text(parent, name, position, size, fontSize);
            label->SetColor(Platform::Color32{255, 255, 255, 255});
            label->SetText(text);
            return label;
        }

        // Over the scene below, under the popups.
        ShopView* BuildShop()
        {
            Platform::GameObject* layer = Platform::GameObject::Create("ShopCanvas");
            layer->AddComponent<Platform::UILayer>()->SetSortOrder(12);
            layer->AddComponent<Platform::UI::CanvasScaler>();
            layer->AddComponent<Platform::UI::Raycaster>();
            Platform::GameObject* ground = layer->CreateChild("Ground");
            ground->AddComponent<Platform::UI::RectTransform>()->Stretch();
            // Opaque: nothing of the scene below is pressed through the shop.
            ground->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.16f, 0.33f, 0.2f, 0.96f));
            Text(*layer, ShopLocalDirector::k_placeholderTitle, "<b>Shop</b>\n(the shop's pages are still to come)", {0, 300}, {1000, 300}, 72);
            Platform::UI::Label* focus = Text(*layer, ShopView::k_focusLabel, "", {0, 0}, {1000, 240}, 48);

            Platform::GameObject* close = layer->CreateChild(ShopView::k_closeButton);
            auto* closeRect = close->AddComponent<Platform::UI::RectTransform>();
            closeRect->SetSizeDelta({380, 140});
            closeRect->SetAnchoredPosition({0, -400});
            close->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.27f, 0.63f, 0.31f));
            auto* button = close->AddComponent<Platform::UI::Button>();
            Text(*close, "Label", "Close", {0, 0}, {380, 140}, 52);

            auto* view = layer->AddComponent<ShopView>();
            view->SetParts(focus, button);
            return view;
        }
    }

    void ShopLocalDirector::ResetStatics()
    {
        s_currencyFocus.clear();
        s_showPack.clear();
        OpenView() = nullptr;
    }

    void ShopLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_shop;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            ShopView* view = BuildShop();
            Platform::GameObject::Create("ShopDirector")->AddComponent<ShopLocalDirector>()->SetShopView(view);
        });
    }

    ShopView* ShopLocalDirector::OpenShopView() { return OpenView().Get(); }

    void ShopLocalDirector::SetShopView(ShopView* view)
    {
        m_view = view;
        OpenView() = view;
        if (view) view->OnCloseRequested.Add(this, &ShopLocalDirector::Close);
    }

    void ShopLocalDirector::StartInitialisedState()
    {
        ShopView* view = m_view.Get();
        if (view) view->CheckFocus();
        Platform::Log::Info("Shop scene ready" + (view && !view->Focus().empty() ? ": " + view->Focus() : std::string()) +
                            (view && !view->Pack().empty() ? ", pack " + view->Pack() : std::string()));
        // The view has taken them.
        s_currencyFocus.clear();
        s_showPack.clear();
        if (auto* input = OptionalService<CoreFramework::InputService>())
        {
            input->AddBackButtonListener(Platform::Action::Bind(this, &ShopLocalDirector::OnBackPressed));
            m_backRegistered = true;
        }
    }

    void ShopLocalDirector::OnDirectorDispose()
    {
        if (m_backRegistered)
            if (auto* input = OptionalService<CoreFramework::InputService>())
                input->RemoveBackButtonListener(Platform::Action::Bind(this, &ShopLocalDirector::OnBackPressed));
        m_backRegistered = false;
        if (OpenView().Get() == m_view.Get()) OpenView() = nullptr;
    }

    void ShopLocalDirector::OnBackPressed() { Close(); }

    void ShopLocalDirector::Close()
    {
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonBack);
        if (m_backRegistered)
            if (auto* input = OptionalService<CoreFramework::InputService>())
                input->RemoveBackButtonListener(Platform::Action::Bind(this, &ShopLocalDirector::OnBackPressed));
        m_backRegistered = false;
        if (auto* scenes = OptionalService<CoreFramework::SceneService>())
            scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_shop, nullptr);
    }
}
