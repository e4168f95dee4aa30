/*
 * Puts the drilling scene together in code: camera, world objects, a canvas with its panels, the
 * scene view and the director. The small helpers make single pieces, and BuildScene collects the
 * pointers in a DrillSceneView::Parts that goes to the view in one call. Button presses reach the
 * view through a handle, which must be filled before the buttons are bound. The director comes
 * last because it takes the finished view and the camera view.
 */
#include "game/activities/drilling/DrillPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/ProgressBar.h"
#include "framework/util/StringFormat.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/WildernessPrefabs.h"
#include "game/activities/drilling/DrillRewardView.h"
#include "game/activities/drilling/DrillSceneView.h"
#include "game/activities/drilling/DrillTeamView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraView.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "game/world/park/ParkPrefabs.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;
        using Parts = SceneryParts;

        constexpr Color k_dark{0.12f, 0.16f, 0.12f, 0.85f};
        constexpr Color k_button{0.27f, 0.63f, 0.31f};
        constexpr Color k_premium{0.8f, 0.45f, 0.1f};
        constexpr Color k_background{0.2f, 0.3f, 0.2f};

        // Takes a member function without arguments and calls it on the view. The handle is looked
        // up at each press, so a button that outlives the view does nothing.
        template <class F>
        void Bind(Platform::UI::Button* button, Platform::Handle<DrillSceneView> view, F press)
        {
            button->OnClick.Add([view, press] {
                if (DrillSceneView* live = view.Get()) (live->*press)();
            });
        }

        // The rectangle is made without size or position because Stretch then fits it to its
        // parent. Such holders group elements so that one SetActive call shows or hides them
        // together.
        Platform::GameObject* Holder(Platform::GameObject* parent, const std::string& name)
        {
            Platform::UI::RectTransform* rect = Parts::Rect(parent, name, {}, {});
            rect->Stretch();
            return &rect->GetGameObject();
        }

        // The text starts empty, to be filled through the returned label.
        Platform::UI::Label* Caption(Platform::GameObject* parent, const std::string& name, Vector2 at, Vector2 size, float fontSize)
        {
            Platform::UI::Label* label = Parts::Text(parent, name, "", size, fontSize);
            label->GetRectTransform()->SetAnchoredPosition(at);
            return label;
        }

        // One team's frame: its texts and its hire button.
        DrillTeamView* BuildTeam(Platform::GameObject* teams, int id, Platform::Handle<DrillSceneView> view, Platform::GameObject** frame)
        {
            // Ids 0, 1 and 2 give x -350, 0 and 350. Frames 330 wide therefore stand 20 apart.
            const float x = -350.0f + 350.0f * static_cast<float>(id);
            Platform::UI::RectTransform* box = Parts::Rect(teams, "TeamFrame" + std::to_string(id), {330, 560}, {x, -560});
            box->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_dark);
            *frame = &box->GetGameObject();
            // The texts and the button sit in a second object at the same place, not under the
            // frame, so switching one of the two leaves the other alone. The frame goes back to
            // the caller through the out parameter.
            Platform::UI::RectTransform* holder = Parts::Rect(teams, "Team" + std::to_string(id), {330, 560}, {x, -560});
            Platform::GameObject* object = &holder->GetGameObject();
            auto* team = object->AddComponent<DrillTeamView>();
            team->m_teamID = id;
            team->m_nameText = Caption(object, "Name", {0, 220}, {310, 70}, 40);
            team->m_itemsText = Caption(object, "Items", {0, 100}, {310, 60}, 32);
            team->m_durationText = Caption(object, "Duration", {0, 20}, {310, 60}, 36);
            Platform::UI::Button* hire = Parts::TextButton(object, CoreFramework::StringFormat::Format(DrillPrefabs::k_drillButton, id), "", {280, 110},
                                                           {0, -180}, k_button, 34);
            // The button's label is created empty and kept as the cost text, so the price appears
            // on the button itself.
            team->m_costText = hire->GetGameObject().GetComponentInChildren<Platform::UI::Label>();
            // Bound by hand because the press has to carry the team id, which Bind can't pass. The
            // id is captured by value and stays right after the building loop has moved on.
            hire->OnClick.Add([view, id] {
                if (DrillSceneView* live = view.Get()) live->OnDrillTapped(id);
            });
            return team;
        }

        // The drill in the world: a tower with a bit that hammers while a team works.
        Platform::Animator* BuildDrill(Platform::GameObject* objects)
        {
            Platform::GameObject* drill = Parts::Standing(objects, "Drill", {0, 0.2f});
            WorldArt::Shape(drill, "Tower", {0, 1.1f}, {0.5f, 2.0f}, Color(0.55f, 0.55f, 0.6f), 5);
            WorldArt::Shape(drill, "Cabin", {0, 0.35f}, {1.2f, 0.7f}, Color(0.9f, 0.7f, 0.2f), 6);
            // The head hangs under an object of its own, so moving Bit carries the head along
            // while the tower and cabin stand still.
            Platform::GameObject* bit = drill->CreateChild("Bit");
            bit->GetTransform().SetLocalPosition({0, 1.0f, 0});
            WorldArt::Shape(bit, "Head", {0, 0}, {0.25f, 0.5f}, Color(0.3f, 0.3f, 0.32f), 7);
            auto* animator = drill->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(DrillSceneView::k_drillAnimationPath));
            return animator;
        }
    }

    // Also registers the park and wilderness templates, so one call covers those as well as the
    // reward view.
    void DrillPrefabs::RegisterTemplates()
    {
        ParkPrefabs::RegisterTemplates();
        WildernessPrefabs::RegisterTemplates();
        DrillRewardView::RegisterTemplate();
    }

    DrillLocalDirector* DrillPrefabs::BuildScene()
    {
        WorldArt::SetUpLayers();
        CameraView* cameraView = Parts::Camera(k_cameraView, {0, 0, -10}, k_cameraSize, k_background);
        // The two holders are scene objects outside the canvas; the view gets them through parts
        // further down.
        Platform::GameObject* objects = Platform::GameObject::Create("ObjectsHolder");
        Platform::GameObject* characters = Platform::GameObject::Create("CharactersHolder");
        Platform::Animator* drill = BuildDrill(objects);

        Platform::GameObject* layer = Parts::Layer("DrillCanvas", 0, true);
        DrillSceneView::Parts parts;
        parts.moodlightHolder = Holder(layer, "MoodlightHolder");
        Platform::UI::RectTransform* backingRect = Parts::Rect(layer, "Backing", {1080, 360}, {0, 780});
        parts.backingImage = backingRect->GetGameObject().AddComponent<Platform::UI::Image>();
        parts.backingImage->SetColor({1, 1, 1, 0.6f});
        // The backing is only decoration, so it must not catch taps meant for what lies around it.
        parts.backingImage->SetRaycastTarget(false);
        TopPanelView::Build(*layer, {"credits", "premium", "food"});
        // The site's texts under the top panel, on a plate that keeps them readable on any ground.
        Platform::UI::RectTransform* plate = Parts::Rect(layer, "TextPlate", {1040, 256}, {0, 490});
        auto* plateImage = plate->GetGameObject().AddComponent<Platform::UI::Image>();
        plateImage->SetColor(k_dark);
        plateImage->SetRaycastTarget(false);
        parts.nameText = Caption(layer, "EnclosureName", {0, 574}, {900, 70}, 52);
        parts.infoText = Caption(layer, "EnclosureInfo", {0, 497}, {1000, 76}, 28);
        parts.callToActionText = Caption(layer, "CallToAction", {0, 410}, {1000, 90}, 30);

        Platform::GameObject* teams = Holder(layer, "Teams");
        Platform::Handle<DrillSceneView> target;
        // The view sits on the layer: its state graph shows the panels of each state.
        auto* animator = layer->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(DrillSceneView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = layer->AddComponent<DrillSceneView>();
        // Must come before the team loop and the Bind calls. They copy the handle by value, so a
        // copy taken while it was empty would stay empty and its button would do nothing.
        target = view;
        // The team id is also the index in both arrays, so teamViews and teamObjects at the same
        // place belong to the same team.
        for (int id = 0; id < static_cast<int>(DrillSceneView::k_teams); ++id)
            parts.teamViews[static_cast<size_t>(id)] = BuildTeam(teams, id, target, &parts.teamObjects[static_cast<size_t>(id)]);

        Platform::GameObject* working = Holder(layer, "Working");
        parts.progressBar = PanelPrefabs::Bar(*working, "DrillProgress", {0, -520}, {800, 60}, {0.35f, 0.65f, 0.85f, 1});
        parts.timeLeftText = Caption(working, "TimeLeft", {0, -600}, {800, 70}, 40);
        parts.timeLeftText->SetColor(PanelPrefabs::k_barTextColour);
        Platform::UI::Button* skip = Parts::TextButton(working, k_skipButton, "", {420, 120}, {0, -730}, k_premium, 36);
        // As with the hire buttons, the empty label inside the button becomes the text for the
        // price.
        parts.skipCostText = skip->GetGameObject().GetComponentInChildren<Platform::UI::Label>();
        Platform::GameObject* ready = Holder(layer, "Ready");
        Platform::UI::Button* collect = Parts::TextButton(ready, k_collectButton, "\u2714", {420, 140}, {0, -730}, k_button, 60);

        Platform::UI::Button* back = Parts::TextButton(layer, k_backButton, "\u2190", {130, 130}, {-450, 880}, k_button, 64);
        Platform::UI::Button* previous = Parts::TextButton(layer, k_previousButton, "\u25C0", {110, 150}, {-470, 200}, k_button, 54);
        Platform::UI::Button* info = Parts::TextButton(layer, k_infoButton, "i", {110, 110}, {460, 880}, Color(0.2f, 0.45f, 0.7f), 60);
        parts.canvas = Holder(layer, "Canvas");
        // Made after the panels and buttons so that it lies over them. It starts as opaque black
        // and hides the screen until its colour or visibility is changed; with the raycast target
        // off it doesn't catch taps.
        Platform::UI::RectTransform* coverRect = Parts::Rect(layer, "Cover", {}, {});
        coverRect->Stretch();
        parts.coverImage = coverRect->GetGameObject().AddComponent<Platform::UI::Image>();
        parts.coverImage->SetColor({0, 0, 0, 1});
        parts.coverImage->SetRaycastTarget(false);
        parts.objectsHolder = objects;
        parts.charactersHolder = characters;
        parts.drillAnimator = drill;
        parts.previousButton = &previous->GetGameObject();
        // Both panels start hidden, so progress and collect button don't show together before the
        // state graph has picked a state.
        for (Platform::GameObject* panel : {working, ready}) panel->SetActive(false);

        view->SetFSMAnimator(animator);
        view->SetBackButton(back);
        // Handed over only once the fields are filled; a part added to the scene later needs its
        // assignment above this call.
        view->SetParts(parts);
        // These four presses need no argument. The back button goes through SetBackButton instead,
        // and the hire buttons were bound in BuildTeam.
        Bind(previous, target, &DrillSceneView::OnPreviousTapped);
        Bind(info, target, &DrillSceneView::OnInfoTapped);
        Bind(skip, target, &DrillSceneView::OnSkipTapped);
        Bind(collect, target, &DrillSceneView::OnCollectTapped);

        auto* director = Platform::GameObject::Create("DrillDirector")->AddComponent<DrillLocalDirector>();
        director->SetParts(view, cameraView);
        return director;
    }
}
