/*
 * Builds the enclosure list's screen and the templates for its cards, portraits and tabs, all in
 * code. RegisterTemplates hands the resource system one builder per template path, and each
 * builder fills an empty root object when its template is needed. Both card layouts start from
 * CardFrame and fill the same CategoryItemView fields, so the view works with either. BuildScene
 * makes the page itself: canvas, tab row, scrolling grid and extra items, then the view that
 * points to them and last the director that receives the view. Button presses reach the views
 * through handles, so a press after the view has gone does nothing.
 */
#include "game/world/biome/BiomePrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/ProgressBar.h"
#include "framework/util/StringFormat.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/biome/BiomeView.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

#include <utility>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using Platform::Color;
    using Platform::GameObject;
    using Platform::Vector2;

    namespace
    {
        // The number is how many levels a vehicle's tab has a template for, counted from 0: "Land"
        // with 4 gets levels 0 to 3. A level beyond the number has no template registered here.
        const std::pair<const char*, int> k_vehicleLevels[] = {{"Land", 4}, {"Sea", 3}, {"Air", 3}, {"Stargate", 2}, {"Tiny", 3}, {"Holiday", 1}};
        constexpr Color k_green{0.27f, 0.63f, 0.31f, 1};
        constexpr Color k_blue{0.3f, 0.5f, 0.85f, 1};
        constexpr Color k_orange{0.8f, 0.45f, 0.1f, 1};
        constexpr Color k_purple{0.6f, 0.35f, 0.75f, 1};
        constexpr Color k_grey{0.55f, 0.55f, 0.55f, 1};
        constexpr Platform::Color32 k_darkText{51, 51, 51, 255};
        // Under a card's name, over its habitat's picture.
        constexpr Color k_nameBand{0.98f, 0.96f, 0.9f, 0.8f};

        // A button whose press raises the view's request while the view lives.
        Platform::UI::Button* Request(GameObject* parent, const std::string& name, const std::string& caption, Vector2 size, Vector2 at, Color colour,
                                      Platform::Handle<CategoryItemView> view, void (CategoryItemView::*press)())
        {
            // The listener keeps its own copies of the handle and the method pointer, because it
            // runs long after this function has returned. Passing the method in lets every card
            // button share this one path.
            Platform::UI::Button* button = ScreenParts::Button(parent, name, caption, size, at, colour, 30);
            button->OnClick.Add([view, press] {
                if (CategoryItemView* v = view.Get()) (v->*press)();
            });
            return button;
        }

        Platform::UI::Label* Caption(Platform::UI::Button* button)
        {
            // Relies on the button's text being a child named "Label". If there is none the result
            // is null, and so is the view's field that takes it.
            GameObject* label = button->GetGameObject().Find("Label");
            return label ? label->GetComponent<Platform::UI::Label>() : nullptr;
        }

        CoreFramework::ProgressBar* Bar(GameObject* parent, const std::string& name, Vector2 size, Vector2 at, Color fill)
        {
            // The track is the bar's own object and carries the ProgressBar; the fill and the text
            // are its children. Neither track nor fill takes touches, so a bar does not block what
            // lies behind it.
            Platform::UI::Image* track = ScreenParts::Panel(parent, name, size, at, {0.85f, 0.85f, 0.82f, 1});
            track->SetRaycastTarget(false);
            Platform::UI::Image* filler = ScreenParts::Panel(&track->GetGameObject(), "Fill", {}, {}, fill);
            // The fill starts as wide as the track, which is why it is made with an empty size;
            // the ProgressBar gets its rectangle to work on.
            filler->GetRectTransform()->Stretch();
            filler->SetRaycastTarget(false);
            auto* bar = track->GetGameObject().AddComponent<CoreFramework::ProgressBar>();
            bar->m_fillRect = filler->GetRectTransform();
            bar->m_fillerColour = fill;
            // Made after the fill so that the text lies over it.
            Platform::UI::Label* label = ScreenParts::Text(&track->GetGameObject(), "Label", "", size, {}, 26);
            label->SetColor(PanelPrefabs::k_barTextColour);
            bar->m_text = label;
            return bar;
        }

        GameObject* Panel(GameObject& root, const std::string& name)
        {
            // Stretched over the whole card, so places inside a state's panel are measured from
            // the card's centre, just like those on the root.
            Platform::UI::RectTransform* rect = ScreenParts::Rect(&root, name, {}, {});
            rect->Stretch();
            GameObject* panel = &rect->GetGameObject();
            // Each state panel starts off, so a new card shows only the parts common to all states
            // until one of them is switched on.
            panel->SetActive(false);
            return panel;
        }

        // The card's frame: its size, cream face, state graph and view.
        CategoryItemView* CardFrame(GameObject& root, Vector2 size)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            root.AddComponent<Platform::UI::Image>()->SetColor({0.98f, 0.96f, 0.9f, 1});
            auto* animator = root.AddComponent<Platform::Animator>();
            // Both layouts load the same state graph. Parts that it drives by name must therefore
            // be called the same in BuildCard and BuildWideCard.
            animator->SetController(Platform::AnimatorController::Load(BiomePrefabs::k_cardAnimationPath));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            auto* view = root.AddComponent<CategoryItemView>();
            // Ties the view to the animator on the same object; without it the view has no state
            // machine to follow.
            view->SetFSMAnimator(animator);
            return view;
        }

        // The portraits' row: one portrait beside the other, centred.
        GameObject* PortraitRow(GameObject* parent, Vector2 size, Vector2 at)
        {
            // The portraits keep their own size, as the row neither stretches nor resizes them. At
            // 72 wide with gaps of 8, five take 392 and fit the tall card's 440, while six take
            // 472 and fit only the wide card's 480.
            GameObject* portraits = &ScreenParts::Rect(parent, "Animals", size, at)->GetGameObject();
            auto* row = portraits->AddComponent<Platform::UI::HorizontalLayoutGroup>();
            row->SetSpacing(8);
            row->SetChildForceExpand(false, false);
            row->SetChildControlSize(false, false);
            row->SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
            return portraits;
        }

        void BuildCard(GameObject& root)
        {
            // Places are measured from the centre of the card with y going up, so the edges lie at
            // 230 to either side and 320 above and below.
            CategoryItemView* view = CardFrame(root, {460, 640});
            Platform::Handle<CategoryItemView> target(view);
            using V = CategoryItemView;

            // Reaches from y 110 to 310, just under the card's top edge. The name band, the name
            // and the portraits are made after it and so lie on top.
            Platform::UI::Image* picture = ScreenParts::Panel(&root, "Background", {440, 200}, {0, 210}, {0.7f, 0.85f, 0.65f, 1});
            picture->SetRaycastTarget(false);
            view->m_backgroundImage = picture;
            // Dark on a light band: the habitats' pictures under it are light and dark.
            ScreenParts::Panel(&root, "NameBand", {300, 52}, {0, 280}, k_nameBand)->SetRaycastTarget(false);
            view->m_name = ScreenParts::Text(&root, "Name", "", {440, 60}, {0, 280}, 40);
            view->m_name->SetColor(k_darkText);
            view->m_animalsHolder = PortraitRow(&root, {440, 80}, {0, 150});
            // Outside the state panels, as the population shows in every state.
            view->m_populationBar = Bar(&root, "Population", {400, 40}, {0, 80}, k_green);

            GameObject* locked = Panel(root, "Locked");
            view->m_conditionText = ScreenParts::Text(locked, "Condition", "", {420, 70}, {0, 20}, 28);
            view->m_conditionText->SetColor(k_darkText);
            view->m_conditionBar = Bar(locked, "ConditionBar", {360, 36}, {-20, -30}, k_orange);
            // Stands to the right of the condition's bar, which is shifted left by 20 to make
            // room: the bar ends at x 160 and the mark begins at 172.
            view->m_conditionDone = &ScreenParts::Panel(locked, "ConditionDone", {36, 36}, {190, -30}, k_green)->GetGameObject();
            Platform::UI::Button* unlock = Request(locked, "UnlockButton", "", {300, 80}, {0, -120}, k_green, target, &V::OnUnlockPressed);
            view->m_unlockButton = &unlock->GetGameObject();
            view->m_unlockCost = Caption(unlock);
            Platform::UI::Button* bypass = Request(locked, "BypassButton", "", {300, 70}, {0, -205}, k_purple, target, &V::OnBypassPressed);
            view->m_bypassButton = &bypass->GetGameObject();
            view->m_bypassText = Caption(bypass);
            // Takes the same place as the unlock button, so only one of the two should be active
            // at a time. The view holds both objects to switch them.
            Platform::UI::Button* vehicle = Request(locked, "BuyVehicleButton", "", {300, 80}, {0, -120}, k_blue, target, &V::OnBuyVehiclePressed);
            view->m_buyVehicleButton = &vehicle->GetGameObject();
            view->m_buyVehicleCost = Caption(vehicle);
            Platform::UI::Button* recruit = Request(locked, "RecruitButton", LocalisationExtension::LocaliseGame("RecruitButton"), {200, 50}, {0, -270},
                                                    k_grey, target, &V::OnRecruitPressed);
            // Placed by the panel's measures first and then moved under the bypass button, so that
            // it shows and hides together with it.
            recruit->GetGameObject().SetParent(&bypass->GetGameObject(), true);

            GameObject* building = Panel(root, "Building");
            // Gets a bar of its own, apart from the population's, because both are on the card
            // while the enclosure is being built.
            view->m_timeLeftBar = Bar(building, "TimeLeft", {400, 40}, {0, 10}, k_blue);
            Platform::UI::Button* skip = Request(building, "SkipButton", "", {280, 80}, {0, -80}, k_purple, target, &V::OnSkipPressed);
            view->m_skipCost = Caption(skip);
            // Shares its place with the skip button and starts hidden, so a fresh panel offers
            // only the skip.
            Platform::UI::Button* confirm = Request(building, "ConfirmButton", LocalisationExtension::LocaliseGame("OpenButton"), {280, 80}, {0, -80},
                                                    k_green, target, &V::OnConfirmPressed);
            view->m_confirmButton = &confirm->GetGameObject();
            confirm->GetGameObject().SetActive(false);
            // The view keeps no pointer to this one: it shows whenever its panel does.
            Request(building, "VisitButton", LocalisationExtension::LocaliseGame("VisitButton"), {280, 70}, {0, -190}, k_blue, target, &V::OnVisitPressed);

            GameObject* idle = Panel(root, "Idle");
            view->m_rate = ScreenParts::Text(idle, "Rate", "", {400, 40}, {0, 30}, 28);
            view->m_rate->SetColor(k_darkText);
            // Lets the rate's text carry markup, which would otherwise appear as plain characters.
            view->m_rate->SetRichText(true);
            Platform::UI::Button* collect = Request(idle, "CollectButton", "", {380, 70}, {0, -30}, k_orange, target, &V::OnCollectPressed);
            // This button has an animator of its own besides the card's, and the view's field
            // holds that animator instead of the button's object.
            auto* collectAnimator = collect->GetGameObject().AddComponent<Platform::Animator>();
            collectAnimator->SetController(Platform::AnimatorController::Load(BiomePrefabs::k_collectAnimationPath));
            view->m_collectButton = collectAnimator;
            view->m_rent = Caption(collect);
            Platform::UI::Button* play = Request(idle, "PlayButton", "", {300, 70}, {0, -115}, k_green, target, &V::OnPlayPressed);
            view->m_playButton = &play->GetGameObject();
            view->m_playCost = Caption(play);
            // In the same place as the play button; the view holds both objects and should have
            // only one of them on.
            Platform::UI::Button* estimate = Request(idle, "EstimateButton", "", {300, 70}, {0, -115}, k_blue, target, &V::OnEstimatePressed);
            view->m_estimateButton = &estimate->GetGameObject();
            view->m_estimateCost = Caption(estimate);
            // Shares its row with the visit button: 190 wide at 105 to either side of the centre
            // leaves a gap of 20 between them.
            Platform::UI::Button* drill = Request(idle, "DrillButton", LocalisationExtension::LocaliseGame("DrillButton"), {190, 70}, {-105, -200},
                                                  k_grey, target, &V::OnDrillPressed);
            view->m_drillButton = &drill->GetGameObject();
            Platform::UI::Button* visit = Request(idle, "VisitButton", LocalisationExtension::LocaliseGame("VisitButton"), {190, 70}, {105, -200},
                                                  k_blue, target, &V::OnVisitPressed);
            // A child of the drill button, so it goes when the button goes. On a button 190 by 70
            // its centre at 85, 30 lets it stick out by 4 to the right and 9 at the top.
            view->m_drillAlert = &ScreenParts::Panel(&drill->GetGameObject(), "DrillAlert", {28, 28}, {85, 30}, {0.9f, 0.2f, 0.2f, 1})->GetGameObject();
            view->m_idleVisitButton = &visit->GetGameObject();
            view->m_babyAlert = &ScreenParts::Panel(&visit->GetGameObject(), "BabyAlert", {28, 28}, {85, 30}, {0.9f, 0.2f, 0.2f, 1})->GetGameObject();
            // Both alerts start hidden and wait for the view to switch them on.
            view->m_drillAlert->SetActive(false);
            view->m_babyAlert->SetActive(false);
        }

        // The same parts in rows, for a card as wide as the screen: the name
        // and portraits on the picture, the population and the rate, then the
        // state's buttons.
        void BuildWideCard(GameObject& root)
        {
            // Everything below the picture stands in two columns centred at 255 to either side.
            // Each is 480 wide, so they reach from 15 to 495 and leave 30 between them. A part
            // moved here must keep within its column or it runs into the other.
            CategoryItemView* view = CardFrame(root, {BiomePrefabs::k_wideCardSize[0], BiomePrefabs::k_wideCardSize[1]});
            Platform::Handle<CategoryItemView> target(view);
            using V = CategoryItemView;

            // A strip instead of the tall card's block: it spans y 55 to 155, with the name on its
            // left half and the portraits on its right.
            Platform::UI::Image* picture = ScreenParts::Panel(&root, "Background", {1020, 100}, {0, 105}, {0.7f, 0.85f, 0.65f, 1});
            picture->SetRaycastTarget(false);
            view->m_backgroundImage = picture;
            ScreenParts::Panel(&root, "NameBand", {320, 58}, {-255, 105}, k_nameBand)->SetRaycastTarget(false);
            view->m_name = ScreenParts::Text(&root, "Name", "", {480, 70}, {-255, 105}, 44);
            view->m_name->SetColor(k_darkText);
            view->m_animalsHolder = PortraitRow(&root, {480, 80}, {255, 105});
            view->m_populationBar = Bar(&root, "Population", {480, 40}, {-255, 25}, k_green);

            GameObject* locked = Panel(root, "Locked");
            view->m_conditionText = ScreenParts::Text(locked, "Condition", "", {480, 60}, {255, 25}, 28);
            view->m_conditionText->SetColor(k_darkText);
            // Shorter than the column's 480 to leave room for the done mark: the bar ends at x
            // -75, the mark spans -58 to -22.
            view->m_conditionBar = Bar(locked, "ConditionBar", {420, 36}, {-285, -50}, k_orange);
            view->m_conditionDone = &ScreenParts::Panel(locked, "ConditionDone", {36, 36}, {-40, -50}, k_green)->GetGameObject();
            Platform::UI::Button* unlock = Request(locked, "UnlockButton", "", {480, 70}, {255, -50}, k_green, target, &V::OnUnlockPressed);
            view->m_unlockButton = &unlock->GetGameObject();
            view->m_unlockCost = Caption(unlock);
            // Lies exactly on the unlock button, as in the tall card, so one of the two has to be
            // off.
            Platform::UI::Button* vehicle = Request(locked, "BuyVehicleButton", "", {480, 70}, {255, -50}, k_blue, target, &V::OnBuyVehiclePressed);
            view->m_buyVehicleButton = &vehicle->GetGameObject();
            view->m_buyVehicleCost = Caption(vehicle);
            // Reaches from x 15 to 315, and the recruit button begins at 335, so the two fill the
            // lower row side by side.
            Platform::UI::Button* bypass = Request(locked, "BypassButton", "", {300, 56}, {165, -125}, k_purple, target, &V::OnBypassPressed);
            view->m_bypassButton = &bypass->GetGameObject();
            view->m_bypassText = Caption(bypass);
            Platform::UI::Button* recruit = Request(locked, "RecruitButton", LocalisationExtension::LocaliseGame("RecruitButton"), {170, 56},
                                                    {420, -125}, k_grey, target, &V::OnRecruitPressed);
            // Moved under the bypass button as in the tall card, so that both layouts hide the
            // pair together.
            recruit->GetGameObject().SetParent(&bypass->GetGameObject(), true);

            GameObject* building = Panel(root, "Building");
            view->m_timeLeftBar = Bar(building, "TimeLeft", {480, 40}, {-255, -50}, k_blue);
            // The skip and the confirm button share this place too, and the confirm button is the
            // one that starts hidden.
            Platform::UI::Button* skip = Request(building, "SkipButton", "", {480, 70}, {255, -50}, k_purple, target, &V::OnSkipPressed);
            view->m_skipCost = Caption(skip);
            Platform::UI::Button* confirm = Request(building, "ConfirmButton", LocalisationExtension::LocaliseGame("OpenButton"), {480, 70},
                                                    {255, -50}, k_green, target, &V::OnConfirmPressed);
            view->m_confirmButton = &confirm->GetGameObject();
            confirm->GetGameObject().SetActive(false);
            // Stands where the Idle panel has its own visit button, so the button keeps its place
            // when the card changes between these states.
            Request(building, "VisitButton", LocalisationExtension::LocaliseGame("VisitButton"), {230, 56}, {380, -125}, k_blue, target, &V::OnVisitPressed);

            GameObject* idle = Panel(root, "Idle");
            // Uses the same spot as the condition's text in the Locked panel; each belongs to its
            // own state.
            view->m_rate = ScreenParts::Text(idle, "Rate", "", {480, 40}, {255, 25}, 28);
            view->m_rate->SetColor(k_darkText);
            view->m_rate->SetRichText(true);
            Platform::UI::Button* collect = Request(idle, "CollectButton", "", {480, 70}, {-255, -50}, k_orange, target, &V::OnCollectPressed);
            auto* collectAnimator = collect->GetGameObject().AddComponent<Platform::Animator>();
            collectAnimator->SetController(Platform::AnimatorController::Load(BiomePrefabs::k_collectAnimationPath));
            view->m_collectButton = collectAnimator;
            view->m_rent = Caption(collect);
            // Play and estimate overlap fully here as well, and the view is to keep one of them
            // off.
            Platform::UI::Button* play = Request(idle, "PlayButton", "", {480, 70}, {255, -50}, k_green, target, &V::OnPlayPressed);
            view->m_playButton = &play->GetGameObject();
            view->m_playCost = Caption(play);
            Platform::UI::Button* estimate = Request(idle, "EstimateButton", "", {480, 70}, {255, -50}, k_blue, target, &V::OnEstimatePressed);
            view->m_estimateButton = &estimate->GetGameObject();
            view->m_estimateCost = Caption(estimate);
            // Spans x 20 to 250, and the visit button goes from 265 to 495, so both stay inside
            // the right column.
            Platform::UI::Button* drill = Request(idle, "DrillButton", LocalisationExtension::LocaliseGame("DrillButton"), {230, 56}, {135, -125},
                                                  k_grey, target, &V::OnDrillPressed);
            view->m_drillButton = &drill->GetGameObject();
            Platform::UI::Button* visit = Request(idle, "VisitButton", LocalisationExtension::LocaliseGame("VisitButton"), {230, 56}, {380, -125},
                                                  k_blue, target, &V::OnVisitPressed);
            // Set to this layout's button of 230 by 56: at 105, 25 the mark sticks out by 4 at the
            // side and 11 at the top. A change of the button's size needs a new place here.
            view->m_drillAlert = &ScreenParts::Panel(&drill->GetGameObject(), "DrillAlert", {28, 28}, {105, 25}, {0.9f, 0.2f, 0.2f, 1})->GetGameObject();
            view->m_idleVisitButton = &visit->GetGameObject();
            view->m_babyAlert = &ScreenParts::Panel(&visit->GetGameObject(), "BabyAlert", {28, 28}, {105, 25}, {0.9f, 0.2f, 0.2f, 1})->GetGameObject();
            view->m_drillAlert->SetActive(false);
            view->m_babyAlert->SetActive(false);
        }

        void BuildPortrait(GameObject& root)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({72, 72});
            root.AddComponent<Platform::UI::Image>()->SetColor({1, 1, 1, 0.6f});
            // Has no listener yet; whoever puts the portrait on a card has to add one.
            root.AddComponent<Platform::UI::Button>();
            // Nothing here keeps a pointer to the picture or the mark. They can be reached only by
            // name, so the names come from CategoryItemView's constants.
            Platform::UI::Image* picture = ScreenParts::Panel(&root, CategoryItemView::k_portraitPicture, {64, 64}, {}, {1, 1, 1, 1});
            picture->SetPreserveAspect(true);
            // Leaves the touch to the button on the root, which the picture covers almost
            // entirely.
            picture->SetRaycastTarget(false);
            Platform::UI::Label* mark = ScreenParts::Text(&root, CategoryItemView::k_questionMark, "?", {64, 64}, {}, 44);
            mark->SetColor(k_darkText);
            // Hidden at first, so a portrait shows its picture unless the mark is asked for.
            mark->GetGameObject().SetActive(false);
        }

        void BuildTab(GameObject& root, const std::string& vehicle, int level)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({170, 110});
            auto* background = root.AddComponent<Platform::UI::Image>();
            background->SetColor({0.35f, 0.45f, 0.4f, 1});
            auto* toggle = root.AddComponent<Platform::UI::Toggle>();
            // A strip along the tab's lower edge, from y -55 to -43. As the toggle's graphic it
            // shows only while the tab is on.
            Platform::UI::Image* on = ScreenParts::Panel(&root, "On", {170, 12}, {0, -49}, {1, 0.85f, 0.3f, 1});
            on->SetRaycastTarget(false);
            toggle->SetGraphic(on);
            // The key is made from the vehicle's id, so each id in the table above needs a
            // matching text such as "VehicleSea".
            std::string caption = LocalisationExtension::LocaliseGame("Vehicle" + vehicle);
            // Adds one star per level: level 2 ends in two stars, level 0 has none.
            for (int star = 0; star < level; ++star) caption += "*";
            ScreenParts::Text(&root, "Label", caption, {160, 90}, {0, 6}, 28);
        }
    }

    void BiomePrefabs::RegisterTemplates()
    {
        // Only the builder is stored here; the objects are made when the template is used. These
        // calls must come before the first card, portrait or tab is requested.
        Platform::Resources::RegisterTemplate(CategoryItemView::k_templatePath, [](GameObject& root) { BuildCard(root); });
        Platform::Resources::RegisterTemplate(k_wideCardTemplatePath, [](GameObject& root) { BuildWideCard(root); });
        Platform::Resources::RegisterTemplate(CategoryItemView::k_findImageTemplatePath, [](GameObject& root) { BuildPortrait(root); });
        // One template per vehicle and level, because the stars are written into the caption when
        // the tab is built. The table gives 4 + 3 + 3 + 2 + 3 + 1 = 16 of them.
        for (const auto& [vehicle, levels] : k_vehicleLevels)
            for (int level = 0; level < levels; ++level)
            {
                // The builder runs after this loop has ended, so it captures its own string and
                // level by value.
                std::string id = vehicle;
                Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(BiomeView::k_tabTemplatePath, vehicle, level),
                                                      [id, level](GameObject& root) { BuildTab(root, id, level); });
            }
    }

    void BiomePrefabs::BuildScene()
    {
        GameObject* layer = ScreenParts::Layer("BiomeCanvas", 18, true);
        // A page of its own: nothing of the scene under it shows through.
        layer->AddComponent<Platform::UI::CoversScreen>();
        // Fully opaque and stretched over the canvas; made first, so that all the rest lies on top
        // of it.
        Platform::UI::Image* shade = ScreenParts::Panel(layer, "Shade", {}, {}, {0.12f, 0.2f, 0.16f, 1});
        shade->GetRectTransform()->Stretch();
        ScreenParts::Text(layer, "Title", LocalisationExtension::LocaliseGame("BiomeTitle"), {900, 100}, {0, 860}, 56);

        GameObject* tabs = &ScreenParts::Rect(layer, "Tabs", {1040, 120}, {0, 730})->GetGameObject();
        auto* tabRow = tabs->AddComponent<Platform::UI::HorizontalLayoutGroup>();
        // The tabs keep the size BuildTab gives them. Six of them at 170 with gaps of 10 take
        // 1070, a little more than the row's 1040.
        tabRow->SetSpacing(10);
        tabRow->SetChildForceExpand(false, false);
        tabRow->SetChildControlSize(false, false);
        tabRow->SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        // Sits on the row itself and goes to the view, so that tabs added later can join one group
        // and switch each other off.
        auto* group = tabs->AddComponent<Platform::UI::ToggleGroup>();

        // The ratio is the tall card's width over its height, about 0.72, and has to follow the
        // size in BuildCard. The float suffixes matter: a division of whole numbers would give 0.
        const ScreenParts::ScrollGrid cards = ScreenParts::Grid(layer, k_viewport, k_grid, {1000, 1360}, {0, -40}, 2, 4, 460.0f / 640.0f, 20);
        // The snap works on the same scroll view and grid that the view fills, so it needs both
        // pointers before the list is asked to scroll to a card.
        auto* snap = cards.m_viewport->GetGameObject().AddComponent<ScrollSnap>();
        snap->m_scrollRect = cards.m_scroll;
        snap->m_verticalSnap = true;
        // A grid of cards glides where the player leaves it; the list snaps only on request.
        snap->m_autoSnap = false;
        snap->m_layoutGroup = cards.m_grid;

        // The view lives on an object of its own beside the canvas, with the animator that runs
        // the scene's states. It reaches the canvas only through the fields set below.
        auto* viewObject = GameObject::Create("Biome");
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<BiomeView>();
        view->SetFSMAnimator(animator);
        view->m_categoryContent = cards.m_grid;
        view->m_tabsHolder = tabs;
        view->m_toggleGroup = group;
        view->m_scrollSnap = snap;
        Platform::Handle<BiomeView> target(view);
        // Makes a grid item as large as a tall card. The outer lambda borrows its surroundings by
        // reference, as it is used only within this method, while the click listener outlives it
        // and copies what it needs.
        auto item = [&](const char* name, const std::string& caption, Color colour, void (BiomeView::*press)()) {
            Platform::UI::Button* button = ScreenParts::Button(&cards.m_content->GetGameObject(), name, caption, {460, 640}, {}, colour, 40);
            button->OnClick.Add([target, press] {
                if (BiomeView* v = target.Get()) (v->*press)();
            });
            // All three start hidden; BiomeController decides when each one shows.
            button->GetGameObject().SetActive(false);
            return &button->GetGameObject();
        };
        view->m_entranceItem = item(k_entrance, LocalisationExtension::LocaliseGame("BiomeEntrance"), {0.45f, 0.65f, 0.4f, 1}, &BiomeView::OnEntrancePressed);
        view->m_mythicalItem = item(k_mythical, LocalisationExtension::LocaliseGame("BiomeMythical"), k_purple, &BiomeView::OnMythicalPressed);
        view->m_teaserItem = item(k_teaser, LocalisationExtension::LocaliseGame("BiomeTeaser"), k_grey, &BiomeView::OnTeaserPressed);
        // Handed to the view instead of getting a listener here, because leaving the scene goes
        // through the view's own back request.
        Platform::UI::Button* back = ScreenParts::Button(layer, k_back, LocalisationExtension::LocaliseGame("BackButton"), {220, 100}, {-400, -860}, k_grey);
        view->SetBackButton(back);

        // Comes last, when every field of the view is filled, so the director never receives a
        // half-built view.
        auto* director = GameObject::Create("BiomeDirector")->AddComponent<BiomeLocalDirector>();
        director->SetView(view);
    }
}
