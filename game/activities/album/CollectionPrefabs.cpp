/*
 * Builds the album's screen in code and wires it to its view. BuildScene makes the canvas, its
 * animator and the view first, because the sort buttons, the filter and the grid that follow need
 * the view to report to or to store their handles in. Presses go from a button's callback to a
 * method of CollectionView, which raises the matching event. The director is made last and
 * receives the view once it is complete.
 */
#include "game/activities/album/CollectionPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/AutoGridLayout.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/activities/album/CollectionItemView.h"
#include "game/activities/album/CollectionView.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

#include <memory>

namespace Murro
{
    namespace
    {
        using Platform::GameObject;
        constexpr Platform::Color k_button{0.27f, 0.5f, 0.63f, 1};

        // A sort button whose presses alternate the order, starting with the
        // one its reverse mark stands for; the mark sits on the button.
        GameObject* SortButton(GameObject* bar, const char* name, const std::string& caption, float x, Platform::Handle<CollectionView> view,
                               void (CollectionView::*press)(bool))
        {
            Platform::UI::Button* button = ScreenParts::Button(bar, name, caption, {240, 100}, {x, 0}, k_button, 32);
            // The mark sits in the button's upper right corner: 100 + 20 reaches the half width of
            // 120, and 30 + 20 the half height of 50.
            Platform::UI::Label* mark = ScreenParts::Text(&button->GetGameObject(), "Reverse", "\u25B2", {40, 40}, {100, 30}, 26);
            // Hidden at the start; a press does not touch it here, it is switched through the
            // view's ShowReverse methods.
            mark->GetGameObject().SetActive(false);
            // The next order lives on the heap, shared by the callback and its copies, so it
            // survives from one press to the next. Each button has its own: its presses send true,
            // false, true and so on, whatever the other buttons do.
            auto next = std::make_shared<bool>(true);
            button->OnClick.Add([view, press, next] {
                CollectionView* live = view.Get();
                if (!live) return;
                // Read before it is flipped, so the first press sends true and leaves false for
                // the second. A press with no live view has returned above and does not use up a
                // turn.
                const bool value = *next;
                *next = !value;
                (live->*press)(value);
            });
            return &mark->GetGameObject();
        }
    }

    void CollectionPrefabs::RegisterTemplates() { CollectionItemView::RegisterTemplate(); }

    CollectionLocalDirector* CollectionPrefabs::BuildScene()
    {
        using DazudodarUvevoro::LocalisationExtension;
        GameObject* layer = ScreenParts::Layer("CollectionCanvas", 18, true);
        // A page of its own, opaque: nothing of the scene under it shows through.
        layer->AddComponent<Platform::UI::CoversScreen>();
        // Size and position are left empty because Stretch() fits the panel to the layer right
        // after.
        Platform::UI::Image* shade = ScreenParts::Panel(layer, "Shade", {}, {}, {0.12f, 0.16f, 0.2f, 1});
        shade->GetRectTransform()->Stretch();
        ScreenParts::Text(layer, "Title", LocalisationExtension::LocaliseGame("CollectionTitle"), {900, 100}, {0, 860}, 56);

        auto* animator = layer->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(CollectionView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = layer->AddComponent<CollectionView>();
        view->SetFSMAnimator(animator);
        // The callbacks below keep this handle and look the view up at each press, so they never
        // call into a view that is gone.
        Platform::Handle<CollectionView> target(view);

        // Four controls 240 wide stand 260 apart, at -390, -130, 130 and 390, leaving gaps of 20.
        // The outer edges fall at 510 either way, within the bar's half width of 520.
        GameObject* bar = &ScreenParts::Rect(layer, "SortBar", {1040, 110}, {0, 740})->GetGameObject();
        view->m_nameReverse = SortButton(bar, k_sortNameButton, LocalisationExtension::LocaliseGame("SortName"), -390, target,
                                         &CollectionView::OnSortByNamePressed);
        view->m_biomeReverse = SortButton(bar, k_sortBiomeButton, LocalisationExtension::LocaliseGame("SortBiome"), -130, target,
                                          &CollectionView::OnSortByBiomePressed);
        view->m_populationReverse = SortButton(bar, k_sortPopulationButton, LocalisationExtension::LocaliseGame("SortPopulation"), 130, target,
                                               &CollectionView::OnSortByPopulationPressed);
        Platform::UI::RectTransform* filterRect = ScreenParts::Rect(bar, k_filterToggle, {240, 100}, {390, 0});
        filterRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor({0.35f, 0.45f, 0.4f, 1});
        auto* filter = filterRect->GetGameObject().AddComponent<Platform::UI::Toggle>();
        // A thin strip along the toggle's lower edge (-44 - 6 = -50) serves as its on mark. It
        // takes no raycasts, so a tap there still reaches the toggle.
        Platform::UI::Image* on = ScreenParts::Panel(&filterRect->GetGameObject(), "On", {240, 12}, {0, -44}, {1, 0.85f, 0.3f, 1});
        on->SetRaycastTarget(false);
        filter->SetGraphic(on);
        // The filter starts off, set without notifying and before the listener is added, so
        // building the scene raises no filter event.
        filter->SetIsOnWithoutNotify(false);
        ScreenParts::Text(&filterRect->GetGameObject(), "Label", LocalisationExtension::LocaliseGame("FilterCaptured"), {230, 90}, {0, 6}, 28);
        filter->OnValueChanged.Add([target](bool isOn) {
            if (CollectionView* live = target.Get()) live->ToggleFilter(isOn);
        });

        // The ratio 300 / 420 is that of the card template and has to change with it. The
        // viewport's top edge is at -60 + 710 = 650, which clears the sort bar's lower edge at 740
        // - 55 = 685.
        const ScreenParts::ScrollGrid album = ScreenParts::Grid(layer, "Viewport", k_grid, {1000, 1420}, {0, -60}, 3, 5, 300.0f / 420.0f, 16);
        // RegisterCollectionItem puts the cards under this object, so it must be set before the
        // first card is registered.
        view->m_collectionHolder = &album.m_content->GetGameObject();
        view->m_collectionContent = album.m_grid;

        Platform::UI::Button* close = ScreenParts::Button(layer, k_closeButton, "\u2715", {130, 130}, {450, 880}, {0.8f, 0.36f, 0.27f, 1}, 60);
        view->SetBackButton(close);

        auto* director = GameObject::Create("CollectionDirector")->AddComponent<CollectionLocalDirector>();
        director->SetView(view);
        return director;
    }
}
