/*
 * Registers the templates that the trip scenes instantiate and sets which physics layers meet in
 * the protect scene. The builders in the unnamed namespace fill an empty root object, and
 * RegisterTemplates ties them to their paths. Each trip scene calls RegisterTemplates, so the
 * entries made here check for an existing template first and leave it in place. SetUpProtectLayers
 * stands apart and is called while the protect scene is being built.
 */
#include "game/activities/trip/TripScenery.h"

#include "framework/ui/PopupService.h"
#include "game/activities/WildernessPrefabs.h"
#include "game/activities/trip/RescueController.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticlePrefabs.h"
#include "game/meta/ui/ToastHint.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/CharacterPrefabs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace Murro
{
    namespace
    {
        using Platform::Color;

        void BuildFindItem(Platform::GameObject& root)
        {
            root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({130, 130});
            auto* image = root.AddComponent<Platform::UI::Image>();
            image->SetPreserveAspect(true);
            // The picture is for show and must not catch taps meant for what lies beneath it.
            image->SetRaycastTarget(false);
        }

        // A predator: an animal whose feet are a trigger on the predators'
        // layer, with a dust trail shown once it crosses the starting line.
        void BuildPredator(Platform::GameObject& root, Color colour)
        {
            AnimalPrefabs::BuildAnimal(root, WorldArt::Disc(), 0.9f);
            // BuildAnimal supplies the collider and the AnimalView; a root without one of them
            // just misses that part of the set-up.
            if (auto* feet = root.GetComponent<Platform::BoxCollider2D>())
            {
                // As a trigger it reports overlaps without pushing anything. The layer is what
                // SetUpProtectLayers uses to choose what a predator meets.
                feet->SetTrigger(true);
                feet->SetLayer(RescueController::k_layerPredators);
                feet->SetSize({0.6f, 0.4f});
            }
            if (auto* view = root.GetComponent<AnimalView>())
            {
                if (Platform::SpriteRenderer* picture = view->MainSprite()) picture->SetColor(colour);
                Platform::GameObject* trail = root.CreateChild("StepParticle");
                Platform::ParticleSystem::Settings dust;
                dust.m_count = 6;
                dust.m_lifetimeMin = 0.3f;
                dust.m_lifetimeMax = 0.6f;
                dust.m_speedMin = 0.2f;
                dust.m_speedMax = 0.5f;
                dust.m_direction = 90;
                dust.m_spread = 60;
                dust.m_sizeStart = 0.12f;
                dust.m_sizeEnd = 0.02f;
                dust.m_colourStart = {0.8f, 0.7f, 0.5f, 0.8f};
                // Same colour as the start with alpha 0, so the dust fades out instead of changing
                // tint.
                dust.m_colourEnd = {0.8f, 0.7f, 0.5f, 0.0f};
                trail->AddComponent<Platform::ParticleSystem>()->Main() = dust;
                // Switched off once its settings are in place, then handed to the view, which
                // holds it for showing later.
                trail->SetActive(false);
                view->SetStepParticle(trail);
            }
        }

        // A one-colour-to-another spray over a full circle. The slowest particles have half the
        // given speed: for speed 2.5 they range from 1.25 to 2.5.
        Platform::ParticleSystem::Settings Burst(Color start, Color end, int count, float speed)
        {
            Platform::ParticleSystem::Settings s;
            s.m_count = count;
            s.m_lifetimeMin = 0.5f;
            s.m_lifetimeMax = 0.9f;
            s.m_speedMin = speed * 0.5f;
            s.m_speedMax = speed;
            s.m_spread = 360;
            s.m_sizeStart = 0.18f;
            s.m_sizeEnd = 0.03f;
            s.m_colourStart = start;
            s.m_colourEnd = end;
            return s;
        }

        void RegisterOnce(const std::string& path, const Platform::TemplateBuilder& builder)
        {
            // The first registration under a path wins; a later call neither replaces it nor
            // reports anything.
            if (!Platform::Resources::HasTemplate(path)) Platform::Resources::RegisterTemplate(path, builder);
        }

        void RegisterParticlesOnce(const std::string& path, const Platform::ParticleSystem::Settings& settings)
        {
            if (!Platform::Resources::HasTemplate(path)) ParticlePrefabs::Register(path, settings);
        }
    }

    void TripScenery::RegisterTemplates()
    {
        // The animals the scenes place, whichever scene registered first.
        AnimalPrefabs::RegisterTemplates();
        WildernessPrefabs::RegisterTemplates();
        RegisterOnce(RescueController::k_findItemPath, BuildFindItem);
        // Land and sea predators differ in the tint of their picture alone; the body, trigger and
        // dust are built the same way.
        RegisterOnce(AnimalFactory::k_predatorLand, [](Platform::GameObject& root) { BuildPredator(root, Color(0.45f, 0.2f, 0.15f)); });
        RegisterOnce(AnimalFactory::k_predatorSea, [](Platform::GameObject& root) { BuildPredator(root, Color(0.25f, 0.3f, 0.4f)); });
        RegisterParticlesOnce(ParticleIdentifiers::k_tagHit, Burst({0.5f, 1.0f, 0.6f, 1}, {1, 1, 1, 0}, 18, 2.5f));
        RegisterParticlesOnce(ParticleIdentifiers::k_tagMiss, Burst({0.6f, 0.5f, 0.4f, 1}, {0.4f, 0.35f, 0.3f, 0}, 12, 1.5f));
        RegisterParticlesOnce(ParticleIdentifiers::k_tagWin, Burst({1.0f, 0.9f, 0.3f, 1}, {1, 1, 1, 0}, 30, 4.0f));
        // The check needs the full template path, while the registration takes just the popup's
        // name.
        if (!Platform::Resources::HasTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + RescueController::k_popupToastPerfectFind))
            ToastHint::RegisterImageTemplate(RescueController::k_popupToastPerfectFind);
    }

    void TripScenery::SetUpProtectLayers()
    {
        // Comes first so that the settings below have the last word on the predators' and lines'
        // layers.
        WorldArt::SetUpLayers();
        for (int layer = 0; layer < Platform::Physics2D::k_layerCount; ++layer)
        {
            // Predators meet the protected animals and the lines, and nothing else, not even each
            // other.
            const bool meets = layer == RescueController::k_layerProtected || layer == RescueController::k_layerLines;
            Platform::Physics2D::SetLayerCollision(RescueController::k_layerPredators, layer, meets);
            // Lines are cut off from every layer, themselves included. The predators' layer is
            // left out because that pair has to stay on.
            if (layer != RescueController::k_layerPredators) Platform::Physics2D::SetLayerCollision(RescueController::k_layerLines, layer, false);
        }
        // The pair the loop steps over, stated from the lines' side too.
        Platform::Physics2D::SetLayerCollision(RescueController::k_layerLines, RescueController::k_layerPredators, true);
    }
}
