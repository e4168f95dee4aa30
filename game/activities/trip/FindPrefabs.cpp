/*
 * Builds in code the screen of a tile board and the templates it loads while running.
 * RegisterTemplates stores a builder under each path, and these run later, when a template is
 * loaded; BuildScene assembles the canvas at once. Both fill the public fields of the view
 * components directly, so a part must exist before the field that points to it is set. Button
 * presses go through handles to methods of the tile or the scene view. Pictures and dust take
 * their colours from one table of habitats.
 */
#include "game/activities/trip/FindPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/util/StringFormat.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/activities/trip/FindSceneView.h"
#include "game/activities/trip/TileComponent.h"
#include "game/activities/trip/TileSelector.h"
#include "game/activities/trip/TrackItemView.h"
#include "game/meta/ParticlePrefabs.h"
#include "game/meta/ui/BottomOfferPrefabs.h"
#include "game/meta/ui/ScrollSnap.h"
#include "game/meta/ui/ToastHint.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <map>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using Platform::Color;
    using Platform::GameObject;
    using Platform::Vector2;

    namespace
    {
        constexpr float k_tileSize = 160;
        constexpr Color k_button{0.3f, 0.55f, 0.4f, 1};
        constexpr Color k_grey{0.45f, 0.45f, 0.5f, 1};
        constexpr Color k_gold{0.7f, 0.5f, 0.1f, 1};

        // The cover colours closed tiles, the ground colours opened tiles, the print backing and
        // the dust, and the background lies behind the board.
        struct HabitatLook
        {
            Color cover;
            Color ground;
            Color background;
        };

        HabitatLook LookOf(const std::string& habitat)
        {
            static const std::map<std::string, HabitatLook> k_looks = {
                {"Savanna", {{0.72f, 0.6f, 0.3f, 1}, {0.88f, 0.78f, 0.52f, 1}, {0.55f, 0.45f, 0.22f, 1}}},
                {"Underwater", {{0.15f, 0.4f, 0.6f, 1}, {0.85f, 0.8f, 0.6f, 1}, {0.08f, 0.25f, 0.45f, 1}}},
                {"Polar", {{0.75f, 0.85f, 0.95f, 1}, {0.95f, 0.97f, 1, 1}, {0.5f, 0.62f, 0.75f, 1}}},
                {"Mountain", {{0.45f, 0.5f, 0.55f, 1}, {0.7f, 0.7f, 0.68f, 1}, {0.3f, 0.34f, 0.38f, 1}}},
                {"Island", {{0.3f, 0.6f, 0.35f, 1}, {0.9f, 0.85f, 0.65f, 1}, {0.2f, 0.5f, 0.55f, 1}}},
                {"Meadow", {{0.4f, 0.65f, 0.3f, 1}, {0.6f, 0.48f, 0.32f, 1}, {0.28f, 0.45f, 0.2f, 1}}},
            };
            auto found = k_looks.find(habitat);
            // An unknown habitat gets the Savanna colours. That entry must stay in the table,
            // since at() throws when its key is missing.
            return found == k_looks.end() ? k_looks.at("Savanna") : found->second;
        }

        // A flat square picture with a darker rim and a speckle that differs per variant.
        std::shared_ptr<Platform::Sprite> Swatch(const std::string& name, Color colour, int variant)
        {
            // Kept by name alone: a second call with the same name returns the first picture,
            // whatever colour or variant it asks for. Each pair of colour and variant therefore
            // needs a name of its own.
            static std::map<std::string, std::shared_ptr<Platform::Sprite>> s_made;
            if (auto found = s_made.find(name); found != s_made.end()) return found->second;
            constexpr int k_size = 32;
            auto texture = std::make_shared<Platform::Texture>(k_size, k_size);
            // Clamped before the cast, because a value above 255 does not fit the byte. Fractions
            // are cut off: 0.75 becomes 191.
            auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
            for (int y = 0; y < k_size; ++y)
                for (int x = 0; x < k_size; ++x)
                {
                    // Two pixels on each side: 0, 1, 30 and 31 of 32.
                    const bool rim = x < 2 || y < 2 || x >= k_size - 2 || y >= k_size - 2;
                    // Marks about one pixel in 23, and the variant shifts the pattern. Pixel (2,
                    // 6) gives 14 + 78 = 92 = 4 × 23 in variant 0, so it is a speck; variant 1
                    // adds 5 and it is not.
                    const bool speck = ((x * 7 + y * 13 + variant * 5) % 23) == 0;
                    const float shade = rim ? 0.75f : (speck ? 0.88f : 1.0f);
                    // Alpha is always 255, so the alpha of the colour passed in has no effect.
                    texture->SetPixel(x, y, {byte(colour.r * shade), byte(colour.g * shade), byte(colour.b * shade), 255});
                }
            texture->SetName(name);
            auto sprite = std::make_shared<Platform::Sprite>(texture, Platform::Rect(0, 0, k_size, k_size), Platform::Sprite::k_pivotCentre, name);
            s_made[name] = sprite;
            return sprite;
        }

        Platform::UI::Image* Picture(GameObject* parent, const std::string& name, Vector2 size, Color colour, bool active)
        {
            Platform::UI::Image* image = ScreenParts::Panel(parent, name, size, {}, colour);
            image->GetGameObject().SetActive(active);
            // A part that starts hidden is shown by the state it stands for.
            if (!active) image->GetGameObject().AddComponent<Platform::UI::HiddenOnPurpose>();
            return image;
        }

        // The end colour is the start colour with alpha 0, so the particles fade out without
        // changing hue while they shrink from 22 to 4.
        Platform::ParticleSystem::Settings Burst(Color colour)
        {
            Platform::ParticleSystem::Settings s;
            s.m_count = 14;
            s.m_lifetimeMin = 0.3f;
            s.m_lifetimeMax = 0.6f;
            s.m_speedMin = 120;
            s.m_speedMax = 260;
            s.m_sizeStart = 22;
            s.m_sizeEnd = 4;
            s.m_colourStart = colour;
            s.m_colourEnd = {colour.r, colour.g, colour.b, 0};
            return s;
        }

        // Stacks the ground, print, shadow and cover on one root and leaves only the cover active,
        // which is a closed tile. The tile component gets a pointer to each part and switches them
        // later.
        void BuildTile(GameObject& root)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({k_tileSize, k_tileSize});
            auto* hit = root.AddComponent<Platform::UI::Image>();
            // Fully clear, so it shows nothing; it gives the root an area of its own for the
            // button added further down.
            hit->SetColor(Color::Clear());
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(FindPrefabs::k_tileAnimationPath));
            auto* tile = root.AddComponent<TileComponent>();
            tile->m_animator = animator;
            tile->m_uncovered = Picture(&root, "Ground", {k_tileSize, k_tileSize}, Color::White(), false);
            // 70 percent of 160 gives a print of 112, so the ground stays visible around it.
            tile->m_image = Picture(&root, "Print", {k_tileSize * 0.7f, k_tileSize * 0.7f}, Color::White(), false);
            // The print takes no taps, so it does not block the button on the root; the shadow and
            // the marker do the same.
            tile->m_image->SetRaycastTarget(false);
            tile->m_shadow = Picture(&root, "Shadow", {k_tileSize, k_tileSize}, {0.1f, 0.1f, 0.15f, 0.45f}, false);
            tile->m_shadow->SetRaycastTarget(false);
            tile->m_cover = Picture(&root, "Cover", {k_tileSize, k_tileSize}, Color::White(), true);
            // Gone once the tile is uncovered.
            tile->m_cover->GetGameObject().AddComponent<Platform::UI::HiddenOnPurpose>();
            Platform::Handle<TileComponent> target(tile);
            // The tile has two buttons. The one on the cover opens it and goes away with the
            // cover; the one on the root reports taps as OnTapped.
            auto* cover = tile->m_cover->GetGameObject().AddComponent<Platform::UI::Button>();
            cover->OnClick.Add([target] {
                if (TileComponent* t = target.Get()) t->OnCoverTapped();
            });
            auto* select = root.AddComponent<Platform::UI::Button>();
            select->OnClick.Add([target] {
                if (TileComponent* t = target.Get()) t->OnTapped();
            });
            Platform::UI::Image* marker = Picture(&root, "Selected", {k_tileSize, 14}, k_gold, false);
            // A bar 14 high centred at -80 + 7 = -73, so its lower edge meets that of the tile.
            marker->GetRectTransform()->SetAnchoredPosition({0, -k_tileSize / 2 + 7});
            marker->SetRaycastTarget(false);
            tile->m_selected = &marker->GetGameObject();
        }

        // Makes an object with no visible parts, only a selector that carries the sprites of one
        // habitat. The board code reads them from there and hides the object.
        void BuildTileSet(GameObject& root, const std::string& habitat)
        {
            const HabitatLook look = LookOf(habitat);
            auto* selector = root.AddComponent<TileSelector>();
            selector->m_backgroundSprite = Swatch(habitat + "Background", look.background, 0);
            selector->m_printSprite = Swatch(habitat + "Backing", {look.ground.r, look.ground.g, look.ground.b, 1}, 3);
            for (int i = 0; i < 2; ++i)
            {
                // Two shades, 1 and 0.92, so neighbouring tiles need not look the same.
                const float shade = 1.0f - 0.08f * static_cast<float>(i);
                selector->m_coverSprites.push_back(Swatch(habitat + "Cover" + std::to_string(i),
                                                          {look.cover.r * shade, look.cover.g * shade, look.cover.b * shade, 1}, i));
                // Grounds use variants 2 and 3 where the covers use 0 and 1, so the specks change
                // when a tile is opened.
                selector->m_uncoveredSprites.push_back(Swatch(habitat + "Ground" + std::to_string(i),
                                                              {look.ground.r * shade, look.ground.g * shade, look.ground.b * shade, 1}, i + 2));
            }
        }

        // The grey base is always shown. The two marks over it start hidden and are 22 against 26,
        // which leaves a rim of 2 around them.
        void BuildPip(GameObject& root)
        {
            root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({26, 26});
            auto* pip = root.AddComponent<PipView>();
            Picture(&root, "Off", {26, 26}, {0.2f, 0.2f, 0.2f, 0.6f}, true)->SetRaycastTarget(false);
            Platform::UI::Image* on = Picture(&root, "On", {22, 22}, {0.35f, 0.85f, 0.4f, 1}, false);
            on->SetRaycastTarget(false);
            pip->m_iconOn = &on->GetGameObject();
            Platform::UI::Image* mythical = Picture(&root, "Mythical", {22, 22}, k_gold, false);
            mythical->SetRaycastTarget(false);
            pip->m_mythical = &mythical->GetGameObject();
        }

        void BuildItem(GameObject& root)
        {
            root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({200, 200});
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(FindPrefabs::k_itemAnimationPath));
            auto* item = root.AddComponent<TrackItemView>();
            item->m_animator = animator;
            item->m_backing = Picture(&root, "Backing", {190, 190}, Color::White(), true);
            item->m_backing->SetRaycastTarget(false);
            item->m_icon = Picture(&root, "Icon", {120, 120}, Color::White(), true);
            item->m_icon->GetRectTransform()->SetAnchoredPosition({0, 20});
            item->m_icon->SetRaycastTarget(false);
            // The row starts empty: the item gets this holder and the path of the pip template, so
            // the number of pips is not fixed here.
            Platform::UI::RectTransform* pips = ScreenParts::Rect(&root, "Pips", {190, 30}, {0, -70});
            auto* row = pips->GetGameObject().AddComponent<Platform::UI::HorizontalLayoutGroup>();
            row->SetSpacing(4);
            // Pips keep their own size and stay together in the middle, not spread over the row.
            // Six of them take 6 × 26 + 5 × 4 = 176 of the 190; seven would need 206.
            row->SetChildForceExpand(false, false);
            row->SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
            item->m_pipHolder = &pips->GetGameObject();
            item->m_pipTemplate = FindPrefabs::k_pipTemplate;
            Platform::UI::Image* featured = Picture(&root, "Featured", {40, 40}, k_gold, false);
            // 75 + 20 = 95 is half the width of the backing, so the badge sits flush in its upper
            // right corner.
            featured->GetRectTransform()->SetAnchoredPosition({75, 75});
            featured->SetRaycastTarget(false);
            item->m_featuredHolder = &featured->GetGameObject();
        }

        // Makes a button whose caption is looked up by key once, at build time, and whose click
        // calls the given method of the view. The handle turns a click into nothing when the view
        // is already gone.
        Platform::UI::Button* Press(GameObject* parent, const char* name, const std::string& key, Vector2 size, Vector2 position, Color colour,
                                    FindSceneView* view, void (FindSceneView::*press)())
        {
            Platform::UI::Button* button = ScreenParts::Button(parent, name, LocalisationExtension::LocaliseGame(key), size, position, colour, 36);
            Platform::Handle<FindSceneView> target(view);
            button->OnClick.Add([target, press] {
                if (FindSceneView* v = target.Get()) (v->*press)();
            });
            return button;
        }

        // Depends on the button having a child named Label; without one the result is null.
        Platform::UI::Label* LabelOf(Platform::UI::Button* button)
        {
            GameObject* label = button->GetGameObject().Find("Label");
            return label ? label->GetComponent<Platform::UI::Label>() : nullptr;
        }
    }

    void FindPrefabs::RegisterTemplates()
    {
        Platform::Resources::RegisterTemplate(FindSceneController::k_tileTemplate, [](GameObject& root) { BuildTile(root); });
        for (const char* habitat : k_habitats)
        {
            // A copy that the builder captures by value, since it runs long after this loop has
            // ended.
            const std::string id = habitat;
            // The board code fills the same format with the category's type, so each habitat name
            // here must be spelt exactly like that type.
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(FindSceneController::k_tilePathFormat, id),
                                                  [id](GameObject& root) { BuildTileSet(root, id); });
        }
        Platform::Resources::RegisterTemplate(k_itemTemplate, [](GameObject& root) { BuildItem(root); });
        Platform::Resources::RegisterTemplate(k_pipTemplate, [](GameObject& root) { BuildPip(root); });
        for (const char* toast : {"ToastPerfectFind", "ToastPerfectFindFeatured"}) ToastHint::RegisterImageTemplate(toast);
        // Dust of the habitat's ground where a tile opens, smoke where a mine goes off (in the screen's pixels).
        for (const char* habitat : k_habitats)
        {
            // Goes through the same lookup as the tile set, so the dust matches the opened ground,
            // also for a habitat that falls back to the Savanna colours.
            Platform::ParticleSystem::Settings dust = Burst(LookOf(habitat).ground);
            ParticlePrefabs::Register(std::string("Particles/Find/Tile") + habitat, dust);
        }
        ParticlePrefabs::Register("Particles/Find/Mine", Burst({0.25f, 0.22f, 0.22f, 1}));
    }

    // Assembles the whole screen under one canvas layer. The panels for the idle, finished and
    // ended states are built side by side and start hidden, to be shown when their state comes.
    void FindPrefabs::BuildScene()
    {
        GameObject* layer = ScreenParts::Layer("FindCanvas", 10, true);
        auto* animator = layer->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = layer->AddComponent<FindSceneView>();
        view->SetFSMAnimator(animator);

        Platform::UI::Image* background = ScreenParts::Panel(layer, "Background", {}, {}, Color::White());
        // Stretching replaces the empty size given above, so the background follows the layer.
        background->GetRectTransform()->Stretch();
        background->SetRaycastTarget(false);
        view->m_backgroundSprite = background;
        ScreenParts::Text(layer, "Title", LocalisationExtension::LocaliseGame("FindTitle"), {900, 100}, {0, 860}, 56);
        ScreenParts::Text(layer, "LivesCaption", LocalisationExtension::LocaliseGame("FindLives"), {300, 60}, {360, 760}, 34);
        // Only the number is kept by the view; the title and the caption are written once and
        // stay.
        view->m_livesText = ScreenParts::Text(layer, "Lives", "", {200, 90}, {360, 690}, 64);

        // The grid sizes its cells to the board's area, an object of its own:
        // a grid measuring itself would keep the first size it read.
        Platform::UI::RectTransform* board = ScreenParts::Rect(layer, "Board", {960, 960}, {0, 120});
        Platform::UI::RectTransform* tiles = ScreenParts::Rect(&board->GetGameObject(), "Tiles", {960, 960}, {});
        auto* grid = tiles->GetGameObject().AddComponent<CoreFramework::AutoGridLayout>();
        grid->m_parent = board;
        grid->m_fitInParent = true;
        grid->SetSpacing({8, 8});
        grid->SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        view->m_tilesHolder = &tiles->GetGameObject();
        view->m_gridLayout = grid;

        // The track list: one entry per print on the board, snapped to the one last found.
        Platform::UI::RectTransform* viewport = ScreenParts::Rect(layer, "Tracks", {1000, 220}, {0, -500});
        viewport->GetGameObject().AddComponent<Platform::UI::RectMask>();
        auto* scroll = viewport->GetGameObject().AddComponent<Platform::UI::ScrollView>();
        // The list scrolls sideways only, as its entries stand in one row.
        scroll->SetVertical(false);
        auto* snap = viewport->GetGameObject().AddComponent<ScrollSnap>();
        snap->m_scrollRect = scroll;
        Platform::UI::RectTransform* content = ScreenParts::Rect(&viewport->GetGameObject(), "Content", {1000, 220}, {});
        // Anchor and pivot both lie at the middle of the left edge, so the row grows to the right
        // as entries are added and the first one keeps its place.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        auto* row = content->GetGameObject().AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row->SetSpacing(10);
        // Entries keep their own width; stretched ones would fill the viewport instead of running
        // past its edge.
        row->SetChildForceExpand(false, false);
        row->SetChildAlignment(Platform::UI::TextAnchor::MiddleLeft);
        row->SetPadding({10, 10, 10, 10});
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
        // The snap needs both the scroll view and this row, which is made later, so its fields are
        // filled in two places.
        snap->m_layoutGroup = row;
        view->m_scrollSnap = snap;
        view->m_trackItemHolder = &content->GetGameObject();
        view->m_trackItemTemplate = k_itemTemplate;

        Platform::UI::Button* restart = Press(layer, "Restart", "FindRestart", {300, 110}, {-360, -700}, k_grey, view, &FindSceneView::OnRestartPressed);
        view->m_restartButton = &restart->GetGameObject();
        // The cost label is the button's own label, so what the view writes there replaces the
        // caption set here.
        view->m_restartCost = LabelOf(restart);
        restart->GetGameObject().SetActive(false);
        Press(layer, "Info", "FindInfo", {110, 110}, {440, 860}, k_grey, view, &FindSceneView::OnInfoPressed);

        // Children are placed relative to the panel: -720 + 20 = -700 puts its buttons level with
        // Restart, and Reveal at x = 360 mirrors Restart at -360.
        GameObject* idle = &ScreenParts::Rect(layer, "IdlePanel", {1080, 300}, {0, -720})->GetGameObject();
        Platform::UI::Button* extra = Press(idle, "Extra", "FindExtraButton", {320, 110}, {0, 20}, k_gold, view, &FindSceneView::OnExtraPressed);
        view->m_extraButton = &extra->GetGameObject();
        view->m_extraCost = LabelOf(extra);
        // Hidden on its own besides the panel, so showing the idle panel does not bring up the
        // offer; the button has to be switched on separately.
        extra->GetGameObject().SetActive(false);
        Press(idle, "Reveal", "FindReveal", {300, 110}, {360, 20}, k_button, view, &FindSceneView::OnRevealPressed);
        idle->SetActive(false);

        GameObject* finished = &ScreenParts::Rect(layer, "FinishedPanel", {1080, 1920}, {})->GetGameObject();
        // Fills the panel and is made before the texts and buttons, as the backdrop they stand on.
        ScreenParts::Panel(finished, "Shade", {1080, 1920}, {}, {0, 0, 0, 0.55f});
        view->m_finishText = ScreenParts::Text(finished, "Text", "", {900, 120}, {0, 250}, 48);
        // A second button for the same action as the one in the idle panel. Each has its own cost
        // label, so a change of price must be written to both.
        Platform::UI::Button* finishedExtra =
            Press(finished, "Extra", "FindExtraButton", {600, 120}, {0, 80}, k_gold, view, &FindSceneView::OnExtraPressed);
        view->m_finishedExtraCost = LabelOf(finishedExtra);
        Platform::UI::Button* watch = Press(finished, "Watch", "FindWatch", {600, 120}, {0, -60}, k_button, view, &FindSceneView::OnWatchAdPressed);
        view->m_watchText = LabelOf(watch);
        // Its lower edge is at -200 - 60 = -260 and the upper edge of the track list at -500 + 110
        // = -390, so the offer at -325 stands midway between them.
        Press(finished, "End", "FindEnd", {600, 120}, {0, -200}, k_grey, view, &FindSceneView::OnNextPressed);
        // Out of lives: one offer between the choices and the track list.
        BottomOfferPrefabs::Build(finished, {0, -325}, 960);
        finished->SetActive(false);

        GameObject* ended = &ScreenParts::Rect(layer, "EndedPanel", {1080, 400}, {0, -700})->GetGameObject();
        view->m_choiceText = ScreenParts::Text(ended, "Choice", "", {1000, 90}, {0, 120}, 40);
        Platform::UI::Button* next = Press(ended, "NextGame", "GoTag", {340, 120}, {330, 0}, k_button, view, &FindSceneView::OnNextGamePressed);
        view->m_nextGameButton = &next->GetGameObject();
        view->m_nextGameText = LabelOf(next);
        // Starts hidden apart from its panel, so the end of a board can be shown without the way
        // on to a next game.
        next->GetGameObject().SetActive(false);
        // The holder, not the button, is what the view switches on and off, so anything added
        // beside the button goes with it.
        GameObject* retry = &ScreenParts::Rect(ended, "Retry", {600, 140}, {0, 0})->GetGameObject();
        // Calls the same method as the Restart button above, so both ways of starting again share
        // one path and differ only in their cost labels.
        Platform::UI::Button* retryButton = Press(retry, "RetryButton", "FindRestart", {440, 120}, {}, k_gold, view, &FindSceneView::OnRestartPressed);
        view->m_retryHolder = retry;
        view->m_retryCost = LabelOf(retryButton);
        retry->SetActive(false);
        ended->SetActive(false);

        // Built without Press, because its click is not tied to a method here; the view receives
        // the button itself.
        Platform::UI::Button* back = ScreenParts::Button(layer, "Back", LocalisationExtension::LocaliseGame("BackButton"), {220, 100}, {-400, 860}, k_grey);
        view->SetBackButton(back);

        // Made last, on an object of its own, so that the director receives a view whose parts are
        // all in place.
        auto* director = GameObject::Create("FindDirector")->AddComponent<FindLocalDirector>();
        director->SetView(view);
    }
}
