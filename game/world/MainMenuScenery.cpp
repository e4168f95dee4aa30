/*
 * Builds the park map in code: the world with its ground, pens, gate, buildings and tap targets,
 * then the screen above it, then the view and the director that run them. Small helpers place the
 * shapes. Flat ground goes on a sorting layer of its own, while standing things are ordered by how
 * low they stand. Paths are drawn and painted as walkable cells from the same numbers, so that
 * picture and crowd agree. Build gathers the pieces that need driving into the view's parts and
 * finally hands view, camera and banners to the director, which expects them before its services
 * are registered.
 */
#include "game/world/MainMenuScenery.h"

#include "framework/core/StateEventsBehaviour.h"
#include "game/core/GameUtils.h"
#include "game/meta/RequestsView.h"
#include "game/meta/ui/ShareView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/MainLocalDirector.h"
#include "game/meta/ChallengeItemView.h"
#include "game/world/MainSceneView.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/TappableView.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/MapBuildingPrefabs.h"
#include "game/world/park/ParadeController.h"
#include "game/world/park/VehicleFactory.h"
#include "framework/util/StringFormat.h"
#include "platform/engine/Resources.h"
#include "game/world/park/ParkPrefabs.h"
#include "game/world/ui/BannerView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayButtonComponent.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TileLayer.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DRaycaster.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/UILayer.h"

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;

        constexpr Color k_grass{0.43f, 0.69f, 0.31f};
        constexpr Color k_lawn{0.48f, 0.74f, 0.35f};
        constexpr Color k_path{0.87f, 0.78f, 0.56f};
        constexpr Color k_water{0.27f, 0.56f, 0.84f};
        constexpr Color k_trunk{0.45f, 0.3f, 0.18f};
        constexpr Color k_leaves{0.2f, 0.5f, 0.22f};
        constexpr Color k_fence{0.6f, 0.42f, 0.25f};
        constexpr Color k_stone{0.7f, 0.7f, 0.68f};
        // Slightly transparent, so the map still shows through the bands behind the title and the
        // buttons.
        constexpr Color k_dark{0.1f, 0.25f, 0.15f, 0.85f};
        // Shared by the camera's background and the cover, so the area around the park and the
        // curtain over it have the same colour.
        constexpr Color k_splashGround{0.16f, 0.33f, 0.2f};
        constexpr Color k_shadow{0, 0, 0, 0.2f};

        // The park's extent in world units, and where the camera starts and looks first.
        constexpr int k_left = -8, k_bottom = -14, k_width = 16, k_height = 24;
        // With a half height of 8 the first picture spans y -9.5 to 6.5, inside the park's -14 to
        // 10. The z of -10 keeps the camera in front of the world, which lies at z 0.
        constexpr Platform::Vector3 k_cameraStart{0, -1.5f, -10};
        // A camera centred here sees down to y -6 - 8 = -14, exactly the park's lower edge; a
        // lower point would show the background beneath the grass.
        constexpr Platform::Vector3 k_entrance{0, -6.0f, 0};
        // Eight units from the centre to the top of the screen: the park is larger.
        constexpr float k_cameraSize = 8;
        // Flat ground draws below everything that stands.
        constexpr int k_groundLayer = -1;

        // One enclosure's place on the map. The entries feed both the empty plot and the pen that
        // covers it, so the two cannot drift apart.
        struct Pen
        {
            // Becomes the name of the pen's object and the ending of its plot's names, and also
            // picks out the pen that gets a pool.
            const char* id;
            // Relative to the park. The sign of x matters too: it decides on which side of the pen
            // the flag stands.
            Vector2 centre;
            Color ground;
            const char* animal;
        };
        // Two columns at x -4.4 and 4.4 leave the middle free for the main path, and the three
        // rows leave room for the cross paths. Moving a pen means checking the strips in
        // BuildPaths, the trees and the flowers, which have their own fixed positions.
        constexpr std::array<Pen, 6> k_pens = {{{"Savanna", {-4.4f, -7.2f}, {0.85f, 0.75f, 0.45f}, "Giraffe"},
                                                {"Himalaya", {4.4f, -7.2f}, {0.72f, 0.74f, 0.7f}, "Redpanda"},
                                                {"Arctic", {-4.4f, -0.6f}, {0.9f, 0.94f, 0.97f}, "Polarbear"},
                                                {"Reef", {4.4f, -0.6f}, {0.35f, 0.62f, 0.85f}, "Dolphin"},
                                                {"Islands", {-4.4f, 5.6f}, {0.93f, 0.86f, 0.6f}, "Quokka"},
                                                {"Meadow", {4.4f, 5.6f}, {0.6f, 0.8f, 0.4f}, "Ladybird"}}};
        // A pen at x 4.4 reaches from 1.8 to 7.0, clear of the main path's edge at 1 and the
        // park's edge at 8. The rows cover y -9.4 to -5.0, -2.8 to 1.6 and 3.4 to 7.8; the cross
        // paths at -3.9 and 2.5 lie in the gaps.
        constexpr Vector2 k_penSize{5.2f, 4.4f};

        // The order counts only among flat pieces, since the whole layer lies under the standing
        // ones. From the bottom up: grass 0, paths 1, plots 2, pen grounds 3, the pool 4, flowers
        // 5.
        Platform::SpriteRenderer* Flat(Platform::GameObject* parent, const std::string& name, Vector2 at, Vector2 size, Color colour, int order,
                                       bool round = false)
        {
            Platform::SpriteRenderer* renderer = WorldArt::Shape(parent, name, at, size, colour, order, round);
            renderer->SetSortingLayer(k_groundLayer);
            return renderer;
        }

        // Something standing on the ground: drawn in front of what stands higher up.
        Platform::GameObject* Standing(Platform::GameObject* parent, const std::string& name, Vector2 at)
        {
            Platform::GameObject* object = parent->CreateChild(name);
            object->GetTransform().SetLocalPosition({at.x, at.y, 0});
            // The position has to be set before this, because the depth comes from the world
            // height. That also makes it right for children: the top fence of a pen centred at
            // -7.2 stands at -7.2 + 2.2 = -5.0, not at 2.2. It is worked out once, so an object
            // moved later keeps its old order.
            object->AddComponent<Platform::SortingGroup>()->SetSortingOrder(WorldArt::DepthOrder(object->GetTransform().Position().y));
            return object;
        }

        // A solid collider, not a trigger, on the layer for obstacles. Callers give it the size of
        // the foot rather than of the picture, so that people can pass behind whatever rises above
        // it.
        void Obstacle(Platform::GameObject* object, Vector2 size, Vector2 offset = {})
        {
            auto* collider = object->AddComponent<Platform::BoxCollider2D>();
            collider->SetSize(size);
            collider->SetOffset(offset);
            collider->SetLayer(WorldArt::k_layerObstacles);
        }

        // The measures grow with size from the foot at y 0: at 1.3 the trunk ends at 0.78 and the
        // crown at 1.3 * 1.3 = 1.69. Only a small patch at the trunk blocks the way; the crown
        // does not. The offsets of the shadow and the obstacle are fixed and do not scale.
        void Tree(Platform::GameObject* parent, Vector2 at, float size)
        {
            Platform::GameObject* tree = Standing(parent, "Tree", at);
            WorldArt::Shape(tree, "Shadow", {0.1f, 0.05f}, {0.9f * size, 0.3f * size}, k_shadow, 0, true);
            WorldArt::Shape(tree, "Trunk", {0, 0.3f * size}, {0.18f * size, 0.6f * size}, k_trunk, 1);
            WorldArt::Shape(tree, "Crown", {0, 0.85f * size}, {0.9f * size, 0.9f * size}, k_leaves, 2, true);
            WorldArt::Shape(tree, "Light", {-0.15f * size, 0.95f * size}, {0.35f * size, 0.35f * size}, Color(0.3f, 0.6f, 0.3f), 3, true);
            Obstacle(tree, {0.25f * size, 0.2f * size}, {0, 0.1f});
        }

        // A fence on one side of a pen: a rail that stops walkers.
        void Rail(Platform::GameObject* pen, const std::string& name, Vector2 at, Vector2 size)
        {
            Platform::GameObject* rail = Standing(pen, name, at);
            // The longer side tells the direction. An upright rail is drawn over its full length;
            // a level one becomes a thin board, 0.08 high and raised by 0.12, whatever its depth.
            WorldArt::Shape(rail, "Rail", {0, size.y > size.x ? 0.0f : 0.12f}, {size.x, size.y > size.x ? size.y : 0.08f}, k_fence, 1);
            // Posts stand 0.65 apart. On a rail of 5.2 they run from -2.6 to 2.6, which makes
            // nine; the added 0.01 keeps the last one when the repeated float steps land slightly
            // beyond the end.
            if (size.y <= size.x)
                for (float x = -size.x / 2; x <= size.x / 2 + 0.01f; x += 0.65f) WorldArt::Shape(rail, "Post", {x, 0.1f}, {0.07f, 0.24f}, k_fence, 2);
            // The obstacle takes the size as given, so a level rail blocks its full depth of 0.16
            // although the board drawn is thinner.
            Obstacle(rail, size);
        }

        // Everything hangs below one object placed at the pen's centre, so the measures are
        // relative to it and the pen can be shown, hidden or moved as a whole. The flag stands
        // just outside the bottom fence, 0.6 in from the corner nearer the main path: at local x
        // 2.0 for a pen on the left, -2.0 for one on the right.
        void BuildPen(Platform::GameObject* holder, const Pen& pen)
        {
            Platform::GameObject* flag = holder->CreateChild(pen.id);
            flag->GetTransform().SetLocalPosition({pen.centre.x, pen.centre.y, 0});
            Flat(flag, "Ground", {}, k_penSize, pen.ground, 3);
            // The id is a plain character pointer, so it is wrapped in a string to compare the
            // text and not the address. Order 4 lifts the water above the pen's ground at 3.
            if (std::string(pen.id) == "Reef") Flat(flag, "Pool", {0, -0.2f}, {3.8f, 2.6f}, k_water, 4, true);
            const float hx = k_penSize.x / 2, hy = k_penSize.y / 2;
            Rail(flag, "FenceTop", {0, hy}, {k_penSize.x, 0.16f});
            Rail(flag, "FenceBottom", {0, -hy}, {k_penSize.x, 0.16f});
            Rail(flag, "FenceLeft", {-hx, 0}, {0.12f, k_penSize.y});
            Rail(flag, "FenceRight", {hx, 0}, {0.12f, k_penSize.y});
            // The pen's flag: its kind's cloth and its species in turn.
            MapBuildingPrefabs::BuildFlag(*flag, {pen.centre.x < 0 ? hx - 0.6f : -hx + 0.6f, -hy - 0.1f});
        }

        // The plots of the park, a lawn where each enclosure will stand.
        void BuildPlots(Platform::GameObject* park)
        {
            // Lawn and soil hang below the park and not below the pen, so they stay when a pen is
            // hidden. A visible pen covers them, having the same centre and size and a higher
            // order.
            for (const Pen& pen : k_pens)
            {
                Flat(park, std::string("Plot") + pen.id, pen.centre, k_penSize, k_lawn, 2);
                Flat(park, std::string("Soil") + pen.id, {pen.centre.x, pen.centre.y - 0.4f}, {1.6f, 0.6f}, Color(0.6f, 0.45f, 0.3f), 2, true);
            }
        }

        // Paths on the ground, painted also as the visitors' cells.
        void BuildPaths(Platform::GameObject* park, Platform::TileLayer* cells)
        {
            struct Strip
            {
                Vector2 centre, size;
            };
            // The first strip runs the whole height of the park, y -14 to 10, and the others cross
            // it over the full width of 16. Overlaps do no harm: the colour is the same and a cell
            // painted twice holds the same mark.
            const Strip strips[] = {{{0, -2}, {2, 24}}, {{0, -3.9f}, {16, 1.8f}}, {{0, 2.5f}, {16, 1.8f}}, {{0, 8.4f}, {16, 1.4f}}};
            for (const Strip& strip : strips)
            {
                Flat(park, "Path", strip.centre, strip.size, k_path, 1);
                // The cells wholly on the path.
                const int x0 = static_cast<int>(std::ceil(strip.centre.x - strip.size.x / 2));
                // A cell is named by its lower left corner, so the last whole one starts 1 before
                // the rounded-down edge. The main strip, x -1 to 1, gives the columns -1 and 0.
                const int x1 = static_cast<int>(std::floor(strip.centre.x + strip.size.x / 2)) - 1;
                // Rounding inwards leaves out rows that the path covers only in part: the strip
                // from y 1.6 to 3.4 gives row 2 alone, so nobody is placed on its grassy margins.
                const int y0 = static_cast<int>(std::ceil(strip.centre.y - strip.size.y / 2));
                const int y1 = static_cast<int>(std::floor(strip.centre.y + strip.size.y / 2)) - 1;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) cells->SetTile({x, y, 0}, '#');
            }
            Flat(park, "Plaza", {0, -3.9f}, {4.6f, 4.0f}, k_path, 1, true);
            // The plaza is round, so its cells are set by hand as a block of four columns and
            // three rows, x -2 to 2 and y -5 to -2. A change to the plaza's size or place has to
            // be repeated here.
            for (int y = -5; y <= -3; ++y)
                for (int x = -2; x <= 1; ++x) cells->SetTile({x, y, 0}, '#');
        }

        void BuildEntrance(Platform::GameObject* park, std::vector<BannerView*>& banners)
        {
            // Hedges and gate share this height, so they form one line and get the same depth.
            const float y = -11.6f;
            // Each hedge is 6 wide around its centre, so they reach from the park's edges at -8
            // and 8 to -2 and 2 and leave the middle to the gate.
            for (float x : {-5.0f, 5.0f})
            {
                Platform::GameObject* fence = Standing(park, "ParkFence", {x, y});
                WorldArt::Shape(fence, "Hedge", {0, 0.25f}, {6.0f, 0.5f}, k_leaves, 1);
                Obstacle(fence, {6.0f, 0.3f}, {0, 0.15f});
            }
            Platform::GameObject* gate = Standing(park, "Gate", {0, y});
            for (float x : {-1.6f, 1.6f})
            {
                WorldArt::Shape(gate, "Pillar", {x, 0.9f}, {0.4f, 1.8f}, k_stone, 1);
                // Each pillar gets an object of its own for its obstacle. A single collider across
                // the gate would close the passage, which is 2.8 wide between the pillars' inner
                // sides.
                Platform::GameObject* post = gate->CreateChild("PillarBase");
                post->GetTransform().SetLocalPosition({x, 0, 0});
                Obstacle(post, {0.4f, 0.3f}, {0, 0.15f});
            }
            WorldArt::Shape(gate, "Arch", {0, 1.95f}, {3.8f, 0.45f}, Color(0.35f, 0.55f, 0.3f), 2);
            WorldArt::Shape(gate, "Emblem", {0, 1.95f}, {0.6f, 0.6f}, Color(0.95f, 0.8f, 0.3f), 3, true);
            // The banner poles either side of the path.
            for (int i = 0; i < 2; ++i)
            {
                // At 1.3 from the middle the poles stand just beside the path, whose edges are at
                // 1. Each is named by its index, which also becomes the banner's id.
                Platform::GameObject* pole = Standing(park, "BannerPole" + std::to_string(i), {i == 0 ? -1.3f : 1.3f, -10.2f});
                WorldArt::Shape(pole, "Pole", {0, 0.8f}, {0.08f, 1.6f}, k_stone, 1);
                Platform::SpriteRenderer* cloth = WorldArt::Shape(pole, "Cloth", {0.3f, 1.25f}, {0.55f, 0.6f}, i == 0 ? Color(0.85f, 0.3f, 0.3f) : Color(0.3f, 0.45f, 0.85f), 2);
                auto* collider = pole->AddComponent<Platform::BoxCollider2D>();
                collider->SetSize({0.8f, 1.8f});
                collider->SetOffset({0.15f, 0.9f});
                // As a trigger the pole takes taps without standing in anyone's way. The area is
                // wider than the pole and moved to the right, so that it takes in the cloth as
                // well.
                collider->SetTrigger(true);
                collider->SetLayer(WorldArt::k_layerTouch);
                auto* touch = pole->AddComponent<TouchComponent>();
                touch->SetTouchPriority(3);
                auto* banner = pole->AddComponent<BannerView>();
                banner->SetBannerID(std::to_string(i));
                banner->SetRenderer(cloth);
                // The tap callback holds a handle instead of the pointer, so a tap that arrives
                // after the banner is gone does nothing.
                Platform::Handle<BannerView> target(banner);
                touch->m_tapEvent.Add([target](Vector2) {
                    if (BannerView* live = target.Get()) live->Tap();
                });
                // Left pole first. The list travels through Build to the director, which passes
                // the banners still alive to the banner service.
                banners.push_back(banner);
            }
        }

        void BuildDecorations(Platform::GameObject* decorations)
        {
            // Each entry is a place and a size. The trees at x 7.5 stand between the pens, which
            // end at 7.0, and the park's edge; those at 1.45 stand between the main path and the
            // pens. Their trunks block, so a tree moved onto a path would narrow it.
            const std::array<std::pair<Vector2, float>, 12> trees = {{{{-7.5f, -13.0f}, 1.3f}, {{7.5f, -13.1f}, 1.1f}, {{-7.5f, -3.2f}, 1.2f},
                                                                      {{7.5f, -3.4f}, 1.0f}, {{-1.45f, 0.4f}, 0.8f}, {{1.45f, 0.9f}, 0.9f},
                                                                      {{-7.5f, 3.6f}, 1.2f}, {{7.5f, 3.3f}, 1.3f}, {{-1.45f, 6.2f}, 0.8f},
                                                                      {{1.45f, 5.6f}, 0.9f}, {{-6.5f, 9.3f}, 1.4f}, {{6.4f, 9.4f}, 1.2f}}};
            for (const auto& [at, size] : trees) Tree(decorations, at, size);
            for (int i = 0; i < 10; ++i)
            {
                // Ten patches from x -6.5 to 6.55, alternating between two rows, with every third
                // one yellow. Some fall inside pens: number 1, at x -5.05 and y 1.1, lies in the
                // Arctic pen. Order 5 keeps them visible on its ground.
                const float x = -6.5f + static_cast<float>(i) * 1.45f;
                const float yy = (i % 2) ? 1.1f : 4.0f;
                Flat(decorations, "Flowers", {x, yy}, {0.25f, 0.25f}, i % 3 ? Color(0.95f, 0.5f, 0.7f) : Color(0.98f, 0.9f, 0.3f), 5, true);
            }
        }

        void BuildFountain(Platform::GameObject* park)
        {
            // Stands in the middle of the plaza, on cells that are painted as path; the obstacle
            // makes walkers go round the basin.
            Platform::GameObject* fountain = Standing(park, "Fountain", {0, -3.9f});
            WorldArt::Shape(fountain, "Basin", {0, 0}, {1.5f, 0.8f}, k_stone, 1, true);
            WorldArt::Shape(fountain, "Water", {0, 0.05f}, {1.2f, 0.6f}, k_water, 2, true);
            WorldArt::Shape(fountain, "Jet", {0, 0.45f}, {0.18f, 0.7f}, Color(0.75f, 0.88f, 1.0f), 3);
            Obstacle(fountain, {1.4f, 0.6f});
        }

        // A building of the park from its template, standing at `at` on an obstacle of `base`.
        Platform::GameObject* Building(Platform::GameObject* park, const std::string& path, const std::string& name, Vector2 at, Vector2 base)
        {
            // Null when the template cannot be instantiated. The map is then built without this
            // building, and callers must expect the null.
            Platform::GameObject* building = Platform::Resources::Instantiate(path, park);
            if (!building) return nullptr;
            building->SetName(name);
            building->GetTransform().SetLocalPosition({at.x, at.y, 0});
            // Sorts by the given height itself, which equals the world height as long as the park
            // stays at the origin. A template without a sorting group keeps its own drawing order.
            if (auto* group = building->GetComponent<Platform::SortingGroup>()) group->SetSortingOrder(WorldArt::DepthOrder(at.y));
            // Raised by half its height, so the obstacle starts at the building's foot: a base 0.4
            // deep gets an offset of 0.2.
            Obstacle(building, base, {0, base.y / 2});
            return building;
        }

        // A tap target on the object, over `size` from `offset`.
        template <class F>
        void TapTarget(Platform::GameObject* object, Vector2 size, Vector2 offset, F tap)
        {
            // Named after its object, so that a play script can tap it by name.
            Platform::GameObject* target = object->CreateChild(object->GetName() + "Touch");
            // The collider sits on a child, apart from the obstacle its parent may carry, because
            // the two differ in size, layer and kind: this one is a trigger on the touch layer and
            // blocks nobody.
            auto* collider = target->AddComponent<Platform::BoxCollider2D>();
            collider->SetSize(size);
            collider->SetOffset(offset);
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = target->AddComponent<TouchComponent>();
            touch->SetTouchPriority(4);
            // The closure keeps its own copy of the tap action and drops the touch position. The
            // action can run as long as the target exists, so callers capture handles and not
            // pointers.
            touch->m_tapEvent.Add([tap](Vector2) { tap(); });
        }


        // The six trophies share one spot and start hidden; two shown together would overlap.
        // Their names and the order of the children follow the colours, so the colours' order is
        // the order of the ranks in the holder.
        Platform::GameObject* BuildTrophies(Platform::GameObject* park)
        {
            Platform::GameObject* holder = Standing(park, "RatingTrophies", {-2.6f, -10.9f});
            const std::array<Color, 6> cups = {Color(0.7f, 0.5f, 0.3f), Color(0.75f, 0.75f, 0.78f), Color(0.95f, 0.78f, 0.25f),
                                               Color(0.5f, 0.85f, 0.9f), Color(0.7f, 0.5f, 0.95f), Color(1.0f, 0.55f, 0.35f)};
            for (size_t i = 0; i < cups.size(); ++i)
            {
                Platform::GameObject* trophy = holder->CreateChild("Trophy" + std::to_string(i));
                WorldArt::Shape(trophy, "Plinth", {0, 0.15f}, {0.5f, 0.3f}, k_stone, 1);
                WorldArt::Shape(trophy, "Cup", {0, 0.55f}, {0.45f, 0.5f}, cups[i], 2, true);
                WorldArt::Shape(trophy, "Foot", {0, 0.32f}, {0.16f, 0.2f}, cups[i], 2);
                trophy->SetActive(false);
            }
            return holder;
        }

        std::vector<Platform::GameObject*> BuildVehicles(Platform::GameObject* park)
        {
            struct Car
            {
                const char* id;
                Vector2 at;
                Color body;
            };
            // Parked outside the gate.
            const Car cars[] = {{"Land", {-6.0f, -13.2f}, {0.3f, 0.55f, 0.3f}}, {"Air", {-4.4f, -13.3f}, {0.85f, 0.85f, 0.9f}},
                                {"Sea", {4.4f, -13.3f}, {0.25f, 0.45f, 0.8f}},  {"Stargate", {6.0f, -13.2f}, {0.6f, 0.3f, 0.8f}},
                                {"Tiny", {2.8f, -13.4f}, {0.95f, 0.6f, 0.2f}}};
            std::vector<Platform::GameObject*> vehicles;
            for (const Car& car : cars)
            {
                // The id serves twice, filling in the template path and naming the object, and has
                // to match the vehicle ids of VehicleService. The other vehicles defined there are
                // not parked here.
                Platform::GameObject* vehicle = Building(park, CoreFramework::StringFormat::Format(VehicleFactory::k_vehicleTemplatePath, car.id), car.id,
                                                         car.at, {1.1f, 0.35f});
                // A vehicle without a template is left out, so the list can be shorter than the
                // table. Tell the vehicles apart by name, not by index.
                if (vehicle) vehicles.push_back(vehicle);
            }
            return vehicles;
        }

        // A screen layer of its own, drawn above those with a lower sort order. Without the
        // raycaster its buttons would get no presses.
        Platform::GameObject* MakeLayer(const std::string& name, int sortOrder, bool raycaster)
        {
            Platform::GameObject* root = Platform::GameObject::Create(name);
            root->AddComponent<Platform::UILayer>()->SetSortOrder(sortOrder);
            root->AddComponent<Platform::UI::CanvasScaler>();
            if (raycaster) root->AddComponent<Platform::UI::Raycaster>();
            return root;
        }

        // The anchors stay at the component's defaults; callers that need an edge or a stretch set
        // them afterwards, and the position then counts from there.
        Platform::UI::RectTransform* Rect(Platform::GameObject* parent, const std::string& name, Vector2 size, Vector2 position)
        {
            Platform::GameObject* object = parent->CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            return rect;
        }

        Platform::UI::Label* Text(Platform::GameObject* parent, const std::string& name, const std::string& text, Vector2 size, float fontSize)
        {
            auto* label = Rect(parent, name, size, {})->GetGameObject().AddComponent<Platform::UI::Label>();
            label->SetFontSize(fontSize);
            label->SetText(text);
            // Labels lie on top of the buttons they describe; as press targets they would take the
            // press away from the button.
            label->SetRaycastTarget(false);
            return label;
        }

        // The button's image is what takes the press, with glyph and caption laid over it. The
        // glyph is shown as given, while the caption's key is turned into text once, while the
        // scene is built.
        Platform::UI::Button* MapButton(Platform::GameObject* bar, const std::string& name, const std::string& textKey, const char* icon, float x,
                                        Color colour)
        {
            Platform::UI::RectTransform* rect = Rect(bar, name, {240, 150}, {x, 0});
            rect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(colour);
            auto* button = rect->GetGameObject().AddComponent<Platform::UI::Button>();
            Platform::UI::Label* glyph = Text(&rect->GetGameObject(), "Icon", icon, {240, 80}, 54);
            glyph->GetRectTransform()->SetAnchoredPosition({0, 22});
            Platform::UI::Label* caption = Text(&rect->GetGameObject(), "Label", DazudodarUvevoro::LocalisationExtension::LocaliseGame(textKey),
                                                {230, 50}, 30);
            caption->GetRectTransform()->SetAnchoredPosition({0, -45});
            return button;
        }

        void OverlayButton(Platform::GameObject* banner)
        {
            Platform::UI::RectTransform* rect = Rect(banner, MainMenuScenery::k_overlayButton, {120, 120}, {-80, -110});
            // Pinned to the banner's upper right corner, so it keeps its distance to the screen's
            // edge at any width. The offset of 110 down is half of the banner's height of 220.
            rect->SetAnchors({1, 1}, {1, 1});
            Platform::GameObject* object = &rect->GetGameObject();
            object->AddComponent<Platform::UI::Image>()->SetColor(Color(0.27f, 0.63f, 0.31f));
            auto* button = object->AddComponent<Platform::UI::Button>();
            Text(object, "Label", "\u2630", {120, 120}, 72);
            Platform::UI::RectTransform* badgeRect = Rect(object, "Badge", {36, 36}, {-6, -6});
            badgeRect->SetAnchors({1, 1}, {1, 1});
            auto* dot = badgeRect->GetGameObject().AddComponent<Platform::UI::Image>();
            dot->SetSprite(WorldArt::Disc());
            dot->SetColor(Color(0.86f, 0.2f, 0.16f));
            dot->SetRaycastTarget(false);
            // Shown only while the overlay has news for the player.
            badgeRect->GetGameObject().AddComponent<Platform::UI::HiddenOnPurpose>();
            auto* overlay = object->AddComponent<DazudodarUvevoro::OverlayButtonComponent>();
            // The component receives the badge as a whole object, so it can show and hide the dot
            // without knowing how it is made.
            overlay->SetNotificationHolder(&badgeRect->GetGameObject());
            Platform::Handle<DazudodarUvevoro::OverlayButtonComponent> target(overlay);
            button->OnClick.Add([target] {
                if (auto* component = target.Get()) component->OnOverlayPressed();
            });
        }

        // Ties a button to a method of the view. The view is looked up through its handle at each
        // press, so a press after the view is gone is ignored.
        template <class F>
        void Bind(Platform::UI::Button* button, Platform::Handle<MainSceneView> view, F press)
        {
            button->OnClick.Add([view, press] {
                if (MainSceneView* live = view.Get()) (live->*press)();
            });
        }
    }

    MainLocalDirector* MainMenuScenery::Build()
    {
        // Comes before anything else because the colliders made below are put on these layers.
        WorldArt::SetUpLayers();
        // The camera, with the collider that takes every press on the world.
        Platform::GameObject* eye = Platform::GameObject::Create(k_cameraView);
        eye->GetTransform().SetPosition(k_cameraStart);
        auto* camera = eye->AddComponent<Platform::Camera>();
        camera->SetOrthographicSize(k_cameraSize);
        camera->SetBackgroundColor(k_splashGround);
        eye->AddComponent<Platform::Physics2DRaycaster>();
        // A trigger, so this collider in front of the camera catches presses without pushing
        // anything. Its size is not set here; the camera view is handed the collider further down.
        auto* screen = eye->AddComponent<Platform::BoxCollider2D>();
        screen->SetTrigger(true);
        screen->SetLayer(WorldArt::k_layerTouch);
        auto* cameraAnimator = eye->AddComponent<Platform::Animator>();
        cameraAnimator->SetController(Platform::AnimatorController::Load("Animations/Camera"));
        cameraAnimator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* cameraView = eye->AddComponent<CameraView>();
        cameraView->SetFSMAnimator(cameraAnimator);
        cameraView->SetCamera(camera);
        cameraView->SetCameraHolder(eye);
        cameraView->SetCollider(screen);

        // The park.
        Platform::GameObject* park = Platform::GameObject::Create("Park");
        // The shape is placed by its centre, so the corner and the extent are turned into one: -8
        // + 8 = 0 and -14 + 12 = -2.
        Flat(park, "Grass", {k_left + k_width / 2.0f, k_bottom + k_height / 2.0f}, {static_cast<float>(k_width), static_cast<float>(k_height)}, k_grass, 0);
        auto* environment = park->AddComponent<EnvironmentView>();
        Platform::TileLayer* visitorCells = park->CreateChild("VisitorCells")->AddComponent<Platform::TileLayer>();
        Platform::TileLayer* bounds = park->CreateChild("CameraBounds")->AddComponent<Platform::TileLayer>();
        // The whole park is marked for the camera, x from -8 to 7 and y from -14 to 9. The upper
        // ends are left out, since a cell reaches 1 further than its number. The visitors' layer,
        // in contrast, holds path cells only.
        for (int y = k_bottom; y < k_bottom + k_height; ++y)
            for (int x = k_left; x < k_left + k_width; ++x) bounds->SetTile({x, y, 0}, '#');
        BuildPlots(park);
        BuildPaths(park, visitorCells);
        // The park's edge, unseen: walkers stay on the map.
        const float right = k_left + k_width, top = k_bottom + k_height;
        // Each edge is a strip 1 thick lying just outside the park: the left one is centred at
        // -8.5 and ends at -8. They are 2 longer than the side they guard, so no gap is left at
        // the corners.
        const float midX = k_left + k_width / 2.0f, midY = k_bottom + k_height / 2.0f;
        for (auto [name, at, size] : {std::tuple{"EdgeLeft", Vector2{static_cast<float>(k_left) - 0.5f, midY}, Vector2{1, static_cast<float>(k_height) + 2}},
                                      std::tuple{"EdgeRight", Vector2{right + 0.5f, midY}, Vector2{1, static_cast<float>(k_height) + 2}},
                                      std::tuple{"EdgeBottom", Vector2{midX, static_cast<float>(k_bottom) - 0.5f}, Vector2{static_cast<float>(k_width) + 2, 1}},
                                      std::tuple{"EdgeTop", Vector2{midX, top + 0.5f}, Vector2{static_cast<float>(k_width) + 2, 1}}})
        {
            Platform::GameObject* edge = park->CreateChild(name);
            edge->GetTransform().SetLocalPosition({at.x, at.y, 0});
            Obstacle(edge, size);
        }
        Platform::GameObject* flags = park->CreateChild("Flags");
        for (const Pen& pen : k_pens) BuildPen(flags, pen);
        std::vector<BannerView*> banners;
        BuildEntrance(park, banners);
        BuildFountain(park);
        Platform::GameObject* decorations = park->CreateChild("Decorations");
        BuildDecorations(decorations);
        Platform::GameObject* entrance = park->CreateChild("Entrance");
        // An empty object that marks a place for the view. It is set in world coordinates, unlike
        // its neighbours, which are placed relative to the park.
        entrance->GetTransform().SetPosition(k_entrance);
        Platform::GameObject* pettingSign = Standing(park, "PettingSign", {4.9f, -11.1f});
        WorldArt::Shape(pettingSign, "Post", {0, 0.4f}, {0.1f, 0.8f}, k_trunk, 1);
        WorldArt::Shape(pettingSign, "Board", {0, 0.9f}, {0.8f, 0.45f}, Color(0.95f, 0.7f, 0.4f), 2);
        // This one, the hive and the petting area may come back null and go into the view's parts
        // as they are.
        Platform::GameObject* cashier = Building(park, MapBuildingPrefabs::k_cashierPath, "Cashier", {2.6f, -11.0f}, {1.1f, 0.4f});
        Platform::GameObject* hive = Building(park, MapBuildingPrefabs::k_hivePath, "Hive", {-6.2f, -10.8f}, {0.8f, 0.3f});
        Platform::GameObject* pettingArea = Building(park, MapBuildingPrefabs::k_pettingAreaPath, "PettingArea", {6.2f, -10.8f}, {1.3f, 0.4f});
        Platform::GameObject* trophies = BuildTrophies(park);
        std::vector<Platform::GameObject*> vehicles = BuildVehicles(park);
        Platform::GameObject* paradeGuy = Standing(park, "ParadeGuy", {1.8f, -5.6f});
        WorldArt::Shape(paradeGuy, "Body", {0, 0.45f}, {0.34f, 0.5f}, Color(0.9f, 0.2f, 0.25f), 1);
        WorldArt::Shape(paradeGuy, "Head", {0, 0.85f}, {0.3f, 0.3f}, Color(0.96f, 0.8f, 0.66f), 2, true);
        WorldArt::Shape(paradeGuy, "Drum", {0.2f, 0.35f}, {0.3f, 0.25f}, Color(0.95f, 0.85f, 0.3f), 3, true);
        auto* paradeAnimator = paradeGuy->AddComponent<Platform::Animator>();
        paradeAnimator->SetController(Platform::AnimatorController::Load(ParadeController::k_animationPath));
        paradeAnimator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* paradeView = paradeGuy->AddComponent<TappableFSMView>();
        paradeView->SetFSMAnimator(paradeAnimator);
        // Captures a handle to the view, so the touch child can outlive it without harm.
        TapTarget(paradeGuy, {0.7f, 1.2f}, {0, 0.55f}, [view = Platform::Handle<TappableFSMView>(paradeView)] {
            if (TappableFSMView* live = view.Get()) live->OnTapped();
        });
        Platform::GameObject* holiday = park->CreateChild("Holiday");
        auto* holidayView = holiday->AddComponent<TappableFSMView>();
        holiday->SetActive(false);
        Platform::GameObject* zany = Standing(park, "HiddenAnimal", {-7.4f, 0.9f});
        // The renderer is kept besides the view because both go into the parts: one for the
        // picture, the other for the taps.
        Platform::SpriteRenderer* hiddenAnimal = WorldArt::Shape(zany, "Animal", {0, 0.3f}, {0.6f, 0.6f}, Color::White(), 1);
        auto* zanyView = zany->AddComponent<TappableView>();
        TapTarget(zany, {0.8f, 0.8f}, {0, 0.3f}, [view = Platform::Handle<TappableView>(zanyView)] {
            if (TappableView* live = view.Get()) live->OnTapped();
        });
        Platform::GameObject* visitors = Platform::GameObject::Create("Visitors");
        EnvironmentView::Layers layers;
        layers.visitorSpawn = visitorCells;
        // Animals and visitors share the same cells, so a change to the paths moves both.
        layers.animalSpawn = visitorCells;
        layers.cameraBounds = bounds;
        layers.decorationsHolder = decorations;
        environment->SetLayers(layers);

        // The map's screen: the title, the top panel, the buttons.
        Platform::GameObject* layer = MakeLayer("ParkMapCanvas", 0, true);
        // A width of 0 with anchors from 0 to 1 means exactly as wide as the layer. With the pivot
        // at the top the banner hangs down 220 from the screen's upper edge.
        Platform::UI::RectTransform* bannerRect = Rect(layer, "Banner", {0, 220}, {});
        bannerRect->SetAnchors({0, 1}, {1, 1});
        bannerRect->SetPivot({0.5f, 1});
        auto* shade = bannerRect->GetGameObject().AddComponent<Platform::UI::Image>();
        shade->SetColor(k_dark);
        // The band is decoration: presses beside its button go through to the map below. The band
        // behind the lower buttons is set the same way.
        shade->SetRaycastTarget(false);
        Platform::UI::Label* title = Text(&bannerRect->GetGameObject(), k_parkMapTitle, "<b>Murro</b> Wildlife Park", {1000, 200}, 72);
        title->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        title->GetRectTransform()->SetAnchoredPosition({0, -110});
        OverlayButton(&bannerRect->GetGameObject());
        TopPanelView* panel = TopPanelView::Build(*layer, {"credits", "premium", "food"});
        Platform::UI::RectTransform* bar = Rect(layer, "Buttons", {0, 200}, {});
        bar->SetAnchors({0, 0}, {1, 0});
        bar->SetPivot({0.5f, 0});
        auto* barShade = bar->GetGameObject().AddComponent<Platform::UI::Image>();
        barShade->SetColor(k_dark);
        barShade->SetRaycastTarget(false);
        // The bar stretches with the screen, but the buttons sit in a row with a fixed width of
        // 1080, so their spacing stays the same on any screen.
        Platform::GameObject* buttons = bar->GetGameObject().CreateChild("Row");
        auto* row = buttons->AddComponent<Platform::UI::RectTransform>();
        row->SetSizeDelta({1080, 200});
        row->SetAnchoredPosition({0, 0});
        // Four buttons, 240 wide and 260 apart, leave gaps of 20. The outer ones end at 390 + 120
        // = 510, inside the row's half width of 540, so a fifth would need a new layout.
        Platform::UI::Button* biome = MapButton(buttons, k_biomeButton, "MapBiomeButton", "\u2302", -390, Color(0.27f, 0.63f, 0.31f));
        Platform::UI::Button* album = MapButton(buttons, k_albumButton, "MapAlbumButton", "\u2261", -130, Color(0.2f, 0.45f, 0.7f));
        Platform::UI::Button* stats = MapButton(buttons, k_statsButton, "MapStatsButton", "\u2605", 130, Color(0.7f, 0.5f, 0.15f));
        Platform::UI::Button* whatsNew = MapButton(buttons, k_whatsNewButton, "MapWhatsNewButton", "!", 390, Color(0.6f, 0.35f, 0.7f));
        Platform::UI::RectTransform* starter = Rect(layer, "StarterPack", {220, 110}, {-400, 560});
        starter->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color(0.9f, 0.4f, 0.2f));
        auto* starterButton = starter->GetGameObject().AddComponent<Platform::UI::Button>();
        Text(&starter->GetGameObject(), "Label", DazudodarUvevoro::LocalisationExtension::LocaliseGame("MapStarterPackButton"), {210, 100}, 32);
        starterButton->OnClick.Add([] { TopPanelView::ShowShopPack("StarterPack"); });
        // Starts hidden, as the invitation does; the view receives both holders in its parts and
        // can show them from there.
        starter->GetGameObject().SetActive(false);
        // The invitation opens on its invite layout with its own share record.
        Platform::UI::RectTransform* invite = Rect(layer, "Invite", {220, 110}, {400, 560});
        invite->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color(0.3f, 0.5f, 0.85f));
        auto* inviteButton = invite->GetGameObject().AddComponent<Platform::UI::Button>();
        Text(&invite->GetGameObject(), "Label", DazudodarUvevoro::LocalisationExtension::LocaliseGame("MapInviteButton"), {210, 100}, 32);
        auto* share = invite->GetGameObject().AddComponent<ShareView>();
        share->m_isShare = false;
        inviteButton->OnClick.Add([share = Platform::Handle<ShareView>(share)] {
            if (ShareView* live = share.Get()) live->OnInfoTapped();
        });
        invite->GetGameObject().SetActive(false);
        // The current challenge, under the title; hidden until there is one to show.
        ChallengeItemView* challengeBanner = ChallengeItemView::Build(*layer);
        challengeBanner->GetGameObject().GetComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({0, 380});
        Platform::GameObject* challenge = &challengeBanner->GetGameObject();
        Platform::GameObject* tutorialHolder = layer->CreateChild("TutorialHolder");
        tutorialHolder->AddComponent<Platform::UI::RectTransform>()->Stretch();

        // Over the map and its screen, below the popups.
        Platform::GameObject* cover = MakeLayer("ParkMapCover", 15, true);
        // The size of zero is only a start value, as Stretch makes it fill the layer. Unlike the
        // bands this image stays a press target, so the map cannot be used while the cover is up.
        Platform::UI::RectTransform* ground = Rect(cover, "Ground", {}, {});
        ground->Stretch();
        ground->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_splashGround);

        // The view gets an object outside the park and the screen, because it drives both. Its
        // animator is set up first and handed over before the parts.
        Platform::GameObject* viewObject = Platform::GameObject::Create("ParkMap");
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(MainSceneView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<MainSceneView>();
        view->SetFSMAnimator(animator);
        MainSceneView::Parts parts;
        parts.cover = cover;
        parts.environmentView = environment;
        parts.visitorsHolder = visitors;
        parts.flagHolder = flags;
        parts.entrance = entrance;
        parts.pettingSign = pettingSign;
        parts.cashierView = cashier;
        parts.zanyView = zanyView;
        parts.paradeView = paradeView;
        parts.holidayView = holidayView;
        parts.hiveView = hive;
        parts.pettingAreaView = pettingArea;
        parts.challengeView = challenge;
        parts.hiddenAnimal = hiddenAnimal;
        parts.topPanelView = panel;
        parts.tutorialHolder = tutorialHolder;
        parts.starterPackHolder = &starter->GetGameObject();
        parts.inviteHolder = &invite->GetGameObject();
        parts.vehicles = vehicles;
        parts.ratingTrophiesHolder = trophies;
        view->SetParts(parts);
        // The four buttons are bound only now because they were made before the view existed.
        Platform::Handle<MainSceneView> target(view);
        Bind(biome, target, &MainSceneView::OnBiomePressed);
        Bind(album, target, &MainSceneView::OnCollectionPressed);
        Bind(stats, target, &MainSceneView::OnStatsPressed);
        Bind(whatsNew, target, &MainSceneView::OnWhatsNewPressed);

        // Created last, when all it refers to exists. Its parts follow at once: when the director
        // registers its services it looks for the view to set up the crowd.
        auto* director = Platform::GameObject::Create("MainDirector")->AddComponent<MainLocalDirector>();
        director->SetParts(view, cameraView, banners);
        // Under the challenge banner.
        director->SetRequestsView(RequestsView::Build(*layer, k_requestsY));
        return director;
    }

    void MainMenuScenery::RegisterScene()
    {
        // The templates come first, since Build instantiates buildings and vehicles by template
        // path. Build itself does not run here but when the scene manager calls the registered
        // function.
        ParkPrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu, [](Platform::Scene&) { Build(); });
    }
}
