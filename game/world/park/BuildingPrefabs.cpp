/*
 * Assembles the building and sign templates in code from flat coloured shapes and registers each
 * builder under the path the factory asks for. A builder receives a root object and fills it with
 * children and components. The ticket hut and vending machine start with BuildBase, which adds the
 * shared shadow, touch target, animator and view, and then draw one child object per level in the
 * holder it hands back. The species signs do without BuildBase, since they have no levels and no
 * animator, and wire their own tap to their view.
 */
#include "game/world/park/BuildingPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/core/DangerIdentifiers.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/SpeciesProgressView.h"
#include "game/world/park/UnlockableController.h"
#include "game/world/park/UnlockableView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

#include <array>

namespace Murro
{
    using Platform::Color;

    namespace
    {
        // The low alpha lets the ground show through the shadow.
        constexpr Color k_shadow{0, 0, 0, 0.22f};
        constexpr Color k_wood{0.55f, 0.38f, 0.22f};
        constexpr Color k_plot{0.62f, 0.55f, 0.42f};
        constexpr Color k_white{0.97f, 0.95f, 0.9f};

        // A ticket hut that grows a window, an awning and flags with its levels.
        void BuildTicketHut(Platform::GameObject& root)
        {
            Platform::GameObject* art = nullptr;
            // BuildBase points art at the holder, so it has to run before anything is drawn.
            auto* view = BuildingPrefabs::BuildBase<UpgradableView>(root, 1.4f, 1.6f, &art);
            // Drawn on the holder itself and not in a level part, so the plot is not tied to any
            // level.
            WorldArt::Shape(art, "Plot", {0, 0.08f}, {1.4f, 0.3f}, k_plot, 1, true);
            // One accent colour per level, read at level - 1. The array must hold at least
            // k_buildingLevels entries: a fifth level would read index 4, past the end of these
            // four.
            const std::array<Color, 4> roofs = {Color(0.85f, 0.3f, 0.25f), Color(0.25f, 0.5f, 0.85f), Color(0.95f, 0.75f, 0.2f),
                                                Color(0.55f, 0.3f, 0.75f)};
            for (int level = 1; level <= BuildingPrefabs::k_buildingLevels; ++level)
            {
                Platform::GameObject* part = art->CreateChild("Level" + std::to_string(level));
                const size_t i = static_cast<size_t>(level - 1);
                switch (level)
                {
                case 1:
                    WorldArt::Shape(part, "Walls", {0, 0.5f}, {1.0f, 0.8f}, k_white, 2);
                    WorldArt::Shape(part, "Window", {0, 0.6f}, {0.5f, 0.3f}, Color(0.3f, 0.25f, 0.2f), 3);
                    WorldArt::Shape(part, "Roof", {0, 1.0f}, {1.2f, 0.25f}, roofs[i], 4);
                    break;
                case 2:
                    WorldArt::Shape(part, "Awning", {0, 0.78f}, {0.8f, 0.12f}, roofs[i], 5);
                    break;
                case 3:
                    WorldArt::Shape(part, "Sign", {0, 1.25f}, {0.6f, 0.22f}, roofs[i], 5);
                    break;
                // Level 4 arrives here, and so would any level added later. The two pennants stand
                // at equal distances either side of the centre, near the ends of the 1.2 wide
                // roof.
                default:
                    for (float x : {-0.55f, 0.55f}) WorldArt::Shape(part, "Pennant", {x, 1.3f}, {0.14f, 0.3f}, roofs[i], 5);
                    break;
                }
                view->SetLevelObject(level, part);
            }
            // Each case above draws only what its level adds, which relies on the lower parts
            // staying visible. At level 3 the walls, awning and sign show together; without this
            // setting level 2 would be an awning with no hut.
            view->SetCumulativeViews(true);
        }

        // A vending machine that gains a second machine, a light and a star.
        void BuildVendingMachine(Platform::GameObject& root)
        {
            Platform::GameObject* art = nullptr;
            auto* view = BuildingPrefabs::BuildBase<UpgradableView>(root, 1.2f, 1.5f, &art);
            WorldArt::Shape(art, "Plot", {0, 0.08f}, {1.2f, 0.26f}, k_plot, 1, true);
            for (int level = 1; level <= BuildingPrefabs::k_buildingLevels; ++level)
            {
                Platform::GameObject* part = art->CreateChild("Level" + std::to_string(level));
                switch (level)
                {
                case 1:
                    WorldArt::Shape(part, "Cabinet", {-0.2f, 0.55f}, {0.5f, 1.0f}, Color(0.85f, 0.2f, 0.25f), 2);
                    WorldArt::Shape(part, "Glass", {-0.2f, 0.7f}, {0.36f, 0.45f}, Color(0.75f, 0.9f, 1.0f), 3);
                    break;
                case 2:
                    // The second cabinet stands beside the first without touching it: the first
                    // spans x from -0.45 to 0.05, this one from 0.09 to 0.51.
                    WorldArt::Shape(part, "Cabinet", {0.3f, 0.5f}, {0.42f, 0.9f}, Color(0.2f, 0.55f, 0.85f), 2);
                    break;
                case 3:
                    WorldArt::Shape(part, "Light", {-0.2f, 1.12f}, {0.3f, 0.1f}, Color(1.0f, 0.95f, 0.5f), 4);
                    break;
                default:
                    // Placed over the second cabinet, whose top edge is at 0.5 + 0.45 = 0.95. The
                    // light of level 3 sits over the first one in the same way.
                    WorldArt::Shape(part, "Star", {0.3f, 1.05f}, {0.22f, 0.22f}, Color(1.0f, 0.85f, 0.2f), 4, true);
                    break;
                }
                view->SetLevelObject(level, part);
            }
            view->SetCumulativeViews(true);
        }

        // A board in the colour of the conservation status with the species' adult and baby.
        void BuildSpeciesSign(Platform::GameObject& root, Color colour)
        {
            // Groups the sign's renderers so that the orders 1 to 3 below arrange its own parts
            // and do not interleave with those of a neighbour.
            root.AddComponent<Platform::SortingGroup>();
            WorldArt::Shape(&root, "Post", {0, 0.3f}, {0.08f, 0.6f}, k_wood, 1);
            WorldArt::Shape(&root, "Board", {0, 0.75f}, {0.9f, 0.5f}, colour, 2);
            // The renderers of the adult and the baby are kept because the view is given them
            // further down; white leaves a sprite's own colours unchanged.
            Platform::SpriteRenderer* adult = WorldArt::Shape(&root, "Adult", {-0.2f, 0.75f}, {0.36f, 0.36f}, Color(1, 1, 1), 3);
            Platform::SpriteRenderer* baby = WorldArt::Shape(&root, "Baby", {0.25f, 0.7f}, {0.24f, 0.24f}, Color(1, 1, 1), 3);
            Platform::GameObject* touchObject = root.CreateChild("Touch");
            auto* collider = touchObject->AddComponent<Platform::BoxCollider2D>();
            collider->SetSize({0.9f, 1.0f});
            // Centred half its height up, the box spans 0 to 1.0 above the root, which covers the
            // post and the board up to the board's top at 0.75 + 0.25.
            collider->SetOffset({0, 0.5f});
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = touchObject->AddComponent<TouchComponent>();
            touch->SetTouchPriority(BuildingPrefabs::k_buildingPriority);
            auto* view = root.AddComponent<SpeciesProgressView>();
            view->m_adults.emplace_back(adult);
            view->m_babies.emplace_back(baby);
            // The tap handler captures a handle instead of the raw pointer, so a tap that comes
            // after the view is gone finds null and does nothing.
            Platform::Handle<SpeciesProgressView> target(view);
            touch->m_tapEvent.Add([target](Platform::Vector2) {
                if (SpeciesProgressView* live = target.Get()) live->OnTapped();
            });
        }
    }

    // Fills the root with everything the building views have in common and returns the view,
    // already wired. The art pointer is written without a test, so callers must pass a valid
    // address, and they draw only in the holder it receives.
    template <class View>
    View* BuildingPrefabs::BuildBase(Platform::GameObject& root, float width, float height, Platform::GameObject** art)
    {
        root.AddComponent<Platform::SortingGroup>();
        WorldArt::Shape(&root, "Shadow", {0.05f, 0.04f}, {width, 0.28f}, k_shadow, 0, true);
        Platform::GameObject* pulse = root.CreateChild("Art");
        // The reveal springs the holder's scale while the pulse scales the art around it.
        *art = pulse->CreateChild("Holder");
        Platform::GameObject* touchObject = root.CreateChild("Touch");
        auto* collider = touchObject->AddComponent<Platform::BoxCollider2D>();
        collider->SetSize({width, height});
        // Raising the box by half its height puts its bottom edge at the root. The ticket hut's
        // height of 1.6 gives an offset of 0.8 and a box from 0 to 1.6.
        collider->SetOffset({0, height / 2});
        collider->SetTrigger(true);
        collider->SetLayer(WorldArt::k_layerTouch);
        auto* touch = touchObject->AddComponent<TouchComponent>();
        touch->SetTouchPriority(k_buildingPriority);
        auto* attract = pulse->AddComponent<AttractView>();
        auto* animator = root.AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(UnlockableController::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        // The view is added after the touch, attract and animator components because it is handed
        // all three in the next lines.
        auto* view = root.AddComponent<View>();
        view->SetFSMAnimator(animator);
        view->SetParts(touch, attract, *art);
        return view;
    }

    // The template's body is in this source file, so other files can link only against the view
    // types instantiated here. A new kind of building view needs its own line.
    template UpgradableView* BuildingPrefabs::BuildBase<UpgradableView>(Platform::GameObject&, float, float, Platform::GameObject**);
    template VehicleView* BuildingPrefabs::BuildBase<VehicleView>(Platform::GameObject&, float, float, Platform::GameObject**);
    template FlagView* BuildingPrefabs::BuildBase<FlagView>(Platform::GameObject&, float, float, Platform::GameObject**);
    template UnlockableView* BuildingPrefabs::BuildBase<UnlockableView>(Platform::GameObject&, float, float, Platform::GameObject**);

    void BuildingPrefabs::RegisterTemplates()
    {
        Platform::Resources::RegisterTemplate(BuildingFactory::k_ticketHutPath, BuildTicketHut);
        Platform::Resources::RegisterTemplate(BuildingFactory::k_vendingMachinePath, BuildVendingMachine);
        // Each status in the colour table gets its own template, so a status absent from the table
        // has no sign and the factory logs it as missing.
        for (const auto& [status, colour] : DangerIdentifiers::k_dangerColours())
        {
            // A copy is taken because the lambda is kept after the loop has moved on, and because
            // a structured binding cannot be captured before C++20.
            const Color tint = colour;
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(BuildingFactory::k_speciesProgressPath, status),
                                                  [tint](Platform::GameObject& root) { BuildSpeciesSign(root, tint); });
        }
    }
}
