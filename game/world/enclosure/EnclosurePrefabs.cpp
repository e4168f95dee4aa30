/*
 * Builds the enclosure scenes from plain coloured shapes and registers them as templates by
 * resource path. RegisterTemplates reads the type of each listed category and stores a builder;
 * when a builder runs, it hands an empty root object to BuildEnvironment, which fills it. The
 * small helpers draw ground, fences, buildings and scenery, and some of the objects they return
 * are collected into two structs, the layers and the parts. An EnclosureView added to the root
 * near the end receives both, so whatever that view needs has to be created before then. The
 * remaining templates are a tutorial arrow, two short screen effects and a particle effect.
 */
#include "game/world/enclosure/EnclosurePrefabs.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TransformFollower.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticlePrefabs.h"
#include "game/model/CategoryData.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "game/world/enclosure/EnclosureView.h"
#include "game/world/enclosure/TimedLife.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/UnlockableView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TileLayer.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <string>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;

        constexpr Color k_fence{0.6f, 0.42f, 0.25f};
        constexpr Color k_path{0.87f, 0.78f, 0.56f};
        constexpr Color k_trunk{0.45f, 0.3f, 0.18f};
        constexpr Color k_leaves{0.2f, 0.5f, 0.22f};
        constexpr Color k_rock{0.62f, 0.6f, 0.57f};
        constexpr Color k_shadow{0, 0, 0, 0.2f};
        // Everything made by Flat goes on this sorting layer, so the order numbers of flat pieces
        // only rank them against each other: ground 0, pen and path 1, pool and baby spot 2.
        constexpr int k_groundLayer = -1;
        // What the camera may show: x from -6 to 5, y from -9 to 7.
        constexpr int k_boundsLeft = -6, k_boundsBottom = -9, k_boundsWidth = 12, k_boundsHeight = 17;

        // The two flat colours of one enclosure type: ground fills the whole camera area, pen the
        // fenced part.
        struct Look
        {
            // Compared letter for letter with the type text of the definition file, so spelling
            // and case must match.
            const char* type;
            Color ground;
            Color pen;
        };
        // The first entry doubles as the fallback, so its place matters. Keep the count equal to
        // the entries: a spare slot would hold a null type, which LookOf cannot compare with a
        // string.
        constexpr std::array<Look, 7> k_looks = {{{"Savanna", {0.8f, 0.72f, 0.45f}, {0.85f, 0.76f, 0.5f}},
                                                  {"Mountain", {0.6f, 0.66f, 0.58f}, {0.72f, 0.74f, 0.7f}},
                                                  {"Polar", {0.82f, 0.88f, 0.93f}, {0.92f, 0.95f, 0.98f}},
                                                  {"Underwater", {0.2f, 0.45f, 0.72f}, {0.3f, 0.58f, 0.84f}},
                                                  {"Island", {0.9f, 0.84f, 0.6f}, {0.93f, 0.87f, 0.62f}},
                                                  {"Meadow", {0.5f, 0.74f, 0.36f}, {0.58f, 0.8f, 0.4f}},
                                                  {"Work", {0.55f, 0.45f, 0.33f}, {0.62f, 0.5f, 0.36f}}}};

        // A linear search; an unknown or empty type gives the first entry. The reference points
        // into the constant table, so it stays valid after the call.
        const Look& LookOf(const std::string& type)
        {
            for (const Look& look : k_looks)
                if (type == look.type) return look;
            return k_looks[0];
        }

        // Positions are centres, as in WorldArt::Shape; the only difference from calling that
        // directly is the sorting layer set afterwards.
        Platform::SpriteRenderer* Flat(Platform::GameObject* parent, const std::string& name, Vector2 at, Vector2 size, Color colour, int order,
                                       bool round = false)
        {
            Platform::SpriteRenderer* renderer = WorldArt::Shape(parent, name, at, size, colour, order, round);
            renderer->SetSortingLayer(k_groundLayer);
            return renderer;
        }

        // Marks a block of cells, with the right and top ends left out: left -4 and width 8 fill x
        // from -4 to 3. The tile only marks a cell as belonging to the area.
        Platform::TileLayer* Cells(Platform::GameObject* root, const std::string& name, int left, int bottom, int width, int height)
        {
            auto* layer = root->CreateChild(name)->AddComponent<Platform::TileLayer>();
            for (int y = bottom; y < bottom + height; ++y)
                for (int x = left; x < left + width; ++x) layer->SetTile({x, y, 0}, '#');
            return layer;
        }

        // A fence piece centred on its position. The obstacle takes the full size passed in, while
        // the drawn bar of a horizontal piece is thinner and raised a little.
        void Rail(Platform::GameObject* root, const std::string& name, Vector2 at, Vector2 size)
        {
            Platform::GameObject* rail = SceneryParts::Standing(root, name, at);
            // The longer side decides the direction; a vertical piece gets one plain bar and no
            // posts.
            const bool across = size.x >= size.y;
            WorldArt::Shape(rail, "Rail", {0, across ? 0.15f : 0.0f}, {size.x, across ? 0.1f : size.y}, k_fence, 1);
            // Posts stand every 0.75 from the left end: a width of 3 gives five, from -1.5 to 1.5.
            // The extra 0.01 keeps rounding in the float sum from dropping the last one. A width
            // that is no multiple of 0.75 ends without a post at its right end.
            if (across)
                for (float x = -size.x / 2; x <= size.x / 2 + 0.01f; x += 0.75f) WorldArt::Shape(rail, "Post", {x, 0.12f}, {0.08f, 0.3f}, k_fence, 2);
            SceneryParts::Obstacle(rail, size);
        }

        // A simple building whose origin is the middle of its foot, so the base is lifted by half
        // its height.
        Platform::GameObject* Place(Platform::GameObject* root, const std::string& name, Vector2 at, Vector2 footprint, Color colour)
        {
            Platform::GameObject* place = SceneryParts::Standing(root, name, at);
            WorldArt::Shape(place, "Plot", {0, 0.05f}, {footprint.x, 0.3f}, k_shadow, 0, true);
            WorldArt::Shape(place, "Base", {0, footprint.y / 2}, footprint, colour, 1);
            // Only the lowest 0.3 blocks movement, whatever the height. The hut at y 3.2 is drawn
            // up to 4.1 but blocks only up to 3.5, which leaves room to pass behind it.
            SceneryParts::Obstacle(place, {footprint.x, 0.3f}, {0, 0.15f});
            return place;
        }

        // An empty child that serves purely as a position; nothing is drawn for it.
        Platform::GameObject* Marker(Platform::GameObject* root, const std::string& name, Vector2 at)
        {
            Platform::GameObject* marker = root->CreateChild(name);
            marker->GetTransform().SetLocalPosition({at.x, at.y, 0});
            return marker;
        }

        // All measures scale with size and rise from the foot. At 1.1 the trunk reaches 0.66 and
        // the crown starts at 0.44, so the two overlap without a gap. No obstacle is added here.
        void Tree(Platform::GameObject* parent, Vector2 at, float size)
        {
            Platform::GameObject* tree = SceneryParts::Standing(parent, "Tree", at);
            WorldArt::Shape(tree, "Shadow", {0.1f, 0.05f}, {0.9f * size, 0.3f * size}, k_shadow, 0, true);
            WorldArt::Shape(tree, "Trunk", {0, 0.3f * size}, {0.18f * size, 0.6f * size}, k_trunk, 1);
            WorldArt::Shape(tree, "Crown", {0, 0.85f * size}, {0.9f * size, 0.9f * size}, k_leaves, 2, true);
        }

        void Rock(Platform::GameObject* parent, Vector2 at, float size)
        {
            Platform::GameObject* rock = SceneryParts::Standing(parent, "Rock", at);
            WorldArt::Shape(rock, "Stone", {0, 0.2f * size}, {0.7f * size, 0.45f * size}, k_rock, 1, true);
        }

        // Spreads the dots evenly on a ring of radius 60 around the root. With a dot width of 28
        // the ring reaches 74 from the centre, inside the 80 that the root's rectangle allows.
        void ScreenEffect(Platform::GameObject& root, Color colour, int dots, float life)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({160, 160});
            for (int i = 0; i < dots; ++i)
            {
                // A full turn in radians shared among the dots: six dots stand 60 degrees apart.
                // With zero dots the loop never runs, so there is no division by zero.
                const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(dots);
                Platform::UI::RectTransform* dot = SceneryParts::Rect(&root, "Dot", {28, 28}, {60 * std::cos(angle), 60 * std::sin(angle)});
                auto* image = dot->GetGameObject().AddComponent<Platform::UI::Image>();
                image->SetSprite(WorldArt::Disc());
                image->SetColor(colour);
                // The dots are decoration, so they must not catch taps meant for the interface
                // beneath them.
                image->SetRaycastTarget(false);
            }
            root.AddComponent<TimedLife>()->m_seconds = life;
        }

        // The follower steers the root's rectangle, while the label hangs 140 above it, so the
        // downward triangle points at the followed target instead of covering it.
        void BuildArrow(Platform::GameObject& root)
        {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({90, 90});
            Platform::UI::Label* arrow = SceneryParts::Text(&root, "Arrow", "\u25BC", {90, 90}, 80);
            arrow->GetRectTransform()->SetAnchoredPosition({0, 140});
            root.AddComponent<CoreFramework::TransformFollower>()->SetRectTransform(rect);
        }

        // A bee buzzing about the hut for a few seconds: one particle, its
        // path a slow drift, then it is gone.
        Platform::ParticleSystem::Settings Bee()
        {
            Platform::ParticleSystem::Settings s;
            s.m_count = 1;
            s.m_lifetimeMin = 5.0f;
            s.m_lifetimeMax = 6.0f;
            s.m_speedMin = 0.3f;
            s.m_speedMax = 0.5f;
            s.m_direction = 0;
            s.m_spread = 40;
            s.m_sizeStart = 0.18f;
            s.m_sizeEnd = 0.16f;
            s.m_colourStart = {0.95f, 0.8f, 0.15f, 1.0f};
            // The alpha ends at 0.8, not 0, so the bee stays clearly visible until its lifetime
            // runs out.
            s.m_colourEnd = {0.95f, 0.8f, 0.15f, 0.8f};
            return s;
        }

        // The first registration of a path wins. Calling RegisterTemplates again therefore changes
        // nothing, and a template registered earlier under the same path is kept.
        void Register(const std::string& path, Platform::TemplateBuilder builder)
        {
            if (!Platform::Resources::HasTemplate(path)) Platform::Resources::RegisterTemplate(path, std::move(builder));
        }
    }

    // The construction flag outranks the type: it forces the "Work" colours, rules out the
    // underwater extras and hides the hut and the incubator.
    void EnclosurePrefabs::BuildEnvironment(Platform::GameObject& root, const std::string& type, bool underConstruction)
    {
        const Look& look = LookOf(underConstruction ? "Work" : type);
        const bool underwater = !underConstruction && type == CategoryData::k_underwater;
        Platform::GameObject* top = &root;
        Flat(top, "Ground", {k_boundsLeft + k_boundsWidth / 2.0f, k_boundsBottom + k_boundsHeight / 2.0f},
             {static_cast<float>(k_boundsWidth), static_cast<float>(k_boundsHeight)}, look.ground, 0);
        // The extra 0.6 is a margin of 0.3 on each side, the same distance at which the fences
        // stand below; change them together.
        Flat(top, "Pen", {k_penLeft + k_penWidth / 2.0f, k_penBottom + k_penHeight / 2.0f}, {k_penWidth + 0.6f, k_penHeight + 0.6f}, look.pen, 1);
        Flat(top, "Path", {0, -4.0f}, {10, 2.2f}, k_path, 1);
        if (underwater) Flat(top, "Pool", {0, 1}, {5.6f, 5.4f}, Color(0.25f, 0.55f, 0.9f, 0.8f), 2, true);

        Platform::TileLayer* animals = Cells(top, "AnimalCells", k_penLeft, k_penBottom, k_penWidth, k_penHeight);
        // The babies' cells are the lower left 3 by 2 corner of the pen and also belong to the
        // animals' cells. The baby focus point and the interaction spot use fixed coordinates, so
        // they do not follow if the pen constants move.
        Platform::TileLayer* babies = Cells(top, "BabyCells", k_penLeft, k_penBottom, 3, 2);
        // Two rows of cells on the path, y -5 and -4, between the unseen edges at x -4.6 and 4.6.
        Platform::TileLayer* visitors = Cells(top, "VisitorCells", -4, -5, 8, 2);
        Platform::TileLayer* bounds = Cells(top, "CameraBounds", k_boundsLeft, k_boundsBottom, k_boundsWidth, k_boundsHeight);

        // The fences: the front one keeps the visitors out.
        const float left = k_penLeft - 0.3f, right = k_penLeft + k_penWidth + 0.3f;
        const float bottom = k_penBottom - 0.3f, up = k_penBottom + k_penHeight + 0.3f;
        Rail(top, "FenceFront", {(left + right) / 2, bottom}, {right - left, 0.16f});
        Rail(top, "FenceBack", {(left + right) / 2, up}, {right - left, 0.16f});
        Rail(top, "FenceLeft", {left, (bottom + up) / 2}, {0.12f, up - bottom});
        Rail(top, "FenceRight", {right, (bottom + up) / 2}, {0.12f, up - bottom});
        // An unseen edge keeps the visitors on their path.
        for (auto [name, at, size] : {std::tuple{"EdgeLeft", Vector2{-4.6f, -4}, Vector2{0.2f, 3}}, std::tuple{"EdgeRight", Vector2{4.6f, -4}, Vector2{0.2f, 3}},
                                      std::tuple{"EdgeBottom", Vector2{0, -5.3f}, Vector2{10, 0.2f}}})
        {
            // These carry an obstacle but no shape. The bottom edge runs from x -5 to 5 and the
            // side edges down to y -5.5, so they overlap at the corners and leave no gap.
            Platform::GameObject* edge = top->CreateChild(name);
            edge->GetTransform().SetLocalPosition({at.x, at.y, 0});
            SceneryParts::Obstacle(edge, size);
        }

        // Collects the objects the view will work with; it is handed over at the end, once filled.
        EnclosureView::Parts parts;
        parts.breedingView = Place(top, "BreedingHut", {-4.4f, 3.2f}, {1.2f, 0.9f}, Color(0.8f, 0.55f, 0.35f));
        parts.incubatorView = Place(top, "Incubator", {4.4f, 3.2f}, {1.0f, 0.8f}, Color(0.85f, 0.85f, 0.9f));
        // The boost buildings stand on their places; they open once the tutorial is over.
        Platform::GameObject* ticketHut = SceneryParts::Standing(top, "TicketHutPlace", {-4.6f, -1.6f});
        Platform::GameObject* vending = SceneryParts::Standing(top, "VendingMachinePlace", {4.6f, -1.6f});
        parts.capacityBoostView = BuildingFactory::CreateBuildingView(BuildingFactory::k_ticketHutPath, ticketHut);
        parts.rateBoostView = BuildingFactory::CreateBuildingView(BuildingFactory::k_vendingMachinePath, vending);
        // Hides the holders, not the building views, so activating a holder is what brings its
        // building into sight.
        for (Platform::GameObject* place : {ticketHut, vending}) place->SetActive(false);
        // Both buildings are still created during construction, so their entries in the parts are
        // filled in every environment.
        if (underConstruction)
            for (Platform::GameObject* place : {parts.breedingView, parts.incubatorView}) place->SetActive(false);

        // The keeper sign offers a keeper when tapped.
        Platform::GameObject* sign = SceneryParts::Standing(top, "ZookeeperSign", {4.5f, 0.6f});
        WorldArt::Shape(sign, "Post", {0, 0.3f}, {0.08f, 0.6f}, k_trunk, 1);
        WorldArt::Shape(sign, "Board", {0, 0.7f}, {0.8f, 0.45f}, Color(0.95f, 0.92f, 0.8f), 2);
        WorldArt::Shape(sign, "Cap", {0, 0.72f}, {0.3f, 0.18f}, Color(0.25f, 0.45f, 0.25f), 3, true);
        // The tap area is a little wider than the board and also covers most of the post, from y
        // 0.05 to 0.95. As a trigger on the touch layer it takes taps without blocking anyone who
        // walks past.
        auto* signCollider = sign->AddComponent<Platform::BoxCollider2D>();
        signCollider->SetSize({0.9f, 0.9f});
        signCollider->SetOffset({0, 0.5f});
        signCollider->SetTrigger(true);
        signCollider->SetLayer(WorldArt::k_layerTouch);
        auto* signTouch = sign->AddComponent<TouchComponent>();
        signTouch->SetTouchPriority(4);
        // The sign starts hidden; the view gets it through the parts and can show it.
        sign->SetActive(false);
        parts.zookeeperSignHolder = sign;

        parts.focusPoints = {{FocusType::Animals, Marker(top, "FocusAnimals", {0, -0.3f})},
                             {FocusType::Babies, Marker(top, "FocusBabies", {-1.5f, -1})},
                             {FocusType::Visitors, Marker(top, "FocusVisitors", {0, -3.0f})}};
        // Holders sit 2.2 apart starting at x -2.2, so the first three land at -2.2, 0 and 2.2.
        // Their place in the list equals the number in their name.
        for (int i = 0; i < k_progressHolders; ++i)
            parts.progressHolders.push_back(Marker(top, "ProgressHolder" + std::to_string(i), {-2.2f + 2.2f * static_cast<float>(i), -2.9f}));

        auto* interaction = Flat(top, "BabyInteraction", {-1.5f, -1}, {2.4f, 1.6f}, Color(1, 1, 1, 0.12f), 2, true);

        Platform::GameObject* decorations = top->CreateChild("Decorations");
        if (underwater)
        {
            for (Vector2 at : {Vector2{-2.5f, 3}, Vector2{2.2f, 2.4f}, Vector2{-1, -1.6f}, Vector2{1.6f, 0}}) Rock(decorations, at, 0.8f);
        }
        else if (underConstruction)
        {
            for (Vector2 at : {Vector2{-2, 2}, Vector2{1.5f, 0.5f}, Vector2{0, 3}})
            {
                Platform::GameObject* cone = SceneryParts::Standing(decorations, "Cone", at);
                WorldArt::Shape(cone, "Cone", {0, 0.2f}, {0.25f, 0.4f}, Color(0.95f, 0.5f, 0.1f), 1);
            }
        }
        else
        {
            for (Vector2 at : {Vector2{-4.6f, 1.2f}, Vector2{-5.2f, -3.6f}, Vector2{5.2f, -3.4f}, Vector2{0, 5.2f}}) Tree(decorations, at, 1.1f);
            for (Vector2 at : {Vector2{2.4f, 3.2f}, Vector2{-2.6f, 0.8f}}) Rock(decorations, at, 0.6f);
        }
        // Only underwater enclosures set waterEffects; elsewhere the field keeps its default. The
        // bubbles use order 25, far above the 0 to 3 of the other shapes here.
        if (underwater)
        {
            Platform::GameObject* water = top->CreateChild("WaterEffects");
            for (Vector2 at : {Vector2{-2, 2}, Vector2{1, 3}, Vector2{2, -1}, Vector2{-1, 0.5f}})
                WorldArt::Shape(water, "Bubble", at, {0.14f, 0.14f}, Color(0.8f, 0.92f, 1, 0.7f), 25, true);
            parts.waterEffects = water;
        }

        auto* view = root.AddComponent<EnclosureView>();
        // The tap handler holds a handle instead of a raw pointer, so a tap that arrives after the
        // view is gone finds null and does nothing.
        Platform::Handle<EnclosureView> target(view);
        signTouch->OnTouchedUp.Add([target](Platform::Vector2) {
            if (EnclosureView* live = target.Get()) live->OnZookeeperTapped();
        });
        EnvironmentView::Layers layers;
        layers.animalSpawn = animals;
        layers.babiesSpawn = babies;
        layers.visitorSpawn = visitors;
        layers.cameraBounds = bounds;
        layers.babiesInteraction = interaction;
        layers.decorationsHolder = decorations;
        view->SetLayers(layers);
        view->SetParts(parts);
    }

    // Only builders are stored here; no scene is built until a template is used. The category
    // files are read right away, though, so the resources must be available by now.
    void EnclosurePrefabs::RegisterTemplates()
    {
        using CoreFramework::StringFormat;
        for (const std::string& path : Platform::Resources::ListFolder("Metadata/Categories"))
        {
            // Takes the part after the last slash: "Metadata/Categories/Lion" gives "Lion".
            // Without a slash the search result wraps to 0 and the whole path is used.
            const std::string id = path.substr(path.find_last_of('/') + 1);
            // The look follows the enclosure's type, read from its definition file.
            std::string type;
            try
            {
                if (std::optional<std::string> text = Platform::Resources::LoadText(path))
                {
                    // The definition lives while its type is read from it.
                    const CoreFramework::Json::JsonValue definition = CoreFramework::Json::JsonWrapper::Deserialize(*text);
                    if (const std::string* found = definition["Type"].TryString()) type = *found;
                }
            }
            catch (const std::exception&)
            {
                // A file the loader cannot read either: the default look.
            }
            Register(StringFormat::Format(EnclosureSceneController::k_environmentTemplatePath, id),
                     [type](Platform::GameObject& root) { BuildEnvironment(root, type, false); });
        }
        Register(EnclosureSceneController::k_workingTemplatePath, [](Platform::GameObject& root) { BuildEnvironment(root, "Work", true); });
        Register(EnclosureSceneController::k_tutorialArrow, BuildArrow);
        Register(ParticleIdentifiers::k_happy, [](Platform::GameObject& root) { ScreenEffect(root, Color(1, 0.55f, 0.7f), 6, 0.8f); });
        Register(ParticleIdentifiers::k_clean, [](Platform::GameObject& root) { ScreenEffect(root, Color(0.75f, 0.9f, 1), 8, 0.8f); });
        // This goes to ParticlePrefabs and not through the local Register, so the check for an
        // existing template is repeated here.
        if (!Platform::Resources::HasTemplate(ParticleIdentifiers::k_bee)) ParticlePrefabs::Register(ParticleIdentifiers::k_bee, Bee());
    }
}
