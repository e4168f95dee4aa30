/*
 * Registers the park's templates and builds the pickups among them in code. RegisterTemplates
 * first hands over to the character, animal and building sets, then walks the Collectables table
 * and registers one builder per id. Each builder runs BuildCollectable on the new object with its
 * own copy of the worth and size. A tap then goes from the TouchComponent to the CollectableView,
 * which holds the currency item.
 */
#include "game/world/park/ParkPrefabs.h"

#include "framework/util/StringFormat.h"
#include "game/core/GameUtils.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/CharacterPrefabs.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/BuildingPrefabs.h"
#include "game/world/park/CollectableView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

namespace Murro
{
    namespace
    {
        // Above every figure of the crowd.
        constexpr int k_pickupOrder = 5000;

        void BuildCollectable(Platform::GameObject& root, const CoreFramework::CurrencyItem& worth, bool medium)
        {
            root.AddComponent<Platform::SortingGroup>()->SetSortingOrder(k_pickupOrder);
            WorldArt::Shape(&root, "Shadow", {0, 0.03f}, {0.4f, 0.12f}, Platform::Color(0, 0, 0, 0.22f), 0, true);
            const float size = medium ? 0.62f : 0.48f;
            Platform::SpriteRenderer* bag = WorldArt::Picture(&root, "Bag", GameUtils::GetCurrencySprite(worth.m_currencyID), {0, 0.45f}, size, 1);
            // The tap box sits on the pickup itself, where a script finds it by name.
            auto* collider = root.AddComponent<Platform::BoxCollider2D>();
            // The box is a little larger than the picture to make tapping easier: a medium pickup
            // of 0.62 gets 0.82 by 0.92, a small one of 0.48 gets 0.68 by 0.78. The offset matches
            // the bag's, so both share a centre.
            collider->SetSize({size + 0.2f, size + 0.3f});
            collider->SetOffset({0, 0.45f});
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = root.AddComponent<TouchComponent>();
            touch->SetTouchPriority(ParkPrefabs::k_collectablePriority);
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load("Animations/Collectable"));
            auto* view = root.AddComponent<CollectableView>();
            view->m_currencyItem = worth;
            view->m_particleID = ParkPrefabs::k_collectableParticle;
            view->m_timeToLive = ParkPrefabs::k_collectableLife;
            view->SetAnimator(animator);
            view->SetRenderer(bag);
            // The listener holds a handle and not the raw pointer, so a tap that arrives after the
            // view is destroyed does nothing.
            Platform::Handle<CollectableView> target(view);
            touch->m_tapEvent.Add([target](Platform::Vector2) {
                if (CollectableView* live = target.Get()) live->OnCollectRequested();
            });
        }
    }

    const std::vector<std::pair<std::string, CoreFramework::CurrencyItem>>& ParkPrefabs::Collectables()
    {
        // Built once on the first call, so the returned reference stays valid for later callers.
        static const std::vector<std::pair<std::string, CoreFramework::CurrencyItem>> s_collectables = {
            {"CreditsSmall", {"credits", 10}}, {"CreditsMedium", {"credits", 25}}, {"FoodSmall", {"food", 2}},
            {"FoodMedium", {"food", 5}},       {"PremiumSmall", {"premium", 1}},   {"ShardSmall", {"shard", 1}}};
        return s_collectables;
    }

    void ParkPrefabs::RegisterTemplates()
    {
        CharacterPrefabs::RegisterTemplates();
        AnimalPrefabs::RegisterTemplates();
        BuildingPrefabs::RegisterTemplates();
        for (const auto& entry : Collectables())
        {
            const std::string& id = entry.first;
            const auto worth = entry.second;
            // The size is read from the id itself, case included: "FoodMedium" gets the larger
            // picture, and an id without "Medium" gets the small one.
            const bool medium = id.find("Medium") != std::string::npos;
            // ParadeController::DropCurrency formats the same path from a drop id, so an id in the
            // drop odds needs a template registered under exactly this pattern. The lambda copies
            // its values because it runs long after this loop.
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(VisitorService::k_collectablePath, id),
                                                  [worth, medium](Platform::GameObject& root) { BuildCollectable(root, worth, medium); });
        }
    }
}
