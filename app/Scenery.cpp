#include "app/Scenery.h"

#include "game/meta/ui/TopPanelView.h"
#include "game/world/MainSceneView.h"

#include "platform/anim/Animator.h"
#include "overlay/core/OverlayButtonComponent.h"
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

        // A white disc with a soft edge, tinted by whoever draws it.
        std::shared_ptr<Platform::Sprite> Disc()
        {
            static std::shared_ptr<Platform::Sprite> s_disc;
            if (s_disc) return s_disc;
            constexpr int k_size = 128;
            auto texture = std::make_shared<Platform::Texture>(k_size, k_size);
            const float radius = k_size / 2.0f;
            for (int y = 0; y < k_size; ++y)
                for (int x = 0; x < k_size; ++x)
                {
                    float dx = static_cast<float>(x) + 0.5f - radius, dy = static_cast<float>(y) + 0.5f - radius;
                    float edge = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                    texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(edge * 255.0f)});
                }
            texture->SetName("Disc");
            s_disc = std::make_shared<Platform::Sprite>(texture, Platform::Rect(0, 0, k_size, k_size), Platform::Sprite::k_pivotCentre, "Disc");
            return s_disc;
        }

        Platform::SpriteRenderer* Shape(Platform::GameObject* parent, const std::string& name, Vector2 position, Vector2 size, Color colour,
                                        int order, bool round = false)
        {
            Platform::GameObject* object = parent->CreateChild(name);
            object->GetTransform().SetLocalPosition({position.x, position.y, 0});
            auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
            if (round) renderer->SetSprite(Disc());
            renderer->SetSize(size);
            renderer->SetColor(colour);
            renderer->SetSortingOrder(order);
            return renderer;
        }

        // Where the park map's camera starts, and the entrance it pans to.
        constexpr Platform::Vector3 k_parkMapStart{0, 1.5f, -10};
        constexpr Platform::Vector3 k_parkMapEntrance{0, 0, -10};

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

        // The button that opens the online layer's overlay, with its badge.
        void OverlayButton(Platform::GameObject* banner)
        {
            Platform::GameObject* object = banner->CreateChild(Scenery::k_overlayButton);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetAnchors({1, 1}, {1, 1});
            rect->SetSizeDelta({120, 120});
            rect->SetAnchoredPosition({-80, -110});
            object->AddComponent<Platform::UI::Image>()->SetColor(Color(0.27f, 0.63f, 0.31f));
            auto* button = object->AddComponent<Platform::UI::Button>();
            Title(object, "Label", "\u2630", {0, 0}, 72)->GetRectTransform()->SetSizeDelta({120, 120});
            Platform::GameObject* badge = object->CreateChild("Badge");
            auto* badgeRect = badge->AddComponent<Platform::UI::RectTransform>();
            badgeRect->SetAnchors({1, 1}, {1, 1});
            badgeRect->SetSizeDelta({36, 36});
            badgeRect->SetAnchoredPosition({-6, -6});
            auto* dot = badge->AddComponent<Platform::UI::Image>();
            dot->SetSprite(Disc());
            dot->SetColor(Color(0.86f, 0.2f, 0.16f));
            dot->SetRaycastTarget(false);
            auto* overlay = object->AddComponent<DazudodarUvevoro::OverlayButtonComponent>();
            overlay->SetNotificationHolder(badge);
            Platform::Handle<DazudodarUvevoro::OverlayButtonComponent> target(overlay);
            button->OnClick.Add([target] {
                if (auto* component = target.Get()) component->OnOverlayPressed();
            });
        }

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
            Shape(park, "Grass", {0, -2}, {6, 6.6f}, k_grass, 2);
            Shape(park, "Path", {0.3f, -2.6f}, {0.9f, 5}, k_path, 3);
            Shape(park, "Pond", {-1.5f, -1.2f}, {2.2f, 1.1f}, k_water, 3, true);
            // A small enclosure: four rails.
            Vector2 pen{1.75f, -2.4f}, half{0.8f, 0.6f};
            Shape(park, "FenceTop", {pen.x, pen.y + half.y}, {2 * half.x, 0.07f}, k_fence, 4);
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

    MainSceneView* Scenery::BuildMainMenu()
    {
        Platform::GameObject* eye = MainCamera(k_sky);
        // The entrance pan ends where the start-up's and the splash's park is seen.
        eye->GetTransform().SetPosition(k_parkMapStart);
        Park();
        Platform::GameObject* layer = Layer("ParkMapCanvas");
        // The overlay button takes presses.
        layer->AddComponent<Platform::UI::Raycaster>();
        Platform::GameObject* banner = layer->CreateChild("Banner");
        auto* rect = banner->AddComponent<Platform::UI::RectTransform>();
        rect->SetAnchors({0, 1}, {1, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetSizeDelta({0, 220});
        auto* shade = banner->AddComponent<Platform::UI::Image>();
        shade->SetColor(Color(0.1f, 0.25f, 0.15f, 0.8f));
        shade->SetRaycastTarget(false);
        Platform::UI::Label* title = Title(banner, k_parkMapTitle, "<b>Murro</b> Wildlife Park", {0, -110}, 72);
        title->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        // What the scene is, along the bottom of the screen.
        Platform::GameObject* strip = layer->CreateChild("NoteStrip");
        auto* stripRect = strip->AddComponent<Platform::UI::RectTransform>();
        stripRect->SetAnchors({0, 0}, {1, 0});
        stripRect->SetPivot({0.5f, 0});
        stripRect->SetSizeDelta({0, 200});
        auto* stripShade = strip->AddComponent<Platform::UI::Image>();
        stripShade->SetColor(Color(0.1f, 0.25f, 0.15f, 0.8f));
        stripShade->SetRaycastTarget(false);
        Platform::UI::Label* note = Title(strip, "ParkMapNote", k_parkMapNote, {0, 100}, 40);
        note->GetRectTransform()->SetAnchors({0.5f, 0}, {0.5f, 0});
        note->GetRectTransform()->SetSizeDelta({960, 160});
        note->SetWordWrapping(true);
        OverlayButton(banner);
        TopPanelView* panel = TopPanelView::Build(*layer, {"credits", "premium", "food"});

        // Over the map and its banners, below the popups.
        Platform::GameObject* cover = Layer("ParkMapCover");
        cover->GetComponent<Platform::UILayer>()->SetSortOrder(15);
        Platform::GameObject* ground = cover->CreateChild("Ground");
        ground->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* image = ground->AddComponent<Platform::UI::Image>();
        image->SetColor(k_splashGround);

        auto* view = Platform::GameObject::Create("ParkMap")->AddComponent<MainSceneView>();
        view->SetCover(cover);
        view->SetCamera(&eye->GetTransform());
        view->SetEntrancePosition(k_parkMapEntrance);
        view->SetTopPanel(panel);
        return view;
    }
}
