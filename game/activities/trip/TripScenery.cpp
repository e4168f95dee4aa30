/*
 * Builds the tag, protect and track scenes in code and registers each under its scene identifier.
 * Every builder follows the same path: set up the layers, create the camera, canvas and controls,
 * gather the pieces the view needs in a parts struct, create the view and give it its animator and
 * parts, bind the buttons to its methods, and last create the director that receives the view and
 * camera. The two rescues share BuildFrame and BindFrame; the track scene lays out its own canvas.
 * Labels created with empty text are left for later code to fill.
 */
#include "game/activities/trip/TripScenery.h"

#include "framework/core/StateEventsBehaviour.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/MurroView.h"
#include "game/activities/trip/ProtectLocalDirector.h"
#include "game/activities/trip/ProtectView.h"
#include "game/activities/trip/RescueController.h"
#include "game/activities/trip/TagController.h"
#include "game/activities/trip/TagLocalDirector.h"
#include "game/activities/trip/TagView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <memory>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;
        using Parts = SceneryParts;
        using DazudodarUvevoro::LocalisationExtension;

        // Channels of these colours run from 0 to 1, while k_onGround is a Color32 and counts from
        // 0 to 255.
        constexpr Color k_button{0.27f, 0.63f, 0.31f};
        constexpr Color k_boost{0.8f, 0.45f, 0.1f};
        // Texts that stand on the ground rather than on a panel.
        constexpr Platform::Color32 k_onGround{40, 40, 40, 255};
        constexpr Color k_info{0.2f, 0.45f, 0.7f};
        constexpr Color k_panel{0.1f, 0.2f, 0.15f, 0.85f};

        // Connects a button to a view's method. The click holds a handle, so a press after the
        // view is destroyed does nothing. Callers name the View type explicitly, because it cannot
        // be deduced from a lambda passed as a std::function.
        template <class View>
        void Bind(Platform::UI::Button* button, View* view, std::function<void(View&)> press)
        {
            Platform::Handle<View> target(view);
            button->OnClick.Add([target, press] {
                if (View* live = target.Get()) press(*live);
            });
        }

        // An empty object stretched over its parent, used to group children so that they can be
        // shown, hidden or layered together. Its place among its siblings follows the order of the
        // calls.
        Platform::GameObject* Holder(Platform::GameObject* parent, const std::string& name)
        {
            Platform::UI::RectTransform* rect = Parts::Rect(parent, name, {}, {});
            rect->Stretch();
            return &rect->GetGameObject();
        }

        // A label placed at a position within its parent. The label is returned because many
        // callers recolour it or keep it for the view to write to.
        Platform::UI::Label* Caption(Platform::GameObject* parent, const std::string& name, const std::string& text, Vector2 size, Vector2 at, float font)
        {
            Platform::UI::Label* label = Parts::Text(parent, name, text, size, font);
            label->GetRectTransform()->SetAnchoredPosition(at);
            return label;
        }

        // Gives a view's object the state machine it runs on. StateEventsBehaviour is added here
        // for all three views, so a view built without this function would lack it.
        Platform::Animator* ViewAnimator(Platform::GameObject* object, const char* path)
        {
            auto* animator = object->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(path));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            return animator;
        }

        // What both rescues show: holders, the lives, the species icon, the
        // restart, info and back buttons, and the booster group.
        struct RescueFrame
        {
            // Handed to the view in one piece. The fields below stay outside it because the
            // builders wire them separately: buttons in BindFrame, the camera to the director, and
            // the layer as parent for further controls.
            RescueView::Parts parts;
            Platform::GameObject* layer = nullptr;
            Platform::UI::Button* back = nullptr;
            Platform::UI::Button* restart = nullptr;
            Platform::UI::Button* info = nullptr;
            CameraView* camera = nullptr;
        };

        // Creates what both rescues have in common. Canvas children are drawn in the order they
        // are created, so the order here matters: the moodlight comes first and lies under the top
        // panel, and whatever a caller adds to the layer later lies above the frame. The name is
        // used for the canvas object alone.
        RescueFrame BuildFrame(const std::string& name)
        {
            RescueFrame frame;
            frame.camera = Parts::Camera("Camera", {0, 0, -10}, TripScenery::k_cameraSize, Color(0.3f, 0.5f, 0.3f));
            // A scene object of its own, not a child of the canvas, since it holds things that
            // stand in the world.
            frame.parts.objectsHolder = Platform::GameObject::Create("ObjectsHolder");
            frame.layer = Parts::Layer(name + "Canvas", 0, true);
            frame.parts.moodlightHolder = Holder(frame.layer, "MoodlightHolder");
            TopPanelView::Build(*frame.layer, {"credits", "premium"});
            frame.parts.canvas = Holder(frame.layer, "Canvas");
            frame.parts.particlesHolder = Holder(frame.layer, "ParticlesHolder");
            // Kept to the left, while the lives stand at the right of the same band: the heart at
            // x 360 and its number at 450.
            frame.parts.findHolder = &Parts::Rect(frame.layer, "FindHolder", {140, 140}, {-440, 530})->GetGameObject();
            // Under the top panel's counters (which reach down to 610), dark
            // so that they read on the ground's sand.
            Caption(frame.layer, "LivesCaption", "\u2665", {80, 80}, {360, 545}, 56)->SetColor(k_onGround);
            frame.parts.attemptsText = Caption(frame.layer, "Lives", "", {120, 80}, {450, 545}, 56);
            frame.parts.attemptsText->SetColor(k_onGround);
            frame.back = Parts::TextButton(frame.layer, TripScenery::k_backButton, "\u2190", {130, 130}, {-450, 800}, k_button, 64);
            frame.restart = Parts::TextButton(frame.layer, TripScenery::k_restartButton, "\u21bb", {130, 130}, {-300, 800}, k_button, 64);
            frame.info = Parts::TextButton(frame.layer, TripScenery::k_infoButton, "i", {110, 110}, {460, 800}, k_info, 60);
            // Full size like the other holders, so the boosters inside it are positioned from the
            // same origin as controls placed directly on the layer.
            frame.parts.boosterHolder = Holder(frame.layer, "Boosters");
            return frame;
        }

        // Hands the shared parts to the view and wires the shared buttons. The frame has to be
        // complete by then. A TagView or ProtectView is passed as its RescueView base, so one set
        // of bindings serves both.
        void BindFrame(const RescueFrame& frame, RescueView* view)
        {
            view->SetRescueParts(frame.parts);
            view->SetBackButton(frame.back);
            Bind<RescueView>(frame.restart, view, [](RescueView& v) { v.OnRestartPressed(); });
            Bind<RescueView>(frame.info, view, [](RescueView& v) { v.OnInfoPressed(); });
        }

        // A button with two lines of text: its caption and, below it, a cost. The cost label comes
        // back through the pointer, which must not be null; it starts empty and is filled by
        // whoever holds it.
        Platform::UI::Button* Booster(Platform::GameObject* parent, const std::string& name, const std::string& caption, Vector2 at,
                                      Platform::UI::Label** cost)
        {
            Platform::UI::Button* button = Parts::TextButton(parent, name, caption, {200, 170}, at, k_boost, 34);
            // Moves the caption up to make room for the cost. This happens before "Cost" exists,
            // so the caption is the one label the search can find.
            if (auto* label = button->GetGameObject().GetComponentInChildren<Platform::UI::Label>()) label->GetRectTransform()->SetAnchoredPosition({0, 30});
            *cost = Caption(&button->GetGameObject(), "Cost", "", {190, 60}, {0, -45}, 30);
            return button;
        }

        void BuildTag()
        {
            // The tag scene uses the common layers as they are; the protect scene sets up its own
            // collisions on top of them.
            WorldArt::SetUpLayers();
            RescueFrame frame = BuildFrame("Tag");
            // The crosshair and the net are world objects like the animals, not canvas pictures,
            // so they share the camera's coordinates with what is being aimed at.
            Platform::GameObject* crosshair = Platform::GameObject::Create("Target");
            WorldArt::Shape(crosshair, "Ring", {0, 0}, {0.5f, 0.5f}, Color(1, 1, 1, 0.6f), 50, true);
            WorldArt::Shape(crosshair, "Dot", {0, 0}, {0.12f, 0.12f}, Color(0.9f, 0.2f, 0.2f, 0.9f), 51, true);
            Platform::GameObject* projectile = Platform::GameObject::Create("Projectile");
            WorldArt::Shape(projectile, "Net", {0, 0}, {0.3f, 0.3f}, Color(0.95f, 0.95f, 0.85f, 0.7f), 52, true);

            TagView::TagParts tag;
            Platform::GameObject* boosters = frame.parts.boosterHolder;
            Platform::UI::Label* slowCost = nullptr;
            Platform::UI::Label* extraCost = nullptr;
            Platform::UI::Label* premiumText = nullptr;
            Platform::UI::Button* slow = Booster(boosters, TripScenery::k_slowButton, LocalisationExtension::LocaliseGame("BoostSlowButton"), {-400, -560}, &slowCost);
            // Built without a caption: that label is to show the amount on offer, so it is fetched
            // below as extraAmount and stays apart from the cost label.
            Platform::UI::Button* extra = Booster(boosters, TripScenery::k_extraButton, "", {400, -560}, &extraCost);
            tag.extraAmount = extra->GetGameObject().GetComponentInChildren<Platform::UI::Label>();
            // Uses the booster's second line for premiumText rather than for a cost. The button
            // sits 200 above the extra one and is 170 high, which leaves a gap of 30.
            Platform::UI::Button* premium = Booster(boosters, TripScenery::k_premiumButton, LocalisationExtension::LocaliseGame("AmmoPremiumButton"), {400, -360},
                                                    &premiumText);
            Platform::UI::Button* throwing = Parts::TextButton(frame.layer, TripScenery::k_tagButton, LocalisationExtension::LocaliseGame("TagButton"), {300, 200},
                                                               {0, -620}, Color(0.8f, 0.25f, 0.2f), 48);
            // NetHolder and DartHolder have the same size and position, so showing both at once
            // would put their texts on top of each other. The view receives both holders and can
            // switch between them.
            tag.netHolder = &Parts::Rect(frame.layer, "NetHolder", {200, 80}, {0, -470})->GetGameObject();
            Platform::UI::Label* nets = Caption(tag.netHolder, "Net", LocalisationExtension::LocaliseGame("TagNets"), {200, 80}, {}, 32);
            nets->SetColor(k_onGround);
            tag.net = &nets->GetGameObject();
            tag.dartHolder = &Parts::Rect(frame.layer, "DartHolder", {200, 80}, {0, -470})->GetGameObject();
            tag.dart = &Caption(tag.dartHolder, "Dart", LocalisationExtension::LocaliseGame("TagDarts"), {200, 80}, {}, 32)->GetGameObject();
            tag.premiumText = premiumText;
            tag.extraCost = extraCost;
            tag.slowCost = slowCost;
            tag.premiumHolder = &premium->GetGameObject();
            tag.boostSlow = &slow->GetGameObject();
            tag.boostExtra = &extra->GetGameObject();
            tag.target = crosshair;
            tag.projectile = projectile;

            Platform::GameObject* viewObject = Platform::GameObject::Create("Tag");
            auto* view = viewObject->AddComponent<TagView>();
            view->SetFSMAnimator(ViewAnimator(viewObject, RescueController::k_animationPath));
            BindFrame(frame, view);
            // Passed after the last field is filled in; a part added to the struct later belongs
            // above this line.
            view->SetTagParts(tag);
            // The boosters reach the controller in Idle and, for extra nets and darts, in Lost.
            Bind<TagView>(slow, view, [](TagView& v) { v.OnSlowPressed(); });
            Bind<TagView>(extra, view, [](TagView& v) { v.OnExtraPressed(); });
            Bind<TagView>(premium, view, [](TagView& v) { v.OnPremiumPressed(); });
            Bind<TagView>(throwing, view, [](TagView& v) { v.OnTagPressed(); });

            // The director comes last, when the view already has its animator, parts and button
            // bindings.
            auto* director = Platform::GameObject::Create("TagDirector")->AddComponent<TagLocalDirector>();
            director->SetView(view);
            director->SetCameraView(frame.camera);
        }

        // A line across the lanes for predators to cross. Its trigger is on the lines' layer,
        // which SetUpProtectLayers lets meet predators alone.
        Platform::GameObject* Line(const std::string& name, float y)
        {
            Platform::GameObject* line = Platform::GameObject::Create(name);
            line->GetTransform().SetPosition({0, y, 0});
            WorldArt::Shape(line, "Mark", {0, 0}, {6, 0.06f}, Color(1, 1, 1, 0.35f), -5);
            auto* collider = line->AddComponent<Platform::BoxCollider2D>();
            // Wider and thicker than the visible mark, 7 by 0.2 against 6 by 0.06, so a crossing
            // registers slightly before the feet reach the drawn line.
            collider->SetSize({7, 0.2f});
            collider->SetTrigger(true);
            collider->SetLayer(RescueController::k_layerLines);
            return line;
        }

        void BuildProtect()
        {
            // Includes the common layer set-up, so WorldArt::SetUpLayers is not called separately
            // here. It is done before the lines with their colliders are created.
            TripScenery::SetUpProtectLayers();
            RescueFrame frame = BuildFrame("Protect");
            ProtectView::ProtectParts protect;
            protect.startingLine = Line(TripScenery::k_startingLine, TripScenery::k_startingLineY);
            protect.finishLine = Line(TripScenery::k_finishLine, TripScenery::k_finishLineY);
            // Five stripes, one unit apart. The offset keeps the names from 0 upwards: lane -2
            // becomes "Lane0" at x = -2, and lane 2 becomes "Lane4" at x = 2.
            for (int lane = -2; lane <= 2; ++lane)
                WorldArt::Shape(frame.parts.objectsHolder, "Lane" + std::to_string(lane + 2), {static_cast<float>(lane), 2.5f}, {0.04f, 12},
                                Color(1, 1, 1, 0.15f), -6);
            protect.countText = Caption(frame.layer, "Count", "", {260, 80}, {0, 545}, 52);
            protect.countText->SetColor(k_onGround);

            // The screen effect (a flash over everything) and the shaking of the controls.
            Platform::GameObject* effect = Holder(frame.layer, "Effect");
            Platform::GameObject* flash = Holder(effect, "Flash");
            auto* flashImage = flash->AddComponent<Platform::UI::Image>();
            // Starts with alpha 0, so the red stays invisible until something raises it.
            flashImage->SetColor(Color(0.9f, 0.1f, 0.1f, 0));
            // The flash covers the whole screen and would otherwise take the taps, even while it
            // is transparent.
            flashImage->SetRaycastTarget(false);
            auto* effectAnimator = effect->AddComponent<Platform::Animator>();
            effectAnimator->SetController(Platform::AnimatorController::Load(ProtectView::k_effectAnimationPath));
            protect.effectAnimator = effectAnimator;
            Platform::GameObject* shakeRoot = Holder(frame.layer, "Controls");
            // The animator sits on the outer object and the run's buttons hang on this inner one,
            // so moving the inner object shakes them together. Back, restart and info belong to
            // the frame's layer and stay still.
            Platform::GameObject* shaker = Holder(shakeRoot, "Shaker");
            auto* cameraAnimator = shakeRoot->AddComponent<Platform::Animator>();
            cameraAnimator->SetController(Platform::AnimatorController::Load(ProtectView::k_cameraAnimationPath));
            protect.cameraAnimator = cameraAnimator;

            Platform::UI::Button* start = Parts::TextButton(shaker, TripScenery::k_startButton, LocalisationExtension::LocaliseGame("ProtectStart"), {360, 180},
                                                            {0, -200}, Color(0.8f, 0.25f, 0.2f), 52);
            protect.startButton = &start->GetGameObject();
            // Fits between its neighbours in the top row: 130 wide at x 300 it ends at 365, and
            // the info button, 110 wide at 460, begins at 405.
            Platform::UI::Button* pause = Parts::TextButton(shaker, TripScenery::k_pauseButton, "II", {130, 130}, {300, 800}, k_info, 56);
            // Left and right mirror each other around the middle. At 320 wide and centred on -330
            // and 330, they leave 340 free between them.
            Platform::UI::Button* left = Parts::TextButton(shaker, TripScenery::k_leftButton, "\u25C0", {320, 220}, {-330, -720}, k_button, 72);
            Platform::UI::Button* right = Parts::TextButton(shaker, TripScenery::k_rightButton, "\u25B6", {320, 220}, {330, -720}, k_button, 72);
            // The restart with more lives, offered once a run is lost.
            Platform::UI::Button* offer = Booster(frame.parts.boosterHolder, TripScenery::k_extraButton, LocalisationExtension::LocaliseGame("ProtectExtraButton"),
                                                  {0, -450}, &protect.extraCost);

            Platform::GameObject* viewObject = Platform::GameObject::Create("Protect");
            auto* view = viewObject->AddComponent<ProtectView>();
            view->SetFSMAnimator(ViewAnimator(viewObject, RescueController::k_animationPath));
            // The shared parts go in before the protect scene's own, in the same order as in
            // BuildTag.
            BindFrame(frame, view);
            view->SetProtectParts(protect);
            Bind<ProtectView>(start, view, [](ProtectView& v) { v.OnStartPressed(); });
            Bind<ProtectView>(pause, view, [](ProtectView& v) { v.OnPausePressed(); });
            Bind<ProtectView>(left, view, [](ProtectView& v) { v.OnLeftPressed(); });
            Bind<ProtectView>(right, view, [](ProtectView& v) { v.OnRightPressed(); });
            Bind<ProtectView>(offer, view, [](ProtectView& v) { v.OnExtraPressed(); });

            auto* director = Platform::GameObject::Create("ProtectDirector")->AddComponent<ProtectLocalDirector>();
            director->SetView(view);
            director->SetCameraView(frame.camera);
        }

        // Builds the track board's scene. It repeats parts of BuildFrame's layout instead of
        // calling it, because MurroView takes a parts struct of its own and has no separate
        // holders for boosters or particles. A change to the shared look of the back, restart or
        // info button has to be made in both places.
        void BuildMurro()
        {
            WorldArt::SetUpLayers();
            CameraView* camera = Parts::Camera("Camera", {0, 0, -10}, TripScenery::k_cameraSize, Color(0.3f, 0.5f, 0.3f));
            MurroView::Parts parts;
            parts.objectsHolder = Platform::GameObject::Create("ObjectsHolder");
            Platform::GameObject* layer = Parts::Layer("MurroCanvas", 0, true);
            parts.moodlightHolder = Holder(layer, "MoodlightHolder");
            // Shows the food counter as well, which the rescues leave out.
            TopPanelView::Build(*layer, {"credits", "premium", "food"});
            // Wider than the rescues' holder, 500 against 140, so several finds can stand side by
            // side.
            parts.findHolder = &Parts::Rect(layer, "FindHolder", {500, 140}, {-250, 530})->GetGameObject();
            // Under the top panel's counters (which reach down to 610).
            Caption(layer, "LivesCaption", "\u2665", {80, 80}, {360, 545}, 56)->SetColor(k_onGround);
            parts.livesText = Caption(layer, "Lives", "", {120, 80}, {450, 545}, 56);
            parts.livesText->SetColor(k_onGround);
            parts.tryAgainText = Caption(layer, "TryAgain", "", {900, 80}, {0, 420}, 44);
            parts.scanText = Caption(layer, "Scan", "", {900, 80}, {0, 330}, 44);

            // Created after the counters and texts, so it would cover them; it is then moved to
            // just behind the moodlight among its siblings. With the moodlight at index 0 the
            // effect goes to 1 and the top panel is drawn over it.
            Platform::GameObject* scan = Holder(layer, "ScanEffect");
            // The scan's tint sweeps over the ground, under the top panel's counters.
            scan->SetSiblingIndex(parts.moodlightHolder->GetSiblingIndex() + 1);
            auto* scanImage = scan->AddComponent<Platform::UI::Image>();
            scanImage->SetColor(Color(0.3f, 1.0f, 0.6f, 0.25f));
            // It fills the screen, so it has to let taps through to the controls and the ground.
            scanImage->SetRaycastTarget(false);
            // A material made for this image alone, so that values set on it during a scan do not
            // show on other images.
            scanImage->SetMaterial(std::make_shared<Platform::Material>(Platform::Material::k_shaderFill));
            parts.scanEffect = scanImage;

            Platform::UI::RectTransform* sliderRect = Parts::Rect(layer, TripScenery::k_numberSlider, {760, 60}, {0, -480});
            // This background belongs to the slider's own object and keeps taking touches, unlike
            // the fill and the handle, which let them pass through to it.
            sliderRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color(0.15f, 0.15f, 0.15f, 0.8f));
            auto* slider = sliderRect->GetGameObject().AddComponent<Platform::UI::Slider>();
            // The slider snaps to whole numbers, although its event still delivers a float. No
            // range is set here.
            slider->SetWholeNumbers(true);
            Platform::UI::RectTransform* fill = Parts::Rect(&sliderRect->GetGameObject(), "Fill", {}, {});
            fill->Stretch();
            auto* fillImage = fill->GetGameObject().AddComponent<Platform::UI::Image>();
            fillImage->SetColor(Color(0.4f, 0.75f, 0.35f));
            fillImage->SetRaycastTarget(false);
            // From here on the slider places the fill itself, and likewise the handle given to it
            // below; moving either by hand would be overwritten.
            slider->SetFillRect(fill);
            Platform::UI::RectTransform* handle = Parts::Rect(&sliderRect->GetGameObject(), "Handle", {50, 90}, {});
            auto* handleImage = handle->GetGameObject().AddComponent<Platform::UI::Image>();
            handleImage->SetColor(Color(0.95f, 0.95f, 0.9f));
            handleImage->SetRaycastTarget(false);
            slider->SetHandleRect(handle);
            parts.numberSlider = slider;
            parts.murroText = Caption(layer, "Number", "", {300, 110}, {0, -370}, 80);
            parts.murroText->SetColor(k_onGround);

            Platform::UI::Button* back = Parts::TextButton(layer, TripScenery::k_backButton, "\u2190", {130, 130}, {-450, 800}, k_button, 64);
            Platform::UI::Button* restart = Parts::TextButton(layer, TripScenery::k_restartButton, "\u21bb", {130, 130}, {-300, 800}, k_button, 64);
            // The view gets the button's object too, besides the press binding, so that it can
            // show or hide the restart.
            parts.restartButton = &restart->GetGameObject();
            Platform::UI::Button* info = Parts::TextButton(layer, TripScenery::k_infoButton, "i", {110, 110}, {460, 800}, k_info, 60);
            Platform::UI::Button* murro = Parts::TextButton(layer, TripScenery::k_murroButton, LocalisationExtension::LocaliseGame("MurroButton"), {360, 180},
                                                            {0, -680}, Color(0.8f, 0.25f, 0.2f), 48);
            // Slow, the main button and extra share one row without touching: slow ends at x -300,
            // the main button spans -180 to 180, and extra starts at 300.
            Platform::UI::Button* slow = Booster(layer, TripScenery::k_slowButton, LocalisationExtension::LocaliseGame("BoostSlowButton"), {-400, -680}, &parts.slowCost);
            parts.boostSlow = &slow->GetGameObject();
            Platform::UI::Button* extra = Booster(layer, TripScenery::k_extraButton, "", {400, -680}, &parts.extraCost);
            // As in the tag scene, the empty caption serves as the amount, separate from the cost
            // label.
            parts.extraAmount = extra->GetGameObject().GetComponentInChildren<Platform::UI::Label>();

            // The finish screen: the texts at once, its buttons once the reward is settled.
            Platform::UI::RectTransform* finish = Parts::Rect(layer, "FinishPanel", {900, 700}, {0, 60});
            finish->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_panel);
            parts.bestMurroText = Caption(&finish->GetGameObject(), "BestMurro", "", {860, 80}, {0, 250}, 44);
            parts.targetText = Caption(&finish->GetGameObject(), "Target", "", {860, 80}, {0, 160}, 44);
            parts.rewardText = Caption(&finish->GetGameObject(), "Reward", "", {860, 160}, {0, 20}, 44);
            // Groups the two buttons so that they can appear later than the panel's texts. Both
            // are placed from the panel's centre, since the holder is stretched over it.
            Platform::GameObject* finishHolder = Holder(&finish->GetGameObject(), "FinishHolder");
            Platform::UI::Button* retry = Parts::TextButton(finishHolder, TripScenery::k_retryButton, "", {380, 150}, {-200, -240}, k_boost, 34);
            // The retry button has no caption of its own; its label goes to the view, which has to
            // supply the text.
            parts.retryText = retry->GetGameObject().GetComponentInChildren<Platform::UI::Label>();
            Platform::UI::Button* done = Parts::TextButton(finishHolder, TripScenery::k_finishButton, LocalisationExtension::LocaliseGame("ReturnButton"),
                                                           {380, 150}, {200, -240}, k_button, 40);
            parts.finishHolder = finishHolder;

            Platform::GameObject* viewObject = Platform::GameObject::Create("Murro");
            auto* view = viewObject->AddComponent<MurroView>();
            view->SetFSMAnimator(ViewAnimator(viewObject, MurroView::k_animationPath));
            view->SetParts(parts);
            view->SetBackButton(back);
            Bind<MurroView>(restart, view, [](MurroView& v) { v.OnRestartPressed(); });
            Bind<MurroView>(info, view, [](MurroView& v) { v.OnInfoPressed(); });
            Bind<MurroView>(murro, view, [](MurroView& v) { v.OnMurroPressed(); });
            Bind<MurroView>(slow, view, [](MurroView& v) { v.OnSlowPressed(); });
            Bind<MurroView>(extra, view, [](MurroView& v) { v.OnExtraPressed(); });
            Bind<MurroView>(retry, view, [](MurroView& v) { v.OnRetryPressed(); });
            // The finish button leaves through OnBackTapped, whereas the arrow button was given to
            // the view with SetBackButton.
            Bind<MurroView>(done, view, [](MurroView& v) { v.OnBackTapped(); });
            // Bind passes on a press without a value, and the slider has a number to deliver, so
            // the same guard against a destroyed view is written out here.
            Platform::Handle<MurroView> target(view);
            slider->OnValueChanged.Add([target](float value) {
                if (MurroView* live = target.Get()) live->OnNumberPressed(value);
            });
            // The buttons have a switch of their own: showing the panel leaves them hidden until
            // finishHolder is activated as well, which the view can do through its parts.
            finishHolder->SetActive(false);
            finish->GetGameObject().SetActive(false);
            // The panel shows with the finish state.
            Platform::Handle<Platform::GameObject> panel(&finish->GetGameObject());
            view->OnRewardRequested.Add([panel] {
                if (Platform::GameObject* live = panel.Get()) live->SetActive(true);
            });

            auto* director = Platform::GameObject::Create("MurroDirector")->AddComponent<MurroLocalDirector>();
            // Takes the view and the camera in one call, where the rescue directors have a setter
            // for each.
            director->SetParts(view, camera);
        }
    }

    // Registers the templates at once but builds nothing yet: BuildTag runs when the scene manager
    // calls the registered function. That way the templates are in place before any object of the
    // scene asks for them.
    void TripScenery::RegisterTagScene()
    {
        RegisterTemplates();
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_tag, [](Platform::Scene&) { BuildTag(); });
    }

    // Also leaves the layer collisions alone until the scene is built, since BuildProtect sets
    // them.
    void TripScenery::RegisterProtectScene()
    {
        RegisterTemplates();
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_protect, [](Platform::Scene&) { BuildProtect(); });
    }

    // Uses the same template set as the rescues, so the order in which the three scenes are
    // registered does not matter for the templates guarded by RegisterOnce.
    void TripScenery::RegisterMurroScene()
    {
        RegisterTemplates();
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_murro, [](Platform::Scene&) { BuildMurro(); });
    }
}
