// One offscreen render of the whole 1080 by 1920 screen: a park of world
// shapes, a title banner, and a yes/no popup over a dimmed layer (without
// encoding the picture).
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    // Makes a white disc with a hard edge: alpha is either 255 or 0, and the colour is left to the
    // SpriteRenderer that shows it.
    std::shared_ptr<Sprite> Disc()
    {
        auto texture = std::make_shared<Texture>(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                // The centre lies between pixels 63 and 64, which keeps the disc symmetric. Pixel
                // (0, 63) gives 4032.25 + 0.25, below 4096 and so inside; the corner (0, 0) gives
                // 8064.5 and stays transparent.
                float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
                bool inside = dx * dx + dy * dy < 64 * 64;
                texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(inside ? 255 : 0)});
            }
        return std::make_shared<Sprite>(texture, Rect(0, 0, 128, 128), Sprite::k_pivotCentre);
    }

    // Places one world object at z = 0. As all shapes share that depth, `order` has to settle
    // which covers which. Without a sprite, size and colour alone describe the shape.
    void Shape(Vector2 at, Vector2 size, Color colour, int order, const std::shared_ptr<Sprite>& sprite = nullptr)
    {
        GameObject* object = GameObject::Create("Shape");
        object->GetTransform().SetPosition({at.x, at.y, 0});
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(sprite);
        renderer->SetSize(size);
        renderer->SetColor(colour);
        renderer->SetSortingOrder(order);
    }

    // Returns the new object so that captions and buttons can be hung under it; `at` is then
    // relative to that parent.
    GameObject* Element(GameObject* parent, const std::string& name, Vector2 size, Vector2 at, Color colour)
    {
        GameObject* object = parent->CreateChild(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        object->AddComponent<Image>()->SetColor(colour);
        return object;
    }

    // Adds a leaf element and so returns nothing. The colour is in bytes from 0 to 255, unlike the
    // 0 to 1 floats of Element.
    void Text(GameObject* parent, const std::string& text, Vector2 size, Vector2 at, float fontSize, Color32 colour)
    {
        GameObject* object = parent->CreateChild("Text");
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        auto* label = object->AddComponent<Label>();
        label->SetFontSize(fontSize);
        label->SetColor(colour);
        label->SetText(text);
    }

    GameObject* Layer(const std::string& name, int order)
    {
        GameObject* root = GameObject::Create(name);
        root->AddComponent<UILayer>()->SetSortOrder(order);
        root->AddComponent<CanvasScaler>();
        return root;
    }

    // Resets the engine and the clock first, so nothing left from an earlier benchmark gets into
    // the picture. The scene's own builder is empty; the objects are all created here.
    void BuildFrame()
    {
        Engine::Reset();
        Time::Reset(true);
        SceneManager::RegisterScene("Bench", [](Scene&) {});
        SceneManager::LoadSceneImmediate("Bench");
        GameObject* eye = GameObject::Create("Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        eye->AddComponent<Camera>()->SetBackgroundColor({0.55f, 0.79f, 0.93f});
        // One sprite serves the pond and all eight tree crowns, which differ just in size and
        // colour.
        std::shared_ptr<Sprite> disc = Disc();
        Shape({0, -2}, {6, 6.6f}, {0.43f, 0.69f, 0.31f}, 0);
        Shape({0.3f, -2.6f}, {0.9f, 5}, {0.87f, 0.78f, 0.56f}, 1);
        Shape({-1.5f, -1.2f}, {2.2f, 1.1f}, {0.27f, 0.56f, 0.84f}, 1, disc);
        for (int i = 0; i < 8; ++i)
        {
            // x runs from -2.4 to 2.5 in steps of 0.7, while y cycles through 0.4, -0.1 and -0.6
            // to stagger the trees.
            float x = -2.4f + 0.7f * static_cast<float>(i), y = 0.4f - 0.5f * static_cast<float>(i % 3);
            Shape({x, y}, {0.15f, 0.5f}, {0.45f, 0.3f, 0.18f}, 2);
            Shape({x, y + 0.45f}, {0.7f, 0.7f}, {0.2f, 0.5f, 0.22f}, 3, disc);
        }

        GameObject* hud = Layer("Hud", 0);
        // Measured from the screen's centre, 850 + 220 / 2 = 960 is half of 1920, so the banner
        // ends at the upper edge.
        Element(hud, "Banner", {1080, 220}, {0, 850}, {0.1f, 0.25f, 0.15f, 0.8f});
        Text(hud, "<b>Murro</b> Wildlife Park", {1000, 200}, {0, 850}, 72, {255, 255, 255, 255});

        // Order 20 against the Hud's 0 puts the dimming and the popup over the banner as well as
        // the park.
        GameObject* popups = Layer("PopupCanvas", 20);
        GameObject* dim = popups->CreateChild("Dim");
        dim->AddComponent<RectTransform>()->Stretch();
        dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.4f});
        // The yes/no popup's layout: a 900 by 760 panel, its header and body,
        // two 380 by 140 buttons with their captions.
        GameObject* panel = Element(popups, "Panel", {900, 760}, {0, 0}, {0.99f, 0.97f, 0.9f, 1});
        Text(panel, "Welcome to your park!", {820, 140}, {0, 270}, 64, {38, 77, 51, 255});
        Text(panel, "The first visitors are at the gate. Shall we open the park?", {800, 340}, {0, 20}, 44, {51, 51, 51, 255});
        // The buttons span -400 to -20 and 20 to 400, leaving a gap of 40 within the panel's
        // half-width of 450.
        GameObject* no = Element(panel, "CancelButton", {380, 140}, {-210, -260}, {0.8f, 0.36f, 0.27f, 1});
        no->AddComponent<Button>();
        Text(no, "Cancel", {380, 140}, {0, 0}, 48, {255, 255, 255, 255});
        GameObject* yes = Element(panel, "ConfirmButton", {380, 140}, {210, -260}, {0.27f, 0.63f, 0.31f, 1});
        yes->AddComponent<Button>();
        Text(yes, "OK", {380, 140}, {0, 0}, 48, {255, 255, 255, 255});
        // The one engine step comes once everything exists. The benchmark loop draws without
        // stepping, so its pictures all show the same state.
        Engine::Instance().Step();
    }

    void BM_RenderScreenWithPopup(benchmark::State& state)
    {
        BuildFrame();
        std::string error;
        std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(1080, 1920, error);
        if (!renderer)
        {
            // Without a renderer there is nothing to measure; the reason comes from the string
            // CreateOffscreen was given.
            state.SkipWithError(error.c_str());
            return;
        }
        // The glyphs and textures are made in the first frame and kept.
        renderer->Draw();
        for (auto _ : state)
        {
            renderer->Draw();
            benchmark::DoNotOptimize(renderer->LastStats());
        }
        state.counters["glyphs"] = renderer->LastStats().glyphs;
        // Released by hand so that it goes before the engine's objects; left to the end of the
        // function, it would outlive Engine::Reset.
        renderer.reset();
        Engine::Reset();
    }
    BENCHMARK(BM_RenderScreenWithPopup)->Unit(benchmark::kMillisecond);
}
