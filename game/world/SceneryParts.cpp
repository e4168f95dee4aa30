/*
 * Creates the game objects that the park's scenes share and attaches their components, so that
 * scenes built in code come out alike. Rect is the base of the screen pieces: Text puts a label on
 * one, and TextButton puts an image and a button on one and a Text inside it. Layer gives them a
 * root. World pieces are separate: Standing sets the drawing order from the height on the ground,
 * and Obstacle adds a collider to an object that exists already. The helpers keep no state, so the
 * caller holds on to what is returned.
 */
#include "game/world/SceneryParts.h"

#include "framework/core/StateEventsBehaviour.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SortingGroup.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DRaycaster.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    CameraView* SceneryParts::Camera(const std::string& name, Platform::Vector3 at, float size, Platform::Color background)
    {
        // The collider takes every press on the world.
        Platform::GameObject* eye = Platform::GameObject::Create(name);
        eye->GetTransform().SetPosition(at);
        auto* camera = eye->AddComponent<Platform::Camera>();
        camera->SetOrthographicSize(size);
        camera->SetBackgroundColor(background);
        // Passes screen presses on to 2D colliders; without it the collider below would get none.
        eye->AddComponent<Platform::Physics2DRaycaster>();
        auto* screen = eye->AddComponent<Platform::BoxCollider2D>();
        // A trigger notices presses but pushes nothing, so walkers pass through the area it
        // covers.
        screen->SetTrigger(true);
        // Kept on a layer apart from the obstacles, so that the two kinds of collider can be told
        // apart in queries.
        screen->SetLayer(WorldArt::k_layerTouch);
        auto* animator = eye->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load("Animations/Camera"));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = eye->AddComponent<CameraView>();
        view->SetFSMAnimator(animator);
        view->SetCamera(camera);
        // The camera's object is its own holder, so moving the holder moves the camera itself.
        view->SetCameraHolder(eye);
        view->SetCollider(screen);
        return view;
    }

    // Layers with a higher sort order are drawn over lower ones. Without a raycaster the buttons
    // on the layer get no presses.
    Platform::GameObject* SceneryParts::Layer(const std::string& name, int sortOrder, bool raycaster)
    {
        Platform::GameObject* root = Platform::GameObject::Create(name);
        root->AddComponent<Platform::UILayer>()->SetSortOrder(sortOrder);
        root->AddComponent<Platform::UI::CanvasScaler>();
        if (raycaster) root->AddComponent<Platform::UI::Raycaster>();
        return root;
    }

    Platform::UI::RectTransform* SceneryParts::Rect(Platform::GameObject* parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 position)
    {
        Platform::GameObject* object = parent->CreateChild(name);
        auto* rect = object->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Platform::UI::Label* SceneryParts::Text(Platform::GameObject* parent, const std::string& name, const std::string& text, Platform::Vector2 size,
                                            float fontSize)
    {
        // Placed at offset zero from its anchor; a caller who wants it elsewhere moves the label's
        // rectangle afterwards.
        auto* label = Rect(parent, name, size, {})->GetGameObject().AddComponent<Platform::UI::Label>();
        label->SetFontSize(fontSize);
        label->SetText(text);
        label->SetRaycastTarget(false);
        return label;
    }

    Platform::UI::Button* SceneryParts::TextButton(Platform::GameObject* parent, const std::string& name, const std::string& caption, Platform::Vector2 size,
                                                   Platform::Vector2 position, Platform::Color colour, float fontSize)
    {
        Platform::UI::RectTransform* rect = Rect(parent, name, size, position);
        // The image is both the visible face and the area that takes the press, since the caption
        // ignores presses.
        rect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(colour);
        auto* button = rect->GetGameObject().AddComponent<Platform::UI::Button>();
        // The caption is 10 units smaller each way, which leaves a margin of 5 on every side: a
        // button of 380 by 140 gets a caption of 370 by 130.
        Text(&rect->GetGameObject(), "Label", caption, {size.x - 10, size.y - 10}, fontSize);
        return button;
    }

    Platform::GameObject* SceneryParts::Standing(Platform::GameObject* parent, const std::string& name, Platform::Vector2 at)
    {
        Platform::GameObject* object = parent->CreateChild(name);
        object->GetTransform().SetLocalPosition({at.x, at.y, 0});
        // Uses the world height, so the position must be set first and the parent must already be
        // in place. Under an unscaled parent at y 3, a thing at y 2 is sorted by 5. The order is
        // worked out once, so whoever moves the object later has to set it again.
        object->AddComponent<Platform::SortingGroup>()->SetSortingOrder(WorldArt::DepthOrder(object->GetTransform().Position().y));
        return object;
    }

    // Size and offset are in the object's own space, so the box moves along with it. It is not
    // made a trigger, unlike the camera's collider.
    void SceneryParts::Obstacle(Platform::GameObject* object, Platform::Vector2 size, Platform::Vector2 offset)
    {
        auto* collider = object->AddComponent<Platform::BoxCollider2D>();
        collider->SetSize(size);
        collider->SetOffset(offset);
        collider->SetLayer(WorldArt::k_layerObstacles);
    }
}
