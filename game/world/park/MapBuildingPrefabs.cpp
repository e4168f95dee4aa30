/*
 * Assembles map buildings in code from simple coloured shapes: the cashier, the hive with its
 * bees, the petting area, the vehicles and the enclosure flags. RegisterTemplates files the
 * builders with Resources under their paths, and a builder then fills the root object it is given;
 * BuildFlag is called directly and works on an existing pen instead. Where a tap target reports to
 * a view, it does so through a handle. Parts shown at times, such as the signs and the ready
 * bubble, are built with the rest and start inactive.
 */
#include "game/world/park/MapBuildingPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/activities/petting/PettingAreaController.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticlePrefabs.h"
#include "platform/engine/ParticleSystem.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/BuildingPrefabs.h"
#include "game/world/park/HiveController.h"
#include "game/world/park/HiveView.h"
#include "game/world/park/UnlockableController.h"
#include "game/world/park/UnlockableView.h"
#include "game/world/park/VehicleFactory.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

#include <array>
#include <string>

namespace Murro
{
    using Platform::Color;

    namespace
    {
        constexpr Color k_shadow{0, 0, 0, 0.22f};
        // Shared between buildings: this one also paints the petting area's door, and k_sale its
        // bubble, so a change here shows in more than one place.
        constexpr Color k_walls{0.96f, 0.9f, 0.78f};
        constexpr Color k_door{0.45f, 0.3f, 0.18f};
        constexpr Color k_sale{0.95f, 0.95f, 0.9f};

        // A tap target over the size above its object; it reports to `tap`.
        template <class F>
        TouchComponent* TapTarget(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 offset, int priority,
                                  F tap)
        {
            Platform::GameObject* object = parent.CreateChild(name);
            auto* collider = object->AddComponent<Platform::BoxCollider2D>();
            collider->SetSize(size);
            collider->SetOffset(offset);
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = object->AddComponent<TouchComponent>();
            touch->SetTouchPriority(priority);
            // The callable is copied into the event and outlives the builder's call, so it must
            // not capture locals by reference; callers with a view to reach capture a handle by
            // value. The tap's position is dropped.
            touch->m_tapEvent.Add([tap](Platform::Vector2) { tap(); });
            return touch;
        }

        // Gives the root the animator that runs its view's state machine, for use with
        // SetFSMAnimator. BuildFlag repeats these steps for the pen, so a change to the set-up
        // belongs in both.
        Platform::Animator* Graph(Platform::GameObject& root, const char* path)
        {
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(path));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            return animator;
        }

        void ForSale(Platform::GameObject* holder, Platform::Vector2 at)
        {
            Platform::GameObject* sign = holder->CreateChild("ForSale");
            sign->GetTransform().SetLocalPosition({at.x, at.y, 0});
            WorldArt::Shape(sign, "Board", {0, 0}, {0.5f, 0.34f}, k_sale, 8);
            WorldArt::Shape(sign, "Coin", {0, 0}, {0.22f, 0.22f}, Color(0.95f, 0.75f, 0.2f), 9, true);
            sign->SetActive(false);
        }

        void BuildCashier(Platform::GameObject& root)
        {
            Platform::GameObject* art = nullptr;
            // BuildBase hands back the art object through the last argument; it must run first, as
            // `art` is null until then.
            BuildingPrefabs::BuildBase<UnlockableView>(root, 1.3f, 1.4f, &art);
            WorldArt::Shape(art, "Walls", {0, 0.45f}, {1.1f, 0.9f}, k_walls, 1);
            WorldArt::Shape(art, "Roof", {0, 1.05f}, {1.35f, 0.35f}, Color(0.85f, 0.65f, 0.2f), 2);
            WorldArt::Shape(art, "Window", {0, 0.55f}, {0.6f, 0.3f}, Color(0.3f, 0.25f, 0.2f), 3);
            WorldArt::Shape(art, "Coins", {0.35f, 1.3f}, {0.3f, 0.3f}, Color(0.98f, 0.8f, 0.2f), 4, true);
            ForSale(art, {0, 1.5f});
        }

        void BuildHive(Platform::GameObject& root)
        {
            // The group sorts the hive as one picture, so the small orders given below rank its
            // shapes just among themselves.
            root.AddComponent<Platform::SortingGroup>();
            WorldArt::Shape(&root, "Shadow", {0.05f, 0.04f}, {1.1f, 0.26f}, k_shadow, 0, true);
            Platform::GameObject* art = root.CreateChild("Art");
            WorldArt::Shape(art, "Stand", {0, 0.25f}, {0.16f, 0.5f}, k_door, 1);
            // Each ring sits 0.22 higher and is 0.2 narrower than the one below: heights 0.62,
            // 0.84 and 1.06 with widths 0.9, 0.7 and 0.5. Orders run from 2 to 4, which leaves the
            // entry at 6 in front.
            for (int ring = 0; ring < 3; ++ring)
                WorldArt::Shape(art, "Ring", {0, 0.62f + 0.22f * static_cast<float>(ring)}, {0.9f - 0.2f * static_cast<float>(ring), 0.26f},
                                ring % 2 ? Color(0.98f, 0.78f, 0.2f) : Color(0.9f, 0.65f, 0.15f), 2 + ring, true);
            WorldArt::Shape(art, "Entry", {0, 0.6f}, {0.16f, 0.12f}, Color(0.2f, 0.15f, 0.1f), 6, true);
            auto* view = root.AddComponent<HiveView>();
            view->SetFSMAnimator(Graph(root, HiveController::k_animationPath));
            // A handle and not the view's pointer, because a tap may come after the view is gone;
            // Get then gives null and the tap is ignored.
            Platform::Handle<HiveView> target(view);
            TapTarget(root, "Touch", {1.0f, 1.4f}, {0, 0.7f}, BuildingPrefabs::k_buildingPriority, [target] {
                if (HiveView* live = target.Get()) live->OnTapped();
            });
        }

        // Bees streaming out of the hive and back, a few at a time; the hive sets how many fly.
        Platform::ParticleSystem::Settings Bees()
        {
            Platform::ParticleSystem::Settings s;
            // HiveController::SpawnBees sets the maximum from the model's bees after spawning, so
            // the number seen at the hive is changed there.
            s.m_count = 4;
            s.m_loop = true;
            s.m_rate = 6;
            s.m_lifetimeMin = 1.5f;
            s.m_lifetimeMax = 2.5f;
            s.m_speedMin = 0.3f;
            s.m_speedMax = 0.7f;
            s.m_direction = 20;
            s.m_spread = 80;
            s.m_radius = 0.3f;
            s.m_gravity = -0.1f;
            s.m_sizeStart = 0.11f;
            s.m_sizeEnd = 0.09f;
            s.m_colourStart = {0.98f, 0.8f, 0.1f, 1.0f};
            s.m_colourEnd = {0.2f, 0.15f, 0.05f, 0.6f};
            s.m_sortingOrder = 4000;
            return s;
        }

        void BuildPettingArea(Platform::GameObject& root)
        {
            root.AddComponent<Platform::SortingGroup>();
            WorldArt::Shape(&root, "Shadow", {0.1f, 0.05f}, {1.6f, 0.3f}, k_shadow, 0, true);
            Platform::GameObject* art = root.CreateChild("Art");
            WorldArt::Shape(art, "Barn", {0, 0.5f}, {1.3f, 1.0f}, Color(0.8f, 0.3f, 0.25f), 1);
            WorldArt::Shape(art, "Roof", {0, 1.1f}, {1.5f, 0.3f}, Color(0.45f, 0.3f, 0.25f), 2);
            WorldArt::Shape(art, "Door", {0, 0.3f}, {0.4f, 0.6f}, k_walls, 3);
            Platform::GameObject* ready = art->CreateChild("Ready");
            WorldArt::Shape(ready, "Bubble", {0.55f, 1.55f}, {0.45f, 0.45f}, k_sale, 6, true);
            WorldArt::Shape(ready, "Mark", {0.55f, 1.55f}, {0.1f, 0.28f}, Color(0.85f, 0.2f, 0.2f), 7);
            ready->SetActive(false);
            auto* view = root.AddComponent<PettingAreaView>();
            view->SetFSMAnimator(Graph(root, PettingAreaController::k_animationPath));
            view->SetReadyObject(ready);
            Platform::Handle<PettingAreaView> target(view);
            TapTarget(root, "Touch", {1.5f, 1.5f}, {0, 0.75f}, BuildingPrefabs::k_buildingPriority, [target] {
                if (PettingAreaView* live = target.Get()) live->OnTapped();
            });
        }

        // A car in the vehicle's colour that gains a star per level; grey with a sign while not owned.
        void BuildVehicle(Platform::GameObject& root, Color body)
        {
            Platform::GameObject* art = nullptr;
            auto* view = BuildingPrefabs::BuildBase<VehicleView>(root, 1.3f, 1.1f, &art);
            WorldArt::Shape(art, "Body", {0, 0.35f}, {1.1f, 0.45f}, body, 1);
            WorldArt::Shape(art, "Cabin", {-0.15f, 0.7f}, {0.55f, 0.35f}, Color(0.75f, 0.9f, 1.0f), 2);
            for (float x : {-0.35f, 0.35f}) WorldArt::Shape(art, "Wheel", {x, 0.12f}, {0.26f, 0.26f}, Color(0.15f, 0.15f, 0.15f), 3, true);
            Platform::GameObject* locked = art->CreateChild("NotOwned");
            WorldArt::Shape(locked, "Cover", {0, 0.45f}, {1.2f, 0.75f}, Color(0.5f, 0.5f, 0.5f, 0.7f), 4);
            // Level -1 stands for a vehicle not yet owned and has the grey cover; levels from 0 up
            // get their stars below.
            view->SetLevelObject(-1, locked);
            for (int level = 0; level < MapBuildingPrefabs::k_vehicleLevels; ++level)
            {
                // A level's object holds its full row of stars, so showing one object is enough:
                // level 0 has a star at x = -0.4, level 2 has three at -0.4, -0.2 and 0.
                Platform::GameObject* stars = art->CreateChild("Level" + std::to_string(level));
                for (int star = 0; star <= level; ++star)
                    WorldArt::Shape(stars, "Star", {-0.4f + 0.2f * static_cast<float>(star), 1.0f}, {0.15f, 0.15f}, Color(1.0f, 0.85f, 0.2f), 5, true);
                view->SetLevelObject(level, stars);
            }
            Platform::GameObject* sign = art->CreateChild("UpgradeSign");
            WorldArt::Shape(sign, "Disc", {0.6f, 0.95f}, {0.34f, 0.34f}, Color(0.27f, 0.63f, 0.31f), 6, true);
            WorldArt::Shape(sign, "Arrow", {0.6f, 0.95f}, {0.08f, 0.22f}, Color(1, 1, 1), 7);
            Platform::Handle<VehicleView> target(view);
            // The target belongs to the sign and not to the root, so it is part of what is hidden
            // with the sign. Its priority is one above the buildings' because it lies over the
            // vehicle's own area.
            TapTarget(*sign, "Touch", {0.45f, 0.45f}, {0.6f, 0.95f}, BuildingPrefabs::k_buildingPriority + 1, [target] {
                if (VehicleView* live = target.Get()) live->OnUpgradePressed();
            });
            view->SetUpgradeSign(sign);
            sign->SetActive(false);
        }
    }

    FlagView* MapBuildingPrefabs::BuildFlag(Platform::GameObject& pen, Platform::Vector2 at)
    {
        Platform::GameObject* flag = pen.CreateChild("Flag");
        flag->GetTransform().SetLocalPosition({at.x, at.y, 0});
        // Taken from the world height after the local position is set; done earlier, it would sort
        // the flag by the pen's origin.
        flag->AddComponent<Platform::SortingGroup>()->SetSortingOrder(WorldArt::DepthOrder(flag->GetTransform().Position().y));
        WorldArt::Shape(flag, "Pole", {0, 0.75f}, {0.08f, 1.5f}, Color(0.45f, 0.3f, 0.18f), 1);
        Platform::GameObject* pulse = flag->CreateChild("Art");
        pulse->GetTransform().SetLocalPosition({0.4f, 1.2f, 0});
        // Two nested objects keep the jobs apart: AttractView sits on the outer one, while the
        // view gets the inner one as its holder, with the pictures inside.
        Platform::GameObject* holder = pulse->CreateChild("Holder");
        // White on both shapes, so that the sprites FlagController sets through SetBase and
        // SetAnimal keep their own colours.
        Platform::SpriteRenderer* base = WorldArt::Shape(holder, "Base", {0, 0}, {0.8f, 0.6f}, Color(1, 1, 1), 2);
        Platform::SpriteRenderer* animal = WorldArt::Shape(holder, "Animal", {-0.03f, 0.02f}, {0.44f, 0.44f}, Color(1, 1, 1), 3);
        auto* attract = pulse->AddComponent<AttractView>();
        // The pen is the flag's object: the map finds it by the enclosure's name.
        auto* view = pen.AddComponent<FlagView>();
        auto* animator = pen.AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(UnlockableController::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        view->SetFSMAnimator(animator);
        view->SetRenderers(base, animal);
        // No handler is bound here; the view is given the touch component itself through SetParts.
        TouchComponent* touch = TapTarget(*flag, "Touch", {1.0f, 1.6f}, {0.3f, 0.8f}, BuildingPrefabs::k_buildingPriority, [] {});
        view->SetParts(touch, attract, holder);
        return view;
    }

    // Nothing is built at this point, so this has to run before one of these paths is first
    // loaded.
    void MapBuildingPrefabs::RegisterTemplates()
    {
        Platform::Resources::RegisterTemplate(k_cashierPath, BuildCashier);
        Platform::Resources::RegisterTemplate(k_hivePath, BuildHive);
        ParticlePrefabs::Register(ParticleIdentifiers::k_bees, Bees());
        Platform::Resources::RegisterTemplate(k_pettingAreaPath, BuildPettingArea);
        // The name becomes part of the template path, so it must match the one the vehicle is
        // loaded by. A new vehicle needs the array size raised with it; a size larger than the
        // list would leave an entry with a null name.
        const std::array<std::pair<const char*, Color>, 6> vehicles = {{{"Land", Color(0.3f, 0.55f, 0.3f)},
                                                                        {"Air", Color(0.85f, 0.85f, 0.9f)},
                                                                        {"Sea", Color(0.25f, 0.45f, 0.8f)},
                                                                        {"Stargate", Color(0.6f, 0.3f, 0.8f)},
                                                                        {"Tiny", Color(0.95f, 0.6f, 0.2f)},
                                                                        {"Holiday", Color(0.85f, 0.2f, 0.25f)}}};
        for (const auto& [id, body] : vehicles)
        {
            // Copied to a plain variable because a structured binding cannot be captured by a
            // lambda before C++20; the value capture also keeps the colour after the array is
            // gone.
            const Color colour = body;
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(VehicleFactory::k_vehicleTemplatePath, id),
                                                  [colour](Platform::GameObject& root) { BuildVehicle(root, colour); });
        }
    }
}
