/*
 * Builds the enclosure's panels and buildings in code and registers the popups used there. Each
 * builder adds a view to the object it is given, attaches the animation graph, creates the parts,
 * stores them in the view's handles and connects presses to the view's methods. The view then
 * raises its events for a controller to act on. Captions that depend on the game's state are left
 * empty here for the view to fill. Button and touch callbacks reach their view through a handle,
 * so a late press on a destroyed view does nothing.
 */
#include "game/world/enclosure/EnclosurePanelPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/ProgressBar.h"
#include "framework/util/TransformFollower.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/WatchComponent.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/enclosure/AnimalItemView.h"
#include "game/world/enclosure/BabyItemView.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "game/world/enclosure/IncubatorView.h"
#include "game/world/enclosure/KeepOnScreen.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using Platform::Color;
    using Platform::Vector2;

    namespace
    {
        std::string Caption(const char* key) { return LocalisationExtension::LocaliseGame(key); }

        // Puts an animator with the given graph on the object and hands it to the view. The
        // StateEventsBehaviour is added before the view gets the animator, so the view never holds
        // one without it.
        void Animate(Platform::GameObject& object, DazudodarUvevoro::FSMView& view, const char* graph)
        {
            auto* animator = object.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(graph));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            view.SetFSMAnimator(animator);
        }

        // Binds a view's method to a button as a plain callback. The view is captured as a handle
        // rather than a pointer, since the button may be pressed after the view has been
        // destroyed.
        template <class View>
        std::function<void()> Press(View* view, void (View::*handler)())
        {
            Platform::Handle<View> target(view);
            return [target, handler] {
                if (View* live = target.Get()) (live->*handler)();
            };
        }

        // A panel's button at the panels' size.
        Platform::UI::Button* Small(Platform::UI::Button* button)
        {
            PanelPrefabs::Resize(*button, PanelPrefabs::k_panelButtonSize, PanelPrefabs::k_panelFontSize);
            return button;
        }

        // The panels' two rows of buttons, three to a row, inside the panel's bottom edge.
        float LowerRow(Vector2 panelSize) { return -panelSize.y / 2 + 24 + PanelPrefabs::k_panelButtonSize.y / 2; }
        // One button height and a gap of 16 above the lower row. In a panel 560 high the lower row
        // is centred at -280 + 24 = -256 plus half a button height, and the upper one at -240 plus
        // one and a half.
        float UpperRow(Vector2 panelSize) { return LowerRow(panelSize) + PanelPrefabs::k_panelButtonSize.y + 16; }

        // A panel's close button in its top right corner.
        void CloseButton(Platform::GameObject& panel, DazudodarUvevoro::SceneFSMView& view, Vector2 panelSize)
        {
            // The centre lies 60 in from the top and right edges, at (440, 220) in a panel of 1000
            // by 560. No handler is passed: the view receives the button itself through
            // SetBackButton below.
            Platform::UI::Button* close = PanelPrefabs::Button(panel, "CloseButton", {panelSize.x / 2 - 60, panelSize.y / 2 - 60}, "X",
                                                               PanelPrefabs::k_backColour, &view, nullptr);
            // A 90 unit square reaches 45 from its centre, which leaves 15 to the panel's edges.
            if (auto* rect = close->GetGameObject().GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta({90, 90});
            view.SetBackButton(close);
        }

        // The building's tap target and a bouncing arrow over it, hidden.
        Platform::GameObject* TapTarget(Platform::GameObject& object, Vector2 size, TouchComponent** touch)
        {
            // The box is raised by half its height so that it stands on the object's origin
            // instead of being centred on it: the hut's 1.4 high box covers 0 to 1.4.
            auto* collider = object.AddComponent<Platform::BoxCollider2D>();
            collider->SetSize(size);
            collider->SetOffset({0, size.y / 2});
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            *touch = object.AddComponent<TouchComponent>();
            (*touch)->SetTouchPriority(2);
            Platform::GameObject* arrow = object.CreateChild("TutorialArrow");
            // Placed 0.4 above the top of the tap box: at 1.8 for the hut and 1.6 for the
            // incubator.
            arrow->GetTransform().SetLocalPosition({0, size.y + 0.4f, 0});
            WorldArt::Shape(arrow, "Arrow", {0, 0}, {0.4f, 0.5f}, Color(0.95f, 0.3f, 0.25f), 20);
            // Starts hidden; the caller stores the arrow in its view, which shows it when the
            // tutorial asks.
            arrow->SetActive(false);
            return arrow;
        }

        void RegisterKeeperOffer()
        {
            // Only the recipe is registered here; the popup's parts are built when the template is
            // run on a root object. The name has to be the popup path followed by the identifier.
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_hireKeeper,
                                                  [](Platform::GameObject& root) {
                                                      CoreFramework::PopupView::Frame frame;
                                                      // Fills the frame with the popup's panel and body,
                                                      // which the lines below rely on.
                                                      PopupParts::Question<CoreFramework::PopupYesNoView>(root, {900, 1000}, frame);
                                                      PopupParts::Show(PopupParts::Picture(*frame.panel, "Keeper", {0, 190}, {280, 280}),
                                                                       GameUtils::GetSpeakerSprite("Keeper"));
                                                      // The body between the keeper and the video's offer, clear of both.
                                                      frame.body->GetRectTransform()->SetAnchoredPosition({0, -50});
                                                      // With its centre at -50 and a height of 160, the
                                                      // body covers -130 to 30. The keeper's picture
                                                      // covers 50 to 330 and the watch button -265 to
                                                      // -155, so 20 units stay free above and 25 below.
                                                      frame.body->GetRectTransform()->SetSizeDelta({800, 160});
                                                      // The video hires a keeper for a while instead of paying.
                                                      Platform::UI::Label* caption = nullptr;
                                                      // The 1000 is the popup's height from the Question
                                                      // call, so the two must change together. The
                                                      // button's centre comes out at -500 + 290 = -210.
                                                      Platform::UI::Button* watch = CoreFramework::PopupView::BuildButton(
                                                          *frame.panel, EnclosurePanelPrefabs::k_watchButton, {0, -1000.0f / 2 + 290}, PanelPrefabs::k_neutralColour,
                                                          &caption);
                                                      // Wide enough for its caption on one line, above the answers' row.
                                                      PanelPrefabs::Resize(*watch, {720, 110}, 44);
                                                      caption->SetText(Caption("BuyZookeeperWatch"));
                                                      // The press is left to the WatchComponent, which is
                                                      // given the button; no handler is attached here.
                                                      watch->GetGameObject().AddComponent<WatchComponent>()->SetButton(watch);
                                                  });
        }
    }

    void EnclosurePanelPrefabs::RegisterTemplates()
    {
        using CoreFramework::PopupIdentifiers;
        // The four animal questions share one layout and differ only in the identifier they are
        // registered under.
        PopupAnimalQuestion::RegisterTemplate(PopupIdentifiers::k_animalUpgrade);
        PopupAnimalQuestion::RegisterTemplate(PopupIdentifiers::k_incubateRequest);
        PopupAnimalQuestion::RegisterTemplate(PopupIdentifiers::k_animalRelease);
        PopupAnimalQuestion::RegisterTemplate(PopupIdentifiers::k_animalReleaseDino);
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestionProminent);
        IncubatorPopupView::RegisterTemplate();
        RegisterKeeperOffer();
    }

    // The view and its animator sit on the holder while the visible box is a child of it, so
    // hiding the box does not switch off the view.
    AnimalItemView* EnclosurePanelPrefabs::BuildAnimalPanel(Platform::GameObject& holder)
    {
        const Vector2 size{1000, 560};
        Platform::GameObject* panel = PanelPrefabs::Box(holder, "AnimalPanel", {0, -620}, size, PanelPrefabs::k_panelColour);
        auto* view = holder.AddComponent<AnimalItemView>();
        Animate(holder, *view, AnimalItemView::k_animationPath);
        view->m_holder = panel;
        // The name runs from -470 to 230, which keeps it clear of the close button that begins at
        // 395.
        view->m_name = PopupParts::Text(*panel, "Name", {-120, 210}, {700, 70}, 48);
        view->m_rate = PopupParts::Text(*panel, "Rate", {-120, 145}, {700, 50}, 32);
        view->m_tokensAmount = PopupParts::Text(*panel, "Tokens", {250, 40}, {400, 120}, 32);
        view->m_print = PopupParts::Picture(*panel, "Print", {-380, 40}, {140, 140});
        view->m_mythical = PanelPrefabs::Box(*panel, "Mythical", {-440, 210}, {60, 60}, Color(0.6f, 0.35f, 0.8f));
        view->m_featured = PanelPrefabs::Box(*panel, "Featured", {-370, 210}, {60, 60}, Color(0.95f, 0.8f, 0.2f));
        Platform::Handle<AnimalItemView> self(view);
        // The featured mark is a plain box, so it is given a button of its own to make it
        // pressable.
        view->m_featured.Get()->AddComponent<Platform::UI::Button>()->OnClick.Add([self] {
            if (AnimalItemView* live = self.Get()) live->OnFeaturedPressed();
        });
        // Buttons stand in three columns at -330, 0 and 330. The lower row holds breed, upgrade
        // and return; the upper one wake and info, with the middle left free.
        const float row = LowerRow(size), upper = UpperRow(size);
        Platform::UI::Button* breed = Small(PanelPrefabs::Button(*panel, "BreedButton", {-330, row}, Caption("BreedButton"), PanelPrefabs::k_positiveColour,
                                                                 view, Press(view, &AnimalItemView::OnBreedPressed)));
        view->m_breedButton = &breed->GetGameObject();
        // The cover is laid over the finished button and stored apart from it, so the view can
        // switch either without the other.
        view->m_breedCover = PanelPrefabs::Cover(breed->GetGameObject());
        Platform::UI::Button* upgrade = Small(PanelPrefabs::Button(*panel, "UpgradeButton", {0, row}, Caption("UpgradeButton"), PanelPrefabs::k_premiumColour,
                                                                   view, Press(view, &AnimalItemView::OnUpgradePressed)));
        view->m_upgradeButton = &upgrade->GetGameObject();
        view->m_upgradeCover = PanelPrefabs::Cover(upgrade->GetGameObject());
        Platform::UI::Button* release = Small(PanelPrefabs::Button(*panel, "ReturnButton", {330, row}, Caption("ReturnButton"), PanelPrefabs::k_neutralColour,
                                                                   view, Press(view, &AnimalItemView::OnReturnPressed)));
        view->m_returnButton = &release->GetGameObject();
        // The wake button is built without a caption, and its label is kept as m_wakeUpText for
        // the view to write to.
        Platform::UI::Label* wakeCaption = nullptr;
        Platform::UI::Button* wake = Small(PanelPrefabs::Button(*panel, "WakeButton", {-330, upper}, "", PanelPrefabs::k_premiumColour, view,
                                                                Press(view, &AnimalItemView::OnWakePressed), &wakeCaption));
        view->m_wakeButton = &wake->GetGameObject();
        view->m_wakeUpText = wakeCaption;
        Small(PanelPrefabs::Button(*panel, "InfoButton", {330, upper}, Caption("InfoButton"), PanelPrefabs::k_neutralColour, view,
                                   Press(view, &AnimalItemView::OnInfoPressed)));
        CloseButton(*panel, *view, size);
        return view;
    }

    // Built like the animal panel, with the same size, place and rows, but with a feeding bar and
    // buttons for a baby.
    BabyItemView* EnclosurePanelPrefabs::BuildBabyPanel(Platform::GameObject& holder)
    {
        const Vector2 size{1000, 560};
        Platform::GameObject* panel = PanelPrefabs::Box(holder, "BabyPanel", {0, -620}, size, PanelPrefabs::k_panelColour);
        auto* view = holder.AddComponent<BabyItemView>();
        Animate(holder, *view, BabyItemView::k_animationPath);
        view->m_holder = panel;
        view->m_name = PopupParts::Text(*panel, "Name", {0, 210}, {800, 70}, 48);
        view->m_feedProgress = PanelPrefabs::Bar(*panel, "FeedProgress", {0, 120}, {600, 50}, Color(0.4f, 0.75f, 0.35f));
        const float row = LowerRow(size), upper = UpperRow(size);
        // The feed buttons start with empty captions; their labels are kept as the cost texts, so
        // the caption of each is its price.
        Platform::UI::Label* feedCaption = nullptr;
        Platform::UI::Button* feed = Small(PanelPrefabs::Button(*panel, "FeedButton", {-330, row}, "", PanelPrefabs::k_positiveColour, view,
                                                                Press(view, &BabyItemView::OnFeedPressed), &feedCaption));
        view->m_feedButton = &feed->GetGameObject();
        view->m_feedCost = feedCaption;
        Platform::UI::Label* feedAllCaption = nullptr;
        Platform::UI::Button* feedAll = Small(PanelPrefabs::Button(*panel, "FeedAllButton", {0, row}, "", PanelPrefabs::k_positiveColour, view,
                                                                   Press(view, &BabyItemView::OnFeedAllPressed), &feedAllCaption));
        // The holder is the button's own object, so hiding it takes the cost label along.
        view->m_feedAllHolder = &feedAll->GetGameObject();
        view->m_feedAllCost = feedAllCaption;
        Platform::UI::Label* wakeCaption = nullptr;
        Platform::UI::Button* wake = Small(PanelPrefabs::Button(*panel, "WakeButton", {-330, upper}, "", PanelPrefabs::k_premiumColour, view,
                                                                Press(view, &BabyItemView::OnWakePressed), &wakeCaption));
        view->m_wakeButton = &wake->GetGameObject();
        // The wake button's caption doubles as the feeding timer.
        view->m_feedTimer = wakeCaption;
        // Release has the middle of the upper row, above the feed-all button, so it covers none of
        // the other buttons when shown.
        Platform::UI::Button* releaseButton = Small(PanelPrefabs::Button(*panel, "ReleaseButton", {0, upper}, Caption("ReleaseButton"),
                                                                         PanelPrefabs::k_positiveColour, view, Press(view, &BabyItemView::OnReleasePressed)));
        view->m_releaseButton = &releaseButton->GetGameObject();
        Platform::UI::Button* transfer = Small(PanelPrefabs::Button(*panel, "TransferButton", {330, row}, Caption("TransferButton"),
                                                                    PanelPrefabs::k_neutralColour, view, Press(view, &BabyItemView::OnTransferPressed)));
        view->m_transferButton = &transfer->GetGameObject();
        view->m_transferCover = PanelPrefabs::Cover(transfer->GetGameObject());
        Small(PanelPrefabs::Button(*panel, "InfoButton", {330, upper}, Caption("InfoButton"), PanelPrefabs::k_neutralColour, view,
                                   Press(view, &BabyItemView::OnInfoPressed)));
        CloseButton(*panel, *view, size);
        // Switched off last, once the parts are in place, so the panel starts out of sight. The
        // view is on the holder and stays active.
        panel->SetActive(false);
        return view;
    }

    // The holder is moved after the hut while the panel inside it is scaled and kept on screen.
    // These are separate objects so that the movements do not overwrite each other.
    BreedingItemView* EnclosurePanelPrefabs::BuildBreedingPanel(Platform::GameObject& holder)
    {
        Platform::GameObject* panel = PanelPrefabs::Box(holder, "BreedingPanel", {0, 0}, {420, 300}, PanelPrefabs::k_panelColour);
        auto* view = holder.AddComponent<BreedingItemView>();
        Animate(holder, *view, BreedingItemView::k_animationPath);
        view->m_panel = panel;
        auto* follower = holder.AddComponent<CoreFramework::TransformFollower>();
        // The follower is told to move the holder's rectangle when it has one, as a holder on a UI
        // canvas does.
        if (auto* rect = holder.GetComponent<Platform::UI::RectTransform>()) follower->SetRectTransform(rect);
        view->m_transformFollower = follower;
        // After the follower, so that the panel over a hut near the screen's edge is moved back on screen.
        // Below the back and information buttons too (their row ends 545 of 1920 from the top).
        auto* keep = holder.AddComponent<KeepOnScreen>();
        // The panel, not the holder, is what must stay visible, so its rectangle is the one
        // measured.
        keep->SetTarget(panel->GetComponent<Platform::UI::RectTransform>());
        // The inset is a share of the screen's height: 560 of 1920, about 0.29, which is the
        // buttons' 545 and 15 to spare.
        keep->SetTopInset(560.0f / 1920.0f);
        view->m_breedingBar = PanelPrefabs::Bar(*panel, "BreedingBar", {0, 70}, {360, 50}, Color(0.9f, 0.45f, 0.6f));
        Platform::UI::Label* skipCaption = nullptr;
        // Skip and deliver are built at the same spot, as only one of them shows at a time.
        Platform::UI::Button* skip = PanelPrefabs::Button(*panel, "SkipButton", {0, -60}, "", PanelPrefabs::k_premiumColour, view,
                                                          Press(view, &BreedingItemView::OnSkipPressed), &skipCaption);
        view->m_skipCost = skipCaption;
        view->m_skipButton = &skip->GetGameObject();
        Platform::UI::Button* deliver = PanelPrefabs::Button(*panel, "DeliverButton", {0, -60}, Caption("DeliverButton"), PanelPrefabs::k_positiveColour,
                                                             view, Press(view, &BreedingItemView::OnDeliverPressed));
        view->m_deliverButton = &deliver->GetGameObject();
        // Sets the starting state: skip visible and deliver hidden. It has to follow the storing
        // of both buttons, since the view finds them through its handles.
        view->ShowDeliver(false);
        // Unlike the large panels' close button, this one calls the view directly and raises
        // OnCloseRequested. A 70 unit square at (170, 110) ends 5 short of the edges of the 420 by
        // 300 panel.
        Platform::UI::Button* close = PanelPrefabs::Button(*panel, "CloseButton", {170, 110}, "X", PanelPrefabs::k_backColour, view,
                                                           Press(view, &BreedingItemView::OnClosePressed));
        if (auto* rect = close->GetGameObject().GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta({70, 70});
        return view;
    }

    BreedingHutView* EnclosurePanelPrefabs::BuildBreedingHut(Platform::GameObject& hutObject)
    {
        auto* view = hutObject.AddComponent<BreedingHutView>();
        Animate(hutObject, *view, BreedingHutView::k_animationPath);
        // TapTarget returns the arrow and hands the touch component back through this pointer, so
        // it is set only after the call.
        TouchComponent* touch = nullptr;
        view->m_tutorialArrow = TapTarget(hutObject, {1.6f, 1.4f}, &touch);
        view->m_touchComponent = touch;
        Platform::Handle<BreedingHutView> self(view);
        // The tap event belongs to the touch component on the same object; the handle covers a tap
        // delivered after the view is gone.
        touch->m_tapEvent.Add([self](Vector2 position) {
            if (BreedingHutView* live = self.Get()) live->OnTouchRequested(position);
        });
        return view;
    }

    // Made the same way as the hut, with a smaller square tap box of 1.2 by 1.2.
    IncubatorView* EnclosurePanelPrefabs::BuildIncubator(Platform::GameObject& incubatorObject)
    {
        auto* view = incubatorObject.AddComponent<IncubatorView>();
        Animate(incubatorObject, *view, IncubatorView::k_animationPath);
        TouchComponent* touch = nullptr;
        view->m_tutorialArrow = TapTarget(incubatorObject, {1.2f, 1.2f}, &touch);
        view->m_touchComponent = touch;
        Platform::Handle<IncubatorView> self(view);
        // The tap's position is dropped, as the incubator's view reacts to the tap alone.
        touch->m_tapEvent.Add([self](Vector2) {
            if (IncubatorView* live = self.Get()) live->OnTouchRequested();
        });
        return view;
    }
}
