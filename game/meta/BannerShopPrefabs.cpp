/*
 * Builds the shop's objects in code, from the canvas layer down to the director, and wires them
 * together by pointer. The view is given its animator, grid, snap and close button, and the
 * director is given the view, from which its controller is made later. BuildScene adds no cells
 * itself; it only prepares the holder they go into.
 */
#include "game/meta/BannerShopPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/AutoGridLayout.h"
#include "game/meta/BannerShopLocalDirector.h"
#include "game/meta/ui/BannerShopItemView.h"
#include "game/meta/ui/BannerShopView.h"
#include "game/meta/ui/ScrollSnap.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/ScrollView.h"

namespace Murro
{
    void BannerShopPrefabs::RegisterTemplates() { BannerShopItemView::RegisterTemplate(); }

    BannerShopLocalDirector* BannerShopPrefabs::BuildScene()
    {
        using DazudodarUvevoro::LocalisationExtension;
        using Platform::GameObject;
        // Over the park map, under the top panel's shop and the popups.
        GameObject* layer = ScreenParts::Layer("BannerShopCanvas", 10, true);
        // A page of its own: nothing of the scene under it shows through.
        layer->AddComponent<Platform::UI::CoversScreen>();
        Platform::UI::Image* shade = ScreenParts::Panel(layer, "Shade", {}, {}, {0.14f, 0.2f, 0.3f, 1});
        // Opaque to the pointer: no pole of the map is pressed through the shop.
        shade->GetRectTransform()->Stretch();
        ScreenParts::Text(layer, "BannerShopTitle", "<b>" + LocalisationExtension::LocaliseGame("BannerShopTitle") + "</b>", {900, 100}, {0, 860}, 56);
        ScreenParts::Text(layer, "BannerShopHint", LocalisationExtension::LocaliseGame("BannerShopHint"), {960, 80}, {0, 760}, 32);

        auto* animator = layer->AddComponent<Platform::Animator>();
        // The animator gets its controller asset and behaviour before the view takes it as its
        // state machine.
        animator->SetController(Platform::AnimatorController::Load(BannerShopView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = layer->AddComponent<BannerShopView>();
        view->SetFSMAnimator(animator);

        const ScreenParts::ScrollGrid list = ScreenParts::Grid(layer, k_scroll, k_grid, {1000, 1420}, {0, -40}, 3, 5, 300.0f / 380.0f, 16);
        // The snap works on the same scroll and grid that the view receives below, vertically and
        // with its automatic snapping off.
        auto* snap = list.m_viewport->GetGameObject().AddComponent<ScrollSnap>();
        snap->m_scrollRect = list.m_scroll;
        snap->m_layoutGroup = list.m_grid;
        snap->m_verticalSnap = true;
        snap->m_autoSnap = false;
        view->m_bannersHolder = &list.m_content->GetGameObject();
        view->m_bannersContent = list.m_grid;
        view->m_scrollSnap = snap;

        Platform::UI::Button* close = ScreenParts::Button(layer, k_closeButton, "\u2715", {130, 130}, {450, 880}, {0.8f, 0.36f, 0.27f, 1}, 60);
        view->SetBackButton(close);

        auto* director = GameObject::Create("BannerShopDirector")->AddComponent<BannerShopLocalDirector>();
        // The director builds no controller without a view, so the view is set before the director
        // is returned.
        director->SetView(view);
        return director;
    }
}
