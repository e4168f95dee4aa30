/*
 * Builds the debug panel entirely in code and sees that each scene that becomes active gets one.
 * The host's update checks every frame whether the active scene already has a panel; if not, it
 * builds one, remembers it by handle and marks the scene's other interface layers for the
 * clean-footage fade. A panel is a layer with an always visible button and a hidden column, whose
 * grid comes from a table pairing each name with a view method. Presses reach the view through a
 * handle, so a press after the view is gone does nothing.
 */
#include "game/debug/DebugPanel.h"

#include "framework/core/GlobalDirector.h"
#include "game/activities/ceremony/DebugCeremoniesView.h"
#include "game/debug/DebugAlpha.h"
#include "game/debug/DebugMenuView.h"
#include "game/world/ui/ScreenParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILayer.h"

#include <functional>

#include <utility>

namespace Murro
{
    namespace
    {
        using Press = void (DebugMenuView::*)();

        // The panel's controls in the order of its column.
        const std::pair<const char*, Press> k_controls[] = {
            {"Credits", &DebugMenuView::OnAddCredits},
            {"Food", &DebugMenuView::OnAddFood},
            {"Premium", &DebugMenuView::OnAddPremium},
            {"Friend", &DebugMenuView::OnAddFriend},
            {"Unlock", &DebugMenuView::OnUnlockCategory},
            {"UnlockAll", &DebugMenuView::OnUnlockAllCategories},
            {"Animal", &DebugMenuView::OnAddAnimal},
            {"Baby", &DebugMenuView::OnAddBaby},
            {"Mythical", &DebugMenuView::OnAddMythicalAnimal},
            {"Print", &DebugMenuView::OnAddPrint},
            {"Bee", &DebugMenuView::OnAddBeePressed},
            {"Honey", &DebugMenuView::OnAddHoneyPressed},
            {"FillPark", &DebugMenuView::OnFillParkPressed},
            {"Release", &DebugMenuView::OnReleaseAnimal},
            {"NextEnclosure", &DebugMenuView::OnNextCategoryPressed},
            {"Reload", &DebugMenuView::OnReloadScene},
            {"Ceremonies", &DebugMenuView::OnCeremonies},
            {"BoosterPack", &DebugMenuView::OnAddBoosterPack},
            {"MythicalPack", &DebugMenuView::OnAddMythicalPack},
            {"TinyPack", &DebugMenuView::OnAddTinyPack},
            {"NoBooster", &DebugMenuView::OnRemoveBoosterPack},
            {"NoMythical", &DebugMenuView::OnRemoveMythicalPack},
            {"NoTiny", &DebugMenuView::OnRemoveTinyPack},
            {"SkipTutorial", &DebugMenuView::OnSkipTutorial},
            {"DailyReset", &DebugMenuView::OnDailyReset},
            {"DailyNext", &DebugMenuView::OnDailyNext},
            {"DailyMissed", &DebugMenuView::OnDailyMissed},
            {"PettingReset", &DebugMenuView::OnPettingResetPressed},
            {"PettingForward", &DebugMenuView::OnPettingForwardPressed},
            {"CleanFootage", &DebugMenuView::OnCleanFootagePressed},
            {"ClearData", &DebugMenuView::OnClearDataPressed},
        };
        // The 31 controls fill ten rows of three and leave one in an eleventh row.
        constexpr int k_columns = 3;
    }

    void DebugPanel::RegisterScenes() { DebugCeremoniesView::RegisterScene(); }

    DebugMenuView* DebugPanel::Build()
    {
        // Above every other layer of the scene.
        Platform::GameObject* layer = ScreenParts::Layer("DebugPanel", 900, true);
        Platform::UI::Image* column = ScreenParts::Panel(layer, "Column", {1060, 1700}, {0, -60}, {0, 0, 0, 0.8f});
        Platform::GameObject* panel = &column->GetGameObject();
        // The view's component starts on an inactive column: its object stays active.
        auto* view = layer->AddComponent<DebugMenuView>();
        // The view falls back to its own object when no column is set, and that object is the
        // layer holding the Debug button. Setting the column here lets hiding it leave that button
        // on screen.
        view->m_panel = panel;

        // The callbacks copy this handle instead of the raw pointer, and look the view up again at
        // each press.
        Platform::Handle<DebugMenuView> target(view);
        auto bind = [target](Platform::UI::Button* button, Press press) {
            button->OnClick.Add([target, press] {
                if (DebugMenuView* v = target.Get()) (v->*press)();
            });
        };
        // On the left edge below the middle, where no scene keeps a control: the
        // top corners hold the scenes' back and information buttons.
        bind(ScreenParts::Button(layer, "DebugButton", "Debug", {140, 64}, {-470, -620}, {0.2f, 0.2f, 0.2f, 0.6f}, 28), &DebugMenuView::OnDebugPressed);

        // The current-enclosure switch and its label head the column.
        Platform::UI::Image* box = ScreenParts::Panel(panel, "CurrentToggle", {90, 90}, {-420, 760}, {0.85f, 0.85f, 0.8f, 1});
        Platform::UI::Image* check = ScreenParts::Panel(&box->GetGameObject(), "Checkmark", {60, 60}, {}, {0.27f, 0.63f, 0.31f, 1});
        // The mark covers the middle of the box, so it must let taps through to the box, which
        // carries the toggle.
        check->SetRaycastTarget(false);
        auto* toggle = box->GetGameObject().AddComponent<Platform::UI::Toggle>();
        toggle->SetGraphic(check);
        toggle->OnValueChanged.Add([target](bool isOn) {
            if (DebugMenuView* v = target.Get()) v->OnCurrentToggle(isOn);
        });
        view->m_currentToggle = toggle;
        view->m_currentText = ScreenParts::Text(panel, "CurrentText", "", {700, 90}, {40, 760}, 40);

        int index = 0;
        for (const auto& [name, press] : k_controls)
        {
            // The remainder picks the column and the whole-number quotient the row. Index 4 gives
            // column 1 and row 1, so x is 0 and y is 500. The steps of 340 and 130 leave gaps of
            // 20 around buttons of 320 by 110.
            const float x = -340.0f + 340.0f * static_cast<float>(index % k_columns);
            const float y = 630.0f - 130.0f * static_cast<float>(index / k_columns);
            Platform::UI::Button* button = ScreenParts::Button(panel, name, name, {320, 110}, {x, y}, {0.3f, 0.4f, 0.55f, 1}, 30);
            bind(button, press);
            // The view needs handles to these three buttons to update them later. They are matched
            // by their name in the table, so a name changed there must be changed here too, or the
            // handle stays empty. The string makes the comparison one of text, not of pointers.
            const std::string id = name;
            if (id == "BoosterPack") view->m_boosterPackButton = &button->GetGameObject();
            if (id == "MythicalPack") view->m_mythicalPackButton = &button->GetGameObject();
            if (id == "TinyPack") view->m_tinyPackButton = &button->GetGameObject();
            ++index;
        }
        // Awake has run on the new component: the column is hidden now, as the view's start state.
        panel->SetActive(false);
        // Comes after the label and the pack buttons are assigned, since those are what it
        // refreshes.
        view->UpdateText();
        return view;
    }

    DebugMenuView* DebugPanelHost::Panel() const
    {
        // Handles of destroyed views yield null and are passed over, so stale entries do no harm
        // before they are pruned.
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        for (const Platform::Handle<DebugMenuView>& handle : m_panels)
            if (DebugMenuView* panel = handle.Get(); panel && panel->GetGameObject().GetScene() == active) return panel;
        return nullptr;
    }

    void DebugPanel::MarkInterfaceLayers(Platform::Scene& scene, const Platform::GameObject* except)
    {
        // Walks depth first. Returning at the excepted object skips its whole subtree, while a
        // layer nested in another layer still gets a fade of its own. A layer that already has one
        // is left as it is, so marking a scene twice adds nothing.
        std::function<void(Platform::GameObject&)> visit = [&](Platform::GameObject& object) {
            if (&object == except) return;
            if (auto* layer = object.GetComponent<Platform::UILayer>(); layer && !object.GetComponent<DebugAlpha>())
                object.AddComponent<DebugAlpha>()->m_canvasGroup = layer;
            for (auto& child : object.Children()) visit(*child);
        };
        for (auto& root : scene.RootObjects()) visit(*root);
    }

    void DebugPanelHost::Update()
    {
        if (!CoreFramework::GlobalDirector::IsGlobalDirectorReady()) return;
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        // The kept scene gets no panel, and a panel found for the active scene ends the update
        // here, so the building below runs once per scene.
        if (!active || active == Platform::SceneManager::KeptScene() || Panel()) return;
        std::erase_if(m_panels, [](const Platform::Handle<DebugMenuView>& handle) { return !handle; });
        DebugMenuView* panel = DebugPanel::Build();
        m_panels.emplace_back(panel);
        // The panel's own layer stays: its control brings the interface back.
        DebugPanel::MarkInterfaceLayers(*active, &panel->GetGameObject());
    }
}
