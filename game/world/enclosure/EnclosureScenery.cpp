/*
 * Builds the enclosure scene in code and registers it under its scene identifier. Build creates
 * the camera and world holders, then the UI layer with its buttons and panels, then the view that
 * receives them all, and last the director that receives the view and the camera. RegisterScene
 * has to run first, since it registers the templates and Build instantiates the card from one.
 */
#include "game/world/enclosure/EnclosureScenery.h"

#include "framework/core/StateEventsBehaviour.h"
#include "game/meta/RequestsView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/biome/BiomePrefabs.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/camera/CameraView.h"
#include "game/world/enclosure/EnclosurePrefabs.h"
#include "game/meta/ChallengeItemView.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/park/ParkPrefabs.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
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

        // Shared by the back, previous and next buttons; information and zoom get their own blue
        // below.
        constexpr Color k_button{0.27f, 0.63f, 0.31f};
        constexpr Color k_background{0.16f, 0.33f, 0.2f};

        // Connects a button to one of the view's tap methods, passed as a member pointer. The
        // closure holds a handle and not a raw pointer, so a click that comes after the view is
        // gone finds null and does nothing.
        template <class F>
        void Bind(Platform::UI::Button* button, Platform::Handle<EnclosureSceneView> view, F press)
        {
            button->OnClick.Add([view, press] {
                if (EnclosureSceneView* live = view.Get()) (live->*press)();
            });
        }

        // Makes an empty holder that fills its parent. The size and position passed are zero
        // because Stretch then fits the rectangle to the canvas, which lets a panel built inside
        // lay itself out against the whole area.
        Platform::GameObject* PanelHolder(Platform::GameObject* canvas, const std::string& name)
        {
            Platform::UI::RectTransform* rect = Parts::Rect(canvas, name, {}, {});
            rect->Stretch();
            return &rect->GetGameObject();
        }

        // The enclosure's card across the bottom of the screen, as high as the
        // detail panels' foot so that an open panel covers it.
        CategoryItemView* BuildCard(Platform::GameObject* canvas)
        {
            Platform::GameObject* object = Platform::Resources::Instantiate(BiomePrefabs::k_wideCardTemplatePath, canvas);
            // Without the template there is no card: null travels through Parts into the view, so
            // users of GetCategoryItemView must expect it.
            if (!object) return nullptr;
            object->SetName(EnclosureScenery::k_card);
            if (auto* rect = object->GetComponent<Platform::UI::RectTransform>())
            {
                // Anchor and pivot are both the middle of the bottom edge, so the offset of 80 is
                // the gap between the screen's bottom and the card's lower edge, whatever the
                // card's height.
                rect->SetAnchors({0.5f, 0}, {0.5f, 0});
                rect->SetPivot({0.5f, 0});
                rect->SetAnchoredPosition({0, 80});
            }
            return object->GetComponent<CategoryItemView>();
        }
    }

    // Returns the director, already connected to the view, the camera and the requests view. UI
    // parts are created from back to front, because a later child of the layer is drawn over an
    // earlier one; moving a line here can change what covers what.
    EnclosureLocalDirector* EnclosureScenery::Build()
    {
        WorldArt::SetUpLayers();
        CameraView* cameraView = Parts::Camera(k_cameraView, {0, 0, -10}, k_cameraSize, k_background);

        Platform::GameObject* objects = Platform::GameObject::Create("ObjectsHolder");
        Platform::GameObject* characters = Platform::GameObject::Create("CharactersHolder");
        Platform::GameObject* animals = Platform::GameObject::Create("AnimalsHolder");
        Platform::GameObject* tumbleweed = Parts::Standing(objects, "Tumbleweed", {0.8f, 0.4f});
        WorldArt::Shape(tumbleweed, "Weed", {0, 0.3f}, {0.6f, 0.6f}, Color(0.65f, 0.5f, 0.3f), 1, true);
        WorldArt::Shape(tumbleweed, "Core", {0, 0.3f}, {0.35f, 0.35f}, Color(0.55f, 0.42f, 0.25f), 2, true);
        // Hidden until the view's ShowTumbleweed(true). Both shapes are children of this object,
        // so the one switch covers them.
        tumbleweed->SetActive(false);

        Platform::GameObject* layer = Parts::Layer("EnclosureCanvas", 0, true);
        Platform::GameObject* moodlight = PanelHolder(layer, "MoodlightHolder");
        TopPanelView* panel = TopPanelView::Build(*layer, {"credits", "premium", "food"});
        using DazudodarUvevoro::LocalisationExtension;
        // In these calls the size comes before the position. Previous and next mirror each other
        // at x -470 and 470. Zoom sits 130 below information (480 - 350), and as both are 110
        // high, a gap of 20 remains.
        Platform::UI::Button* back = Parts::TextButton(layer, k_backButton, "\u2190", {130, 130}, {-450, 480}, k_button, 64);
        Platform::UI::Button* previous = Parts::TextButton(layer, k_previousButton, "\u25C0", {110, 150}, {-470, -300}, k_button, 54);
        Platform::UI::Button* next = Parts::TextButton(layer, k_nextButton, "\u25B6", {110, 150}, {470, -300}, k_button, 54);
        Platform::UI::Button* info = Parts::TextButton(layer, k_infoButton, "i", {110, 110}, {460, 480}, Color(0.2f, 0.45f, 0.7f), 60);
        Platform::UI::Button* zoom = Parts::TextButton(layer, k_zoomButton, "+", {110, 110}, {460, 350}, Color(0.2f, 0.45f, 0.7f), 60);
        Platform::GameObject* challenge = PanelHolder(layer, "ChallengeView");
        // The banner is built inside the holder, and the view is given the holder: switching that
        // on or off takes the banner with it.
        ChallengeItemView* challengeBanner = ChallengeItemView::Build(*challenge);
        // Smaller than on the map, between the back and information buttons: clear of the top panel's counters.
        challengeBanner->GetGameObject().GetComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({0, 480});
        // Scaling shrinks the banner with its contents and leaves its layout size alone: a width
        // of 500 would show as 300.
        challengeBanner->GetGameObject().GetTransform().SetLocalScale({0.6f, 0.6f, 1});
        challenge->SetActive(false);
        // Created before the three panel holders so that an open panel is drawn over the card.
        CategoryItemView* card = BuildCard(layer);
        Platform::GameObject* animalPanel = PanelHolder(layer, "AnimalItemView");
        Platform::GameObject* babyPanel = PanelHolder(layer, "BabyItemView");
        Platform::GameObject* breedingPanel = PanelHolder(layer, "BreedingView");
        // Over the panels: tap particles and the tutorial arrow.
        Platform::GameObject* canvas = PanelHolder(layer, "Canvas");

        Platform::GameObject* viewObject = Platform::GameObject::Create("Enclosure");
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(EnclosureSceneView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<EnclosureSceneView>();
        view->SetFSMAnimator(animator);
        // The back button is handed to the base view, which is why it has no Bind call below.
        view->SetBackButton(back);
        EnclosureSceneView::Parts parts;
        // This is the top holder made just above, not the layer that carries the whole UI.
        parts.canvas = canvas;
        parts.moodlightHolder = moodlight;
        parts.objectsHolder = objects;
        parts.charactersHolder = characters;
        parts.animalsHolder = animals;
        parts.challengeView = challenge;
        parts.breedingItemView = breedingPanel;
        parts.categoryItemView = card;
        parts.animalItemView = animalPanel;
        parts.babyItemView = babyPanel;
        parts.tumbleweed = tumbleweed;
        // The view switches these three on and off, so it gets their game objects and not the
        // button components. Back and information have no such switch and are left out.
        parts.buttonPrevious = &previous->GetGameObject();
        parts.buttonNext = &next->GetGameObject();
        parts.buttonZoom = &zoom->GetGameObject();
        parts.topPanelView = panel;
        view->SetParts(parts);
        // Each closure keeps its own copy of this handle, so none of them depends on this local
        // after Build returns.
        Platform::Handle<EnclosureSceneView> target(view);
        Bind(previous, target, &EnclosureSceneView::OnPreviousTapped);
        Bind(next, target, &EnclosureSceneView::OnNextTapped);
        Bind(info, target, &EnclosureSceneView::OnInfoTapped);
        Bind(zoom, target, &EnclosureSceneView::OnZoomTapped);

        // Comes after SetParts and the bindings, so the director starts with a view that is
        // already filled.
        auto* director = Platform::GameObject::Create("EnclosureDirector")->AddComponent<EnclosureLocalDirector>();
        director->SetParts(view, cameraView);
        director->SetRequestsView(RequestsView::Build(*layer));
        return director;
    }

    void EnclosureScenery::RegisterScene()
    {
        // The templates are registered before the scene, so they are in place whenever it is
        // built.
        ParkPrefabs::RegisterTemplates();
        BiomePrefabs::RegisterTemplates();
        EnclosurePrefabs::RegisterTemplates();
        // Nothing is built here: Build runs when the scene manager calls the function. The
        // director it returns is dropped, as its game object keeps it in the scene.
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_enclosure, [](Platform::Scene&) { Build(); });
    }
}
