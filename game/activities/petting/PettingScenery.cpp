/*
 * Builds the petting scene in code: the meadow with its fence and walkable cells, the interface,
 * and the director that runs it. RegisterScene comes first, because it registers BuildMeadow as a
 * template and Build as the scene's builder. When the scene starts, Build instantiates that
 * template, creates the holders and widgets, hands them to the view through SetParts, and last
 * gives the finished view and the camera to the director. Buttons reach the view through a handle,
 * so a click does nothing once the view is gone.
 */
#include "game/activities/petting/PettingScenery.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/ProgressBar.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/activities/petting/PopupAnimalPettingInfo.h"
#include "game/activities/petting/PopupPettingReward.h"
#include "game/meta/ParticlePrefabs.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraView.h"
#include "game/world/enclosure/EnclosurePrefabs.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/ParkPrefabs.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TileLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <tuple>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;
        using Parts = SceneryParts;

        constexpr Color k_grass{0.5f, 0.74f, 0.36f};
        constexpr Color k_meadow{0.6f, 0.82f, 0.42f};
        constexpr Color k_path{0.87f, 0.78f, 0.56f};
        constexpr Color k_fence{0.6f, 0.42f, 0.25f};
        constexpr Color k_trunk{0.45f, 0.3f, 0.18f};
        constexpr Color k_leaves{0.2f, 0.5f, 0.22f};
        constexpr Color k_button{0.27f, 0.63f, 0.31f};
        constexpr Color k_dark{0.1f, 0.25f, 0.15f, 0.85f};
        constexpr Color k_background{0.42f, 0.64f, 0.32f};
        // Flat shapes share this sorting layer, so their order values rank them only against each
        // other: the ground at 0 lies under the meadow and the path at 1.
        constexpr int k_groundLayer = -1;
        // What the camera may show: x from -7 to 6, y from -8 to 7.
        constexpr int k_boundsLeft = -7, k_boundsBottom = -8, k_boundsWidth = 14, k_boundsHeight = 16;

        // Marks a rectangle of cells, with the right and top limits excluded. The visitors' call
        // with left -4, bottom -4, width 8 and height 1 fills x from -4 to 3 in the single row y =
        // -4. A width or height of zero leaves the layer empty.
        Platform::TileLayer* Cells(Platform::GameObject* root, const std::string& name, int left, int bottom, int width, int height)
        {
            auto* layer = root->CreateChild(name)->AddComponent<Platform::TileLayer>();
            for (int y = bottom; y < bottom + height; ++y)
                for (int x = left; x < left + width; ++x) layer->SetTile({x, y, 0}, '#');
            return layer;
        }

        void Flat(Platform::GameObject* parent, const std::string& name, Vector2 at, Vector2 size, Color colour, int order)
        {
            WorldArt::Shape(parent, name, at, size, colour, order)->SetSortingLayer(k_groundLayer);
        }

        void Rail(Platform::GameObject* root, const std::string& name, Vector2 at, Vector2 size)
        {
            Platform::GameObject* rail = Parts::Standing(root, name, at);
            // The longer side decides the direction, and a square counts as running across. A rail
            // across is drawn as a thin raised bar with posts, while one running up the scene is a
            // plain strip of its full size.
            const bool across = size.x >= size.y;
            WorldArt::Shape(rail, "Rail", {0, across ? 0.15f : 0.0f}, {size.x, across ? 0.1f : size.y}, k_fence, 1);
            // Posts stand 0.75 apart from the left end: a rail 3 long gets them at -1.5, -0.75, 0,
            // 0.75 and 1.5. The extra 0.01 keeps the last one when rounding puts x slightly past
            // the end.
            if (across)
                for (float x = -size.x / 2; x <= size.x / 2 + 0.01f; x += 0.75f) WorldArt::Shape(rail, "Post", {x, 0.12f}, {0.08f, 0.3f}, k_fence, 2);
            // The obstacle takes the full size passed in, not the thinner bar that is drawn.
            Parts::Obstacle(rail, size);
        }

        void Tree(Platform::GameObject* parent, Vector2 at)
        {
            Platform::GameObject* tree = Parts::Standing(parent, "Tree", at);
            // The trunk reaches from 0 to 0.7 and the crown from 0.5 to 1.5. They overlap by 0.2,
            // and the crown's higher order hides the joint.
            WorldArt::Shape(tree, "Trunk", {0, 0.35f}, {0.2f, 0.7f}, k_trunk, 1);
            WorldArt::Shape(tree, "Crown", {0, 1.0f}, {1.0f, 1.0f}, k_leaves, 2, true);
        }

        // Makes a button that calls one of the view's tap methods, given as a member pointer.
        template <class F>
        Platform::UI::Button* Button(Platform::GameObject* parent, const std::string& name, const std::string& caption, Vector2 size, Vector2 at,
                                     Color colour, Platform::Handle<PettingSceneView> view, F press, float fontSize = 40)
        {
            Platform::UI::Button* button = Parts::TextButton(parent, name, caption, size, at, colour, fontSize);
            // The lambda holds a handle, not a raw pointer, because the button and the view sit on
            // different objects and either may go first.
            button->OnClick.Add([view, press] {
                if (PettingSceneView* live = view.Get()) (live->*press)();
            });
            return button;
        }
    }

    // Fills the root of the meadow template. The EnvironmentView is added at the end, when the
    // layers and the decorations it receives exist.
    void PettingScenery::BuildMeadow(Platform::GameObject& root)
    {
        Platform::GameObject* top = &root;
        // Shapes are placed by their centre, so half the size is added to the lower left corner:
        // -7 + 14 / 2 and -8 + 16 / 2 put the ground at 0, 0. Dividing by 2.0f keeps the half that
        // an odd size would lose.
        Flat(top, "Ground", {k_boundsLeft + k_boundsWidth / 2.0f, k_boundsBottom + k_boundsHeight / 2.0f},
             {static_cast<float>(k_boundsWidth), static_cast<float>(k_boundsHeight)}, k_grass, 0);
        // The extra 0.8 spreads as 0.4 on each side of the animals' cells, which is the margin the
        // fence uses below. Change both together or the fence leaves the meadow's edge.
        Flat(top, "Meadow", {k_cellsLeft + k_cellsWidth / 2.0f, k_cellsBottom + k_cellsHeight / 2.0f}, {k_cellsWidth + 0.8f, k_cellsHeight + 0.8f},
             k_meadow, 1);
        Flat(top, "Path", {0, -3.5f}, {11, 2.0f}, k_path, 1);
        Platform::TileLayer* animals = Cells(top, "AnimalCells", k_cellsLeft, k_cellsBottom, k_cellsWidth, k_cellsHeight);
        Platform::TileLayer* visitors = Cells(top, "VisitorCells", -4, -4, 8, 1);
        Platform::TileLayer* bounds = Cells(top, "CameraBounds", k_boundsLeft, k_boundsBottom, k_boundsWidth, k_boundsHeight);

        // The fence runs 0.4 outside the outermost animal cells, so its obstacles do not cut into
        // them.
        const float left = k_cellsLeft - 0.4f, right = k_cellsLeft + k_cellsWidth + 0.4f;
        const float bottom = k_cellsBottom - 0.4f, up = k_cellsBottom + k_cellsHeight + 0.4f;
        Rail(top, "FenceFront", {(left + right) / 2, bottom}, {right - left, 0.16f});
        Rail(top, "FenceBack", {(left + right) / 2, up}, {right - left, 0.16f});
        Rail(top, "FenceLeft", {left, (bottom + up) / 2}, {0.12f, up - bottom});
        Rail(top, "FenceRight", {right, (bottom + up) / 2}, {0.12f, up - bottom});
        // An unseen edge keeps the visitors on their path.
        for (auto [name, at, size] : {std::tuple{"EdgeLeft", Vector2{-5.4f, -3.5f}, Vector2{0.2f, 2.4f}},
                                      std::tuple{"EdgeRight", Vector2{5.4f, -3.5f}, Vector2{0.2f, 2.4f}},
                                      std::tuple{"EdgeBottom", Vector2{0, -4.7f}, Vector2{11, 0.2f}}})
        {
            // The edges hug the path, which covers x from -5.5 to 5.5 and y from -4.5 to -2.5. The
            // side edges take up its last 0.2 at each end, and the bottom one lies just below it,
            // from -4.8 to -4.6. Moving the path means moving these and the visitors' cells too.
            Platform::GameObject* edge = top->CreateChild(name);
            edge->GetTransform().SetLocalPosition({at.x, at.y, 0});
            Parts::Obstacle(edge, size);
        }
        // The farmer's barn by the gate.
        Platform::GameObject* barn = Parts::Standing(top, "Barn", {-5.6f, 3.4f});
        WorldArt::Shape(barn, "Walls", {0, 0.6f}, {1.6f, 1.2f}, Color(0.75f, 0.25f, 0.2f), 1);
        WorldArt::Shape(barn, "Door", {0, 0.35f}, {0.5f, 0.7f}, Color(0.95f, 0.9f, 0.8f), 2);
        // Only the foot of the barn blocks, from 0 to 0.3 of walls 1.2 high, so the upper part of
        // the drawing is no obstacle.
        Parts::Obstacle(barn, {1.6f, 0.3f}, {0, 0.15f});

        // Trees and flowers hang under one holder, which the environment view receives as a whole.
        // They get no obstacle here.
        Platform::GameObject* decorations = top->CreateChild("Decorations");
        for (Vector2 at : {Vector2{-6, -1}, Vector2{5.8f, 4.2f}, Vector2{6, -1.5f}, Vector2{-2, 5.4f}, Vector2{2.6f, 5.6f}}) Tree(decorations, at);
        for (Vector2 at : {Vector2{-3, 0.4f}, Vector2{1.2f, 2.2f}, Vector2{3.2f, -0.4f}})
            WorldArt::Shape(Parts::Standing(decorations, "Flowers", at), "Bloom", {0, 0.1f}, {0.3f, 0.2f}, Color(0.95f, 0.85f, 0.3f), 1, true);

        auto* view = root.AddComponent<EnvironmentView>();
        EnvironmentView::Layers layers;
        layers.animalSpawn = animals;
        layers.visitorSpawn = visitors;
        layers.cameraBounds = bounds;
        layers.decorationsHolder = decorations;
        view->SetLayers(layers);
    }

    // Creates everything anew on each call and returns the director; the registered scene callback
    // ignores that result.
    PettingLocalDirector* PettingScenery::Build()
    {
        WorldArt::SetUpLayers();
        CameraView* cameraView = Parts::Camera(k_cameraView, {0, 0, -10}, k_cameraSize, k_background);
        Platform::GameObject* objects = Platform::GameObject::Create("ObjectsHolder");
        // Needs the template from RegisterScene. The result may be null, which is checked where
        // the environment is taken from it.
        Platform::GameObject* meadow = Platform::Resources::Instantiate(k_meadowPath, objects);
        Platform::GameObject* characters = Platform::GameObject::Create("CharactersHolder");
        Platform::GameObject* animals = Platform::GameObject::Create("AnimalsHolder");
        Platform::GameObject* focus = Platform::GameObject::Create("CameraFocus");
        focus->GetTransform().SetPosition({0, 0.5f, 0});
        Platform::GameObject* tumbleweed = Parts::Standing(objects, "Tumbleweed", {0.5f, 1.0f});
        WorldArt::Shape(tumbleweed, "Weed", {0, 0.3f}, {0.6f, 0.6f}, Color(0.65f, 0.5f, 0.3f), 1, true);
        // Hidden until ShowTumbleweed turns it on.
        tumbleweed->SetActive(false);

        Platform::GameObject* layer = Parts::Layer("PettingCanvas", 0, true);
        TopPanelView::Build(*layer, {"credits", "premium", "food"});
        Platform::GameObject* viewObject = Platform::GameObject::Create("Petting");
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        // The animator gets its controller and its state events before the view receives it, so
        // the view is never given a half-prepared one.
        animator->SetController(Platform::AnimatorController::Load(PettingSceneView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<PettingSceneView>();
        view->SetFSMAnimator(animator);
        Platform::Handle<PettingSceneView> target(view);

        Platform::UI::Button* back = Parts::TextButton(layer, k_backButton, "\u2190", {130, 130}, {-450, 480}, k_button, 64);
        // The back button goes to the base class's own handling instead of one of this view's tap
        // events.
        view->SetBackButton(back);
        Platform::UI::Button* board = Button(layer, k_rewardButton, "\u2605", {150, 150}, {440, -520}, Color(0.8f, 0.45f, 0.1f), target,
                                             &PettingSceneView::OnRewardTapped, 70);
        // The alert is a child of the reward button, so it moves and hides with it. It starts
        // hidden, and ShowAlert switches only the mark, not the button.
        Platform::UI::RectTransform* alert = Parts::Rect(&board->GetGameObject(), "Alert", {50, 50}, {55, 55});
        alert->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color(0.9f, 0.2f, 0.2f));
        alert->GetGameObject().SetActive(false);
        CoreFramework::ProgressBar* population = PanelPrefabs::Bar(*layer, "PopulationBar", {0, 330}, {520, 50}, Color(0.3f, 0.7f, 0.3f));

        // The details: the name, the pet button (or the petted-out sign), info and zoom.
        Platform::UI::RectTransform* details = Parts::Rect(layer, k_detailsPanel, {1040, 260}, {0, 20});
        // Anchor and pivot both sit at the bottom centre, so the offset of 20 is the gap between
        // the panel's lower edge and the bottom of the layer, whatever the screen's height.
        details->SetAnchors({0.5f, 0}, {0.5f, 0});
        details->SetPivot({0.5f, 0});
        details->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_dark);
        Platform::GameObject* panel = &details->GetGameObject();
        Platform::UI::Label* name = Parts::Text(panel, "AnimalName", "", {600, 70}, 48);
        name->GetRectTransform()->SetAnchoredPosition({-160, 80});
        Platform::UI::Button* pet = Button(panel, k_petButton, "\u2665", {300, 110}, {-160, -50}, k_button, target, &PettingSceneView::OnPetTapped, 60);
        // The sign has the same size and place as the pet button, so only one of the two may show.
        // Hiding it here gives the same state as SetPettedOut(false). No click handler is attached
        // to it here.
        Platform::UI::Button* pettedOut = Parts::TextButton(panel, k_pettedOutButton, "zZz", {300, 110}, {-160, -50}, Color(0.5f, 0.5f, 0.5f), 48);
        pettedOut->GetGameObject().SetActive(false);
        Button(panel, k_infoButton, "i", {110, 110}, {250, -50}, Color(0.2f, 0.45f, 0.7f), target, &PettingSceneView::OnInfoTapped, 60);
        Button(panel, k_zoomButton, "+", {110, 110}, {400, -50}, Color(0.2f, 0.45f, 0.7f), target, &PettingSceneView::OnZoomTapped, 60);
        // The panel starts hidden with all its children in place, and ShowDetails reveals them
        // together.
        panel->SetActive(false);
        Platform::UI::RectTransform* canvas = Parts::Rect(layer, "Canvas", {}, {});
        canvas->Stretch();

        PettingSceneView::Parts parts;
        parts.canvas = &canvas->GetGameObject();
        parts.cameraFocus = focus;
        parts.objectsHolder = objects;
        // Without a meadow the view gets no environment, and its Environment() then returns null.
        parts.environment = meadow ? meadow->GetComponent<EnvironmentView>() : nullptr;
        parts.populationBar = population;
        parts.charactersHolder = characters;
        parts.animalsHolder = animals;
        parts.animalName = name;
        parts.petButton = &pet->GetGameObject();
        parts.pettedOutButton = &pettedOut->GetGameObject();
        parts.pettingAlert = &alert->GetGameObject();
        parts.tumbleweed = tumbleweed;
        parts.detailsPanel = panel;
        view->SetParts(parts);

        // Comes after SetParts, so the director is handed a view whose parts are already in place.
        auto* director = Platform::GameObject::Create("PettingDirector")->AddComponent<PettingLocalDirector>();
        director->SetParts(view, cameraView);
        return director;
    }

    // Must run before the petting scene is loaded, since Build instantiates a template registered
    // here.
    void PettingScenery::RegisterScene()
    {
        ParkPrefabs::RegisterTemplates();
        EnclosurePrefabs::RegisterTemplates();
        ParticlePrefabs::RegisterTemplates();
        // The check keeps an existing meadow template, so a repeated call does not register it
        // twice.
        if (!Platform::Resources::HasTemplate(k_meadowPath)) Platform::Resources::RegisterTemplate(k_meadowPath, BuildMeadow);
        PopupPettingReward::RegisterTemplate();
        PopupAnimalPettingInfo::RegisterTemplate();
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_petting, [](Platform::Scene&) { Build(); });
    }
}
