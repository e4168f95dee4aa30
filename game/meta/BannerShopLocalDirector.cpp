/*
 * Hands the park map's static values to a new controller once the scene starts, then clears them
 * so that a later opening cannot pick them up. RegisterScene must run before the scene is opened
 * by name; the scene's builder creates this director and gives it the view.
 */
#include "game/meta/BannerShopLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/meta/BannerShopController.h"
#include "game/meta/BannerShopPrefabs.h"
#include "game/meta/ui/BannerShopView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    BannerShopLocalDirector::BannerShopLocalDirector() = default;
    BannerShopLocalDirector::~BannerShopLocalDirector() = default;

    void BannerShopLocalDirector::ResetStatics()
    {
        s_bannerID.clear();
        s_bannerItemID.clear();
        s_bannerService = nullptr;
    }

    void BannerShopLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_bannerShop;
        if (Platform::SceneManager::IsRegistered(name)) return;
        BannerShopPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { BannerShopPrefabs::BuildScene(); });
    }

    void BannerShopLocalDirector::SetView(BannerShopView* view) { m_view = view; }

    void BannerShopLocalDirector::OnSceneStarted()
    {
        BannerShopView* view = m_view.Get();
        // Without a live view no controller is made and the hand-over stays; a second start keeps
        // the first controller.
        if (m_controller || !view) return;
        m_controller = CoreFramework::Controller::Create<BannerShopController>(this, view);
        // The controller has copied them.
        ResetStatics();
    }

    void BannerShopLocalDirector::OnDirectorDispose()
    {
        // Disposed explicitly, since dropping this pointer frees the controller only if nobody
        // else shares it.
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
