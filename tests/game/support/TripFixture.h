/*
 * Opens rescue and estimate scenes in a prepared park and returns their controllers once they are
 * idle. StartTrip comes first and starts the services. Rescue and Estimate then write category,
 * target and difficulty into static members of the scene's director and go on to OpenRescue or
 * OpenEstimate, which switch the scene and step frames. Those two can also be called alone, to
 * open a scene with whatever the statics hold at that moment. The static members are shared by the
 * whole process, so they are reset at both ends of a test.
 */
#pragma once

#include "game/support/EnclosureFixture.h"

#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/MurroController.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/ProtectController.h"
#include "game/activities/trip/ProtectLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/TagController.h"
#include "game/activities/trip/TagLocalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/WildController.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "platform/engine/SceneManager.h"

#include <string>

namespace Testing
{
    // A park past its tutorial with the spending flow, vehicles and
    // ceremonies, and the activities' scenes registered: Play opens a
    // rescue or the estimate with a hand-over and waits for it to be idle.
    class TripFixture : public EnclosureFixture
    {
    protected:
        // The scenes are registered before a test can ask for one, since OpenRescue and
        // OpenEstimate switch by name. The hand-overs are cleared first, so a test begins without
        // an earlier test's target.
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            ResetHandOvers();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::VehicleData, Murro::VehicleDataLoader>();
            Murro::CeremonyLocalDirector::RegisterScene();
            CoreFramework::PopupYesNoView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameQuestion);
            Murro::TagLocalDirector::RegisterScene();
            Murro::ProtectLocalDirector::RegisterScene();
            Murro::MurroLocalDirector::RegisterScene();
        }

        // Resets after the base teardown, so values written while the park closes do not reach the
        // next test.
        void TearDown() override
        {
            EnclosureFixture::TearDown();
            ResetHandOvers();
        }

        // Covers four directors because each keeps its own static state; a further activity with a
        // hand-over needs its reset added here.
        static void ResetHandOvers()
        {
            Murro::RescueLocalDirector::ResetStatics();
            Murro::MurroLocalDirector::ResetStatics();
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
        }

        // The rules with what the activities pay with; `tutorial` false leaves the tutorial running.
        void StartTrip(bool tutorial = true)
        {
            StartPark<DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService, Murro::GameTransactionService, Murro::VehicleService,
                      Murro::CeremonyService>();
            if (tutorial)
            {
                FinishTutorial();
                // These steps are marked one by one in addition to FinishTutorial. With `tutorial`
                // false neither happens, which lets a test meet the steps itself.
                for (const char* step : {"Tutorial_Tagging", "Tutorial_TagFail", "Tutorial_Counting", "Tutorial_Protecting"}) m_encounters->SetEncountered(step);
            }
            m_transactions = CoreFramework::GlobalDirector::Service<Murro::GameTransactionService>();
        }

        // Replaces the balance and does not add to it: Premium(5) called twice leaves 5.
        void Premium(int amount) { m_bank->SetBalance("premium", amount); }

        // Opens the scene with the rescue hand-over and waits for its controller to be idle.
        template <class Controller>
        Controller* Rescue(const char* scene, const std::string& categoryID, const std::string& target,
                           Murro::Difficulty difficulty = Murro::Difficulty::Easy)
        {
            // The hand-over must be complete before OpenRescue, because the scene opens during
            // that call.
            Murro::RescueLocalDirector::s_categoryID = categoryID;
            Murro::RescueLocalDirector::s_target = target;
            Murro::RescueLocalDirector::s_difficulty = difficulty;
            return OpenRescue<Controller>(scene);
        }

        // The controller type cannot be deduced and has to be named by the caller. The result is
        // null when the open rescue is of another type or none became idle.
        template <class Controller>
        Controller* OpenRescue(const char* scene)
        {
            // The weak pointer tells the old rescue from the new one when a rescue is opened from
            // within another; with none open it is empty and already expired.
            std::weak_ptr<CoreFramework::Controller> before = RescueNow() ? RescueNow()->weak_from_this() : std::weak_ptr<CoreFramework::Controller>();
            m_scenes()->SwitchToScene(scene);
            // Three conditions hold together: a live rescue exists, the previous one is freed, and
            // the live one is idle. Dropping the middle one would let an idle old rescue end the
            // wait before the switch.
            EXPECT_TRUE(StepUntil([before] { return RescueNow() && before.expired() && RescueNow()->InState(Murro::RescueController::k_stateIdle); }, 10.0))
                << scene << " never became idle";
            // RescueNow knows just the base type, so the cast both narrows it and checks that the
            // scene brought the expected kind.
            return dynamic_cast<Controller*>(RescueNow());
        }

        // Uses the estimate director's own statics, so a hand-over set for a rescue stays as it
        // was.
        Murro::MurroController* Estimate(const std::string& categoryID, const std::string& target, Murro::Difficulty difficulty = Murro::Difficulty::Easy)
        {
            Murro::MurroLocalDirector::s_categoryID = categoryID;
            Murro::MurroLocalDirector::s_target = target;
            Murro::MurroLocalDirector::s_difficulty = difficulty;
            return OpenEstimate();
        }

        // Works as OpenRescue does, but the scene name and controller type are fixed, so no cast
        // is needed.
        Murro::MurroController* OpenEstimate()
        {
            std::weak_ptr<CoreFramework::Controller> before = EstimateNow() ? EstimateNow()->weak_from_this() : std::weak_ptr<CoreFramework::Controller>();
            m_scenes()->SwitchToScene("Murro");
            // A failed wait is recorded and the function still returns, possibly with null, so
            // callers should check the pointer before using it.
            EXPECT_TRUE(StepUntil([before] { return EstimateNow() && before.expired() && EstimateNow()->InState(Murro::MurroController::k_stateIdle); }, 10.0))
                << "the estimate never became idle";
            return EstimateNow();
        }

        // Looks the director up anew at each call, as the wait in OpenRescue needs to see one
        // controller go and another come. A disposed controller is reported as null.
        static Murro::RescueController* RescueNow()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<Murro::RescueLocalDirector>();
            Murro::RescueController* controller = director ? director->GetController() : nullptr;
            return controller && !controller->IsDisposed() ? controller : nullptr;
        }

        static Murro::MurroController* EstimateNow()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<Murro::MurroLocalDirector>();
            Murro::MurroController* controller = director ? director->GetController() : nullptr;
            return controller && !controller->IsDisposed() ? controller : nullptr;
        }

        // A function in spite of its prefix: the service is fetched at each use and nothing is
        // stored.
        static CoreFramework::SceneService* m_scenes() { return CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>(); }

        // Needs a character that already has its view.
        static Platform::Vector3 At(const Murro::CharacterController& character)
        {
            return character.GetCharacterView()->GetGameObject().GetTransform().Position();
        }

        // Null until StartTrip, which sets it whether or not the tutorial is skipped.
        Murro::GameTransactionService* m_transactions = nullptr;
    };
}
