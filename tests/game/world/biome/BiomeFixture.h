/*
 * Gives biome tests a park in which single enclosure cards can be made without opening the full
 * list. Setup clears the directors' static state, registers the real scenes plus a small "Cards"
 * scene, and then creates the park. A test calls Card, which opens that scene on first use, waits
 * for its director and asks the director's factory for a card.
 */
#pragma once

#include "framework/core/FactorySupplier.h"
#include "framework/core/LocalDirector.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/support/UnlockFixture.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/biome/BiomePrefabs.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/ui/ScreenParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UILayer.h"

#include <memory>
#include <string>

namespace Testing
{
    // A scene director that only makes enclosure cards.
    class CardHostDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(CardHostDirector, "Testing.CardHostDirector")

    protected:
        void OnRegisteringLocalServices() override { m_factorySupplier->RegisterFactory<Murro::CategoryFactory>(); }
    };

    // A new park with its spending flow, the list's and the ceremonies'
    // scenes, and a scene "Cards" that holds cards made by its factory.
    class BiomeFixture : public UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            // Statics outlive a single test, so they are cleared here as well as in TearDown, and
            // neither an earlier test nor a later one shares them.
            Murro::BiomeLocalDirector::ResetStatics();
            Murro::EnclosureLocalDirector::ResetStatics();
            Murro::BiomeLocalDirector::RegisterScene();
            Murro::CeremonyLocalDirector::RegisterScene();
            Murro::EnclosureLocalDirector::RegisterScene();
            // The scene supplies the two things Card looks up by type: a layer to parent the cards
            // to and the director that owns the factory.
            Platform::SceneManager::RegisterScene("Cards", [](Platform::Scene&) {
                Murro::ScreenParts::Layer("CardLayer", 0, true);
                Platform::GameObject::Create("CardDirector")->AddComponent<CardHostDirector>();
            });
            NewUnlockPark();
        }

        void TearDown() override
        {
            Murro::BiomeLocalDirector::ResetStatics();
            Murro::EnclosureLocalDirector::ResetStatics();
            UnlockFixture::TearDown();
        }

        // Opens the card scene and makes the enclosure's card, settled in its state.
        std::shared_ptr<Murro::CategoryItemController> Card(const std::string& categoryID)
        {
            // Later calls in the same test find the scene already there and add their card to the
            // same layer.
            if (!Platform::SceneManager::GetSceneByName("Cards"))
            {
                CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->SwitchToScene("Cards");
                // Host gives null until the scene has its director, hence the check before
                // IsReady. If it never gets ready, the caller receives null and must test for it.
                if (!StepUntil([] { return Host() && Host()->IsReady(); })) return nullptr;
            }
            auto* factory = Host()->GetFactory<Murro::CategoryFactory>();
            auto card = factory->CreateCategoryItem(categoryID, &Platform::SceneManager::FindObjectOfType<Platform::UILayer>()->GetGameObject());
            Step(3);
            return card;
        }

        static CardHostDirector* Host() { return Platform::SceneManager::FindObjectOfType<CardHostDirector>(); }
        // The handle is tested first, so a part that is unset or already destroyed counts as not
        // shown.
        static bool Shown(const Platform::Handle<Platform::GameObject>& part) { return part.Get() && part->IsActiveSelf(); }
        static bool ActiveScene(const char* name)
        {
            return Platform::SceneManager::GetActiveScene() && Platform::SceneManager::GetActiveScene()->GetName() == name;
        }
    };
}
