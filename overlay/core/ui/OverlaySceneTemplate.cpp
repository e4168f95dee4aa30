/*
 * Builds the overlay's object tree in code and wires it to its director. Build makes the root with
 * its layer, animator and director first, then the panel and, inside it, the dim bands, header,
 * page area and tab bar, since each step hangs its objects under those made before. The views,
 * loading cover, bar and animator are handed to the director as they are made, because it needs
 * them before it starts. Presses then go from the close button to the director and from a tab to
 * the navigation bar, while the exit clip sets off the fade.
 */
#include "overlay/core/ui/OverlaySceneTemplate.h"

#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/ui/LocalisedTextUI.h"
#include "overlay/core/ui/NavigationBar.h"
#include "overlay/core/ui/NavigationButton.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/PageView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

#include <string>

namespace DazudodarUvevoro
{
    namespace
    {
        using Platform::Color;
        using Platform::GameObject;
        using Platform::Vector2;
        using Platform::UI::RectTransform;

        // Color takes channels from 0 to 1, Color32 from 0 to 255. The last value is the opacity:
        // at 0.5 the dim lets half of the scene below through.
        constexpr Color k_dimColour{0, 0, 0, 0.5f};
        constexpr Color k_panelColour{0.99f, 0.97f, 0.9f, 1};
        constexpr Color k_headerColour{0.16f, 0.33f, 0.2f, 1};
        constexpr Color k_closeColour{0.8f, 0.36f, 0.27f, 1};
        // The panel's own colour at 0.96 opacity, so that only 4 percent of a page under the cover
        // shows through.
        constexpr Color k_coverColour{0.99f, 0.97f, 0.9f, 0.96f};
        constexpr Color k_barColour{0.9f, 0.86f, 0.74f, 1};
        constexpr Color k_tabColour{0.96f, 0.93f, 0.84f, 1};
        constexpr Color k_selectedColour{1, 1, 1, 1};
        constexpr Color k_underlineColour{0.27f, 0.63f, 0.31f, 1};
        constexpr Platform::Color32 k_titleColour{255, 255, 255, 255};
        constexpr Platform::Color32 k_captionColour{38, 77, 51, 255};
        constexpr float k_headerHeight = 150;
        constexpr float k_barHeight = 170;
        // How far the panel sinks while the overlay fades out.
        constexpr float k_exitDrop = 160;
        // Farther than a screen, in the layer's units.
        constexpr float k_dimReach = 2400;

        // Each row of k_tabs gives both a page view and a tab, in the order of the rows, so Build
        // needs no further code for a new row. The key is the text key of the tab's caption.
        struct Tab
        {
            PageType page;
            const char* key;
        };
        constexpr Tab k_tabs[] = {
            {PageType::Profile, OverlaySceneTemplate::k_keyTabProfile},
            {PageType::Games, OverlaySceneTemplate::k_keyTabGames},
            {PageType::Friends, OverlaySceneTemplate::k_keyTabFriends},
            {PageType::Achievements, OverlaySceneTemplate::k_keyTabAchievements},
            {PageType::Leaderboard, OverlaySceneTemplate::k_keyTabLeaderboard},
        };
        // The detail pages have views but no tabs: pages open them.
        constexpr PageType k_detailPages[] = {PageType::GameDetail, PageType::AchievementDetail, PageType::FriendProfile};

        // Sets no anchors, pivot or size, so the caller has to place the element itself.
        RectTransform* Element(GameObject& parent, const std::string& name)
        {
            return parent.CreateChild(name)->AddComponent<RectTransform>();
        }

        // Fills its parent until the caller changes it. With the anchors on the parent's edges, a
        // later SetSizeDelta is a difference from the parent's size: -80 makes the element 80
        // units narrower than the parent.
        RectTransform* Stretched(GameObject& parent, const std::string& name)
        {
            RectTransform* rect = Element(parent, name);
            rect->Stretch();
            return rect;
        }

        // The image takes presses unless the caller switches its raycast target off. The dim bands
        // rely on that; the tab's highlight switches it off.
        Platform::UI::Image* Fill(RectTransform* rect, Color colour)
        {
            auto* image = rect->GetGameObject().AddComponent<Platform::UI::Image>();
            image->SetColor(colour);
            return image;
        }

        Platform::UI::Label* Caption(GameObject& parent, const std::string& name, float size, Platform::Color32 colour, const std::string& key)
        {
            RectTransform* rect = Stretched(parent, name);
            auto* label = rect->GetGameObject().AddComponent<Platform::UI::Label>();
            label->SetFontSize(size);
            label->SetAutoSizing(true);
            // A long translation shrinks instead of running over: at size 40 the text may go down
            // to 24 (40 * 0.6), but it does not grow past 40.
            label->SetFontSizeLimits(size * 0.6f, size);
            label->SetColor(colour);
            // The label covers its whole parent, so it is kept out of the hit test and a press
            // lands on the image behind the text.
            label->SetRaycastTarget(false);
            // The key shows until the texts are there.
            label->SetText(key);
            auto* text = rect->GetGameObject().AddComponent<LocalisedTextUI>();
            text->PresetCategory(LocalisedTextIdentifiers::k_categoryGame);
            text->PresetTextKey(key);
            text->SetTextComponent(label);
            return label;
        }

        // Fades the overlay and lets its panel sink over the exit clip.
        class OverlayExitBehaviour : public Platform::StateMachineBehaviour
        {
        public:
            OverlayExitBehaviour(Platform::UILayer* layer, RectTransform* panel) : m_layer(layer), m_panel(panel) {}

            void OnStateEnter(Platform::Animator&, const Platform::AnimatorStateInfo& state, int) override
            {
                // The animator reports other states here too. Without this test entering one of
                // them would also fade the overlay.
                if (state.shortNameHash != Platform::Animator::StringToHash(OverlayLocalDirector::k_animationOut)) return;
                // Both tweens take the length of the clip, so the overlay has faded out when the
                // clip ends.
                if (Platform::UILayer* layer = m_layer.Get()) Platform::TweenShortcuts::Fade(*layer, 0, state.length);
                // The goal is reckoned from where the panel stands: Build puts it at y -90, so it
                // sinks to -250 (-90 - 160).
                if (RectTransform* panel = m_panel.Get())
                    Platform::TweenShortcuts::AnchorPosition(*panel, panel->AnchoredPosition() + Vector2{0, -k_exitDrop}, state.length)
                        .SetEase(Platform::Ease::InQuad);
            }

        private:
            // Handles rather than plain pointers, so that a state entered after the layer or the
            // panel is gone starts no tween on it.
            Platform::Handle<Platform::UILayer> m_layer;
            Platform::Handle<RectTransform> m_panel;
        };

        // The NavigationButton and the highlight know nothing of each other: both sides are given
        // the same StateComponent, and the state is their only link. No position or size is set
        // here, since the row's layout group in Build gives them.
        NavigationButton* BuildTab(GameObject& bar, const Tab& tab)
        {
            GameObject* object = bar.CreateChild(std::string(ToString(tab.page)) + "Tab");
            object->AddComponent<RectTransform>();
            object->AddComponent<Platform::UI::Image>()->SetColor(k_tabColour);
            auto* button = object->AddComponent<Platform::UI::Button>();
            auto* state = object->AddComponent<CoreFramework::StateComponent>();
            // Made before the caption, because later children are drawn over earlier ones and the
            // white highlight would otherwise hide the text.
            RectTransform* highlight = Stretched(*object, "Highlight");
            Fill(highlight, k_selectedColour)->SetRaycastTarget(false);
            // A child of the highlight, so it comes and goes with it. It is a strip 12 units high
            // along the bottom edge, as wide as the tab.
            RectTransform* underline = Element(highlight->GetGameObject(), "Underline");
            underline->SetAnchors({0, 0}, {1, 0});
            underline->SetPivot({0.5f, 0});
            underline->SetSizeDelta({0, 12});
            Fill(underline, k_underlineColour)->SetRaycastTarget(false);
            // A tab starts unselected, so its look has to start without the highlight.
            highlight->GetGameObject().SetActive(false);
            Caption(*object, "Caption", 40, k_captionColour, tab.key);
            auto* looks = object->AddComponent<CoreFramework::StateObjectActivatorComponent>();
            looks->SetStateComponent(state);
            // Ties the highlight to the selected state. Another object that should show with the
            // selection belongs in this list.
            looks->AddStateContainer({NavigationButton::k_stateSelected, true, {Platform::Handle<GameObject>(&highlight->GetGameObject())}});
            auto* navigation = object->AddComponent<NavigationButton>();
            navigation->PresetPageType(tab.page);
            navigation->SetStateComponent(state);
            navigation->SetButton(button);
            return navigation;
        }
    }

    void OverlaySceneTemplate::Build(GameObject& root)
    {
        auto* layer = root.AddComponent<Platform::UILayer>();
        layer->SetSortOrder(k_sortOrder);
        root.AddComponent<Platform::UI::CanvasScaler>();
        root.AddComponent<Platform::UI::Raycaster>();
        auto* animator = root.AddComponent<Platform::Animator>();
        // The loaded controller needs a state named k_animationOut, or the exit behaviour never
        // starts its tweens.
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        // Made before the visible parts, so that they can be handed to it and the close button can
        // refer to it.
        auto* director = root.AddComponent<OverlayLocalDirector>();

        RectTransform* panel = Stretched(root, "Panel");
        // Clear of the scene's top banner, close to the other edges.
        panel->SetSizeDelta({-80, -260});
        // With a centred pivot the smaller size leaves 130 units free above and below (260 / 2).
        // Moving down by 90 makes that 220 above and 40 below, the same 40 as at the left and
        // right (80 / 2).
        panel->SetAnchoredPosition({0, -90});
        Fill(panel, k_panelColour);
        GameObject& panelObject = panel->GetGameObject();
        // The screen around the panel is dimmed, and the dim takes the
        // presses meant for the scene below. Four bands around the panel
        // rather than one layer under it: the renderer blends every pixel of
        // a translucent rectangle, and the panel would hide most of them.
        // They reach past the screen's edges and move with the panel.
        struct Band
        {
            const char* name;
            Vector2 anchorMin, anchorMax, pivot, size;
        } bands[] = {
            {"DimTop", {0, 1}, {1, 1}, {0.5f, 0}, {2 * k_dimReach, k_dimReach}},
            {"DimBottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * k_dimReach, k_dimReach}},
            {"DimLeft", {0, 0}, {0, 1}, {1, 0.5f}, {k_dimReach, 0}},
            {"DimRight", {1, 0}, {1, 1}, {0, 0.5f}, {k_dimReach, 0}},
        };
        // Each band is anchored to one edge of the panel and has its pivot on the side that
        // touches it, so it grows outwards. The top and bottom bands are 4800 units wider than the
        // panel and take the corners; the side bands are just as high as the panel. No spot is
        // therefore dimmed twice.
        for (const Band& band : bands)
        {
            RectTransform* dim = Element(panelObject, band.name);
            dim->SetAnchors(band.anchorMin, band.anchorMax);
            dim->SetPivot(band.pivot);
            dim->SetSizeDelta(band.size);
            Fill(dim, k_dimColour);
        }

        RectTransform* header = Element(panelObject, "Header");
        header->SetAnchors({0, 1}, {1, 1});
        header->SetPivot({0.5f, 1});
        header->SetSizeDelta({0, k_headerHeight});
        Fill(header, k_headerColour);
        // Caption shows the raw key at first; here the game's name takes its place.
        Caption(header->GetGameObject(), "Title", 64, k_titleColour, "GameName")->SetText("Murro");
        RectTransform* close = Element(header->GetGameObject(), k_closeButton);
        // Anchored to the middle of the header's right edge. At 110 units in a header of 150 it
        // leaves 20 above and below.
        close->SetAnchors({1, 0.5f}, {1, 0.5f});
        close->SetSizeDelta({110, 110});
        close->SetAnchoredPosition({-80, 0});
        Fill(close, k_closeColour);
        auto* closeButton = close->GetGameObject().AddComponent<Platform::UI::Button>();
        auto* cross = Stretched(close->GetGameObject(), "Label")->GetGameObject().AddComponent<Platform::UI::Label>();
        cross->SetFontSize(64);
        cross->SetColor(k_titleColour);
        cross->SetRaycastTarget(false);
        cross->SetText("X");
        // The click handler keeps a handle, so a press after the director is gone does nothing.
        Platform::Handle<OverlayLocalDirector> exit(director);
        closeButton->OnClick.Add([exit] {
            if (OverlayLocalDirector* overlay = exit.Get()) overlay->OnExitOverlay();
        });

        RectTransform* pages = Stretched(panelObject, "Pages");
        // The page area is what the header and the bar leave: 320 units (150 + 170) less than the
        // panel's height. Centred, that would leave 160 at both ends; moving up by 10 ((170 - 150)
        // / 2) gives 150 above and 170 below. Both lines follow the two constants, so a changed
        // height needs no edit here.
        pages->SetSizeDelta({0, -(k_headerHeight + k_barHeight)});
        pages->SetAnchoredPosition({0, (k_barHeight - k_headerHeight) / 2});
        DictionaryPages& views = director->DictionaryPageViews();
        auto addView = [&](PageType page) {
            RectTransform* view = Stretched(pages->GetGameObject(), std::string(ToString(page)) + "Page");
            // Shown by its controller once it has loaded.
            view->GetGameObject().SetActive(false);
            // Key and view are matched by their index in the two lists, so they have to be added
            // in pairs.
            views.m_keys.push_back(page);
            views.m_values.emplace_back(view->GetGameObject().AddComponent<PageView>());
        };
        for (const Tab& tab : k_tabs) addView(tab.page);
        for (PageType page : k_detailPages) addView(page);
        // Must come after the last addView, as the dictionary is made from the finished lists.
        views.OnAfterDeserialize();

        // Made after the views so that it is drawn over them. It lies inside the page area, so the
        // header with its close button stays free while a page loads. Unlike the views it is left
        // active.
        RectTransform* cover = Stretched(pages->GetGameObject(), k_loadingCover);
        Fill(cover, k_coverColour);
        // While a page loads it says so: the panel is never blank.
        Caption(cover->GetGameObject(), "LoadingText", 52, k_captionColour, k_keyLoading);
        director->SetLoadingObject(&cover->GetGameObject());

        RectTransform* barRect = Element(panelObject, "NavigationBar");
        barRect->SetAnchors({0, 0}, {1, 0});
        barRect->SetPivot({0.5f, 0});
        barRect->SetSizeDelta({0, k_barHeight});
        Fill(barRect, k_barColour);
        auto* row = barRect->GetGameObject().AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row->SetPadding({12, 12, 12, 12});
        row->SetSpacing(10);
        // The row sets the size of the tabs: they share its width, with gaps of 10, and are 146
        // units high (170 less 12 at the top and bottom).
        row->SetChildControlSize(true, true);
        row->SetChildForceExpand(true, true);
        auto* bar = barRect->GetGameObject().AddComponent<NavigationBar>();
        Platform::Handle<NavigationBar> barHandle(bar);
        for (const Tab& tab : k_tabs)
        {
            // GetButton works here only because BuildTab has already set the button.
            Platform::Handle<NavigationButton> button(BuildTab(barRect->GetGameObject(), tab));
            button->GetButton()->OnClick.Add([barHandle, button] {
                if (NavigationBar* target = barHandle.Get()) target->OnButtonPressed(button.Get());
            });
        }
        director->SetNavigationBar(bar);
        director->PresetStartPage(PageType::Profile);
        director->SetAnimator(animator);
        // Fading the layer takes in the whole overlay, while only the panel, with everything under
        // it, is moved.
        animator->AddBehaviour<OverlayExitBehaviour>(layer, panel);
    }

    // Makes the content from the registered template instead of calling Build, so the template has
    // to be registered under k_templatePath before the scene is built.
    void OverlaySceneTemplate::BuildScene(Platform::Scene&) { Platform::Resources::Instantiate(k_templatePath); }
}
