/*
 * Prepares a world scene in which tests can tap buildings, pay for them and answer the popups that
 * follow. SetUp resets shared static state and registers loaders and popup templates; the services
 * themselves start only when a test calls StartBuildings. That call also fills the service
 * pointers and the popup answerer, so Answer must not be used before it. A typical test then sets
 * balances, taps a view, answers the popups and checks the controller's state.
 */
#pragma once

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/UnlockableController.h"
#include "game/world/park/UnlockableView.h"
#include "support/PopupAnswers.h"
#include "support/WorldFixture.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Testing
{
    // A world scene with the park's buildings: the spending flow, the
    // unlock, upgrade, vehicle, ceremony and pack services beside the rules
    // of a new park, the game's popups answered as a player would, and the
    // texts the test gives showing their arguments.
    class BuildingFixture : public WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            // Static state outlives a single test, so it is reset here as well as in TearDown; a
            // test then doesn't depend on what ran before it in the same process.
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::VehicleData, Murro::VehicleDataLoader>();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            // Templates are registered after the popup statics have been reset, so that they
            // belong to this test. The question popup is registered through PopupYesNoView, since
            // it needs two answers to choose from.
            CoreFramework::PopupView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameInfo);
            CoreFramework::PopupYesNoView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameQuestion);
            Murro::GamePopups::RegisterTemplates();
            Murro::ParticleUtils::RegisterTemplates();
        }

        void TearDown() override
        {
            // Goes first, because it was built on the popup service and on callbacks into this
            // fixture, both of which the base class is about to take down.
            m_answers.reset();
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            WorldFixture::TearDown();
            // The popup statics are reset after the world is gone, as views may still be using
            // them while it is torn down.
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
        }

        // Extra names further services a test needs; they are placed ahead of the building
        // services in the list. Without any, the call is simply StartBuildings().
        template <class... Extra>
        void StartBuildings(const std::vector<std::pair<std::string, std::string>>& texts = {})
        {
            StartWorld<Extra..., DazudodarUvevoro::LocalisationService, Murro::GameTransactionService, Murro::GameUnlockableService,
                       Murro::VehicleService, Murro::CeremonyService, Murro::UpgradeService, Murro::PackService>();
            m_vehicles = CoreFramework::GlobalDirector::Service<Murro::VehicleService>();
            m_upgrades = CoreFramework::GlobalDirector::Service<Murro::UpgradeService>();
            m_unlocks = CoreFramework::GlobalDirector::Service<Murro::GameUnlockableService>();
            // The cost text shows its two arguments in swapped order, so "{1} {0}" with 5 and
            // "credits" reads "credits 5". The caller's texts follow it in the list.
            std::vector<std::pair<std::string, std::string>> all = {{"Cost", "{1} {0}"}};
            all.insert(all.end(), texts.begin(), texts.end());
            GameTexts(all);
            // Built here and not in SetUp, since the popup service has to exist first. The two
            // callbacks let it run the game's frames while it waits for popups.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void SetBalances(int32_t credits, int32_t premium)
        {
            m_bank->SetBalance("credits", credits);
            m_bank->SetBalance("premium", premium);
        }

        // A tap as the camera hands it to the building's tap target.
        static void Tap(Murro::UnlockableView* view)
        {
            ASSERT_NE(view, nullptr);
            ASSERT_NE(view->GetTouchComponent(), nullptr);
            view->GetTouchComponent()->m_tapEvent.Invoke(Platform::Vector2());
        }

        static bool InState(const Murro::UnlockableController& controller, const char* state) { return controller.CurrentStateName() == state; }

        // The popups answered in turn, and "{id}: {body}" of each seen.
        std::vector<std::string> Answer(const std::vector<std::string>& answers)
        {
            // Forgets the popups of earlier rounds, so the returned list covers this call alone. A
            // popup that fails to come is reported by the EXPECT, and the list of those seen is
            // still returned for comparison.
            m_answers->ClearSeen();
            EXPECT_TRUE(m_answers->Answer(answers));
            // Gives the effects of the last answer two frames to take place before the list is
            // read.
            Step(2);
            return m_answers->Seen();
        }

        // Not owned by the fixture, and null until StartBuildings has looked them up.
        Murro::VehicleService* m_vehicles = nullptr;
        Murro::UpgradeService* m_upgrades = nullptr;
        Murro::GameUnlockableService* m_unlocks = nullptr;
        std::optional<PopupAnswers> m_answers;
    };
}
