/*
 * Builds the splash and the start-up scene from engine objects made in code. Both begin with an
 * orthographic camera cleared to the scene's background colour. The splash then adds a screen
 * layer with two titles and an animator, while the start-up scene adds the park's shapes in the
 * world and a hidden loading layer above them. The helpers hand back what they create so that a
 * builder can go on with it, and a builder answers the one object its caller still has to drive.
 */
#include "app/Scenery.h"

#include "game/world/WorldArt.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;

        constexpr Color k_sky{0.55f, 0.79f, 0.93f};
        constexpr Color k_grass{0.43f, 0.69f, 0.31f};
        constexpr Color k_hill{0.52f, 0.76f, 0.38f};
        constexpr Color k_path{0.87f, 0.78f, 0.56f};
        constexpr Color k_water{0.27f, 0.56f, 0.84f};
        constexpr Color k_trunk{0.45f, 0.3f, 0.18f};
        constexpr Color k_leaves{0.2f, 0.5f, 0.22f};
        constexpr Color k_fence{0.6f, 0.42f, 0.25f};
        constexpr Color k_sun{1.0f, 0.87f, 0.35f};
        constexpr Color k_splashGround{0.16f, 0.33f, 0.2f};
        constexpr Platform::Color32 k_subtitle{217, 237, 204, 255};

        Platform::SpriteRenderer* Shape(Platform::GameObject* parent, const std::string& name, Vector2 position, Vector2 size, Color colour,
                                        int order, bool round = false)
        {
            return WorldArt::Shape(parent, name, position, size, colour, order, round);
        }

        // The orthographic size is half the height of the view: on a screen of 1080 by 1920 the
        // camera shows 10 units by about 5.6 (10 * 1080 / 1920), and the shapes of Park are laid
        // out for that.
        Platform::GameObject* MainCamera(Color background)
        {
            Platform::GameObject* eye = Platform::GameObject::Create("Main Camera");
            eye->GetTransform().SetPosition({0, 0, -10});
            auto* camera = eye->AddComponent<Platform::Camera>();
            camera->SetOrthographicSize(5);
            camera->SetBackgroundColor(background);
            return eye;
        }

        Platform::GameObject* Layer(const std::string& name)
        {
            Platform::GameObject* root = Platform::GameObject::Create(name);
            root->AddComponent<Platform::UILayer>();
            root->AddComponent<Platform::UI::CanvasScaler>();
            return root;
        }

        // The label comes back so that a caller can go on with it, as the subtitles do to set
        // their colour; a title left alone keeps the label's default colour. It is no raycast
        // target, so the text does not catch touches.
        Platform::UI::Label* Title(Platform::GameObject* layer, const std::string& name, const std::string& text, Vector2 position, float size)
        {
            Platform::GameObject* object = layer->CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({1000, 200});
            rect->SetAnchoredPosition(position);
            auto* label = object->AddComponent<Platform::UI::Label>();
            label->SetFontSize(size);
            label->SetText(text);
            label->SetRaycastTarget(false);
            return label;
        }

        // The trunk stands on the point given and all sizes scale together. With size 1 the trunk
        // reaches from 0.05 below the point to 0.55 above it and the crown from 0.35 to 1.15, so
        // they overlap and the crown, one order higher, hides the join. A tree therefore takes up
        // two orders.
        void Tree(Platform::GameObject* park, Vector2 at, float size, int order)
        {
            Shape(park, "Trunk", {at.x, at.y + 0.25f * size}, {0.18f * size, 0.6f * size}, k_trunk, order);
            Shape(park, "Crown", {at.x, at.y + 0.75f * size}, {0.8f * size, 0.8f * size}, k_leaves, order + 1, true);
        }
        void Park()
        {
            Platform::GameObject* park = Platform::GameObject::Create("Park");
            // Five units from the camera to the top of the screen; the ground
            // starts a little above the middle.
            Shape(park, "Sun", {1.9f, 3.9f}, {1.1f, 1.1f}, k_sun, 0, true);
            Shape(park, "HillLeft", {-2.2f, 1.3f}, {5, 2.4f}, k_hill, 1, true);
            Shape(park, "HillRight", {2.4f, 1.2f}, {4.4f, 2}, k_hill, 1, true);
            // A little wider than the view, and from y = -5.3 up to 1.3: it fills the bottom of
            // the screen and, with its higher order, cuts off the lower part of both hills.
            Shape(park, "Grass", {0, -2}, {6, 6.6f}, k_grass, 2);
            Shape(park, "Path", {0.3f, -2.6f}, {0.9f, 5}, k_path, 3);
            Shape(park, "Pond", {-1.5f, -1.2f}, {2.2f, 1.1f}, k_water, 3, true);
            // A small enclosure: four rails.
            Vector2 pen{1.75f, -2.4f}, half{0.8f, 0.6f};
            Shape(park, "FenceTop", {pen.x, pen.y + half.y}, {2 * half.x, 0.07f}, k_fence, 4);
            // The near rail goes over the other three and over the trees at orders 5 and 6; the
            // nearest tree, at 9 and 10, goes over this rail in turn.
            Shape(park, "FenceBottom", {pen.x, pen.y - half.y}, {2 * half.x, 0.07f}, k_fence, 8);
            Shape(park, "FenceLeft", {pen.x - half.x, pen.y}, {0.07f, 2 * half.y}, k_fence, 4);
            Shape(park, "FenceRight", {pen.x + half.x, pen.y}, {0.07f, 2 * half.y}, k_fence, 4);
            Tree(park, {-2.2f, 0.4f}, 1.2f, 5);
            Tree(park, {-0.8f, 0.6f}, 0.9f, 5);
            Tree(park, {2.3f, -0.2f}, 1.4f, 5);
            Tree(park, {-2.0f, -3.8f}, 1.5f, 9);
        }
    }

    Platform::Animator* Scenery::BuildSplash()
    {
        MainCamera(k_splashGround);
        Platform::GameObject* layer = Layer("SplashCanvas");
        Title(layer, "SplashTitle", "<b>Murro</b>", {0, 120}, 140);
        Title(layer, "SplashSubtitle", "a wildlife park", {0, -40}, 56)->SetColor(k_subtitle);
        auto* animator = layer->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load("Animations/Splash"));
        return animator;
    }

    Platform::GameObject* Scenery::BuildStartup()
    {
        MainCamera(k_sky);
        Park();
        // Drawn over the park, below the popups.
        Platform::GameObject* cover = Layer("LoadingCover");
        // Layer has just added the UILayer, so there is one to find here.
        cover->GetComponent<Platform::UILayer>()->SetSortOrder(10);
        Platform::GameObject* ground = cover->CreateChild("Ground");
        ground->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* image = ground->AddComponent<Platform::UI::Image>();
        image->SetColor(k_splashGround);
        image->SetRaycastTarget(false);
        Title(cover, "LoadingTitle", "<b>Murro</b>", {0, 560}, 140);
        Title(cover, "LoadingSubtitle", "a wildlife park", {0, 420}, 56)->SetColor(k_subtitle);
        cover->SetActive(false);
        return cover;
    }

}
