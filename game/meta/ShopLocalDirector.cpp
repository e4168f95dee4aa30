/*
 * Runs the shop scene from registration to disposal. RegisterScene ties the scene's name to the
 * code that builds it; that code hands its view over through SetShopView, and OnSceneStarted then
 * creates the controller from the view and the static hand-over fields. The view is held twice, by
 * the director and by a static handle that OpenShopView reads.
 */
#include "game/meta/ShopLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/meta/ShopController.h"
#include "game/meta/ShopPrefabs.h"
#include "game/meta/ui/ShopView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    namespace
    {
        // The shop of the scene loaded now.
        Platform::Handle<ShopView>& OpenView()
        {
            static Platform::Handle<ShopView> s_view;
            return s_view;
        }
    }

    ShopLocalDirector::ShopLocalDirector() = default;
    ShopLocalDirector::~ShopLocalDirector() = default;

    void ShopLocalDirector::ResetStatics()
    {
        s_exitSceneID.reset();
        s_currencyFocus.clear();
        s_showPack.clear();
        OpenView() = nullptr;
    }

    void ShopLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_shop;
        // When the name is taken, the popups are not registered either.
        if (Platform::SceneManager::IsRegistered(name)) return;
        ShopPrefabs::RegisterPopups();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { ShopPrefabs::BuildScene(); });
    }

    ShopView* ShopLocalDirector::OpenShopView() { return OpenView().Get(); }

    void ShopLocalDirector::SetShopView(ShopView* view)
    {
        m_view = view;
        OpenView() = view;
    }

    void ShopLocalDirector::OnSceneStarted()
    {
        ShopView* view = m_view.Get();
        // A second start, or one before SetShopView, leaves the hand-over fields untouched.
        if (m_controller || !view) return;
        Platform::Log::Info("Shop scene ready" + (s_currencyFocus.empty() ? std::string() : ": " + s_currencyFocus) +
                            (s_showPack.empty() ? std::string() : ", pack " + s_showPack));
        m_controller = CoreFramework::Controller::Create<ShopController>(this, view);
        if (s_exitSceneID)
        {
            m_controller->SetExitScene(*s_exitSceneID);
            // Used once: left set, it would also apply to the next shop opened.
            s_exitSceneID.reset();
        }
        // The controller has copied them.
        s_currencyFocus.clear();
        s_showPack.clear();
    }

    void ShopLocalDirector::OnDirectorDispose()
    {
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
        // Clears only this director's own view, so a shop opened since keeps its entry.
        if (OpenView().Get() == m_view.Get()) OpenView() = nullptr;
    }
}
