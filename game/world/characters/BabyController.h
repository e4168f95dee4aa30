#pragma once

#include "game/world/characters/AnimalController.h"
#include "platform/engine/Routine.h"

#include <memory>

namespace Murro
{
    class AnimalService;
    class BabyModel;

    // A baby: it sleeps until its feed delay has passed since its last
    // meal, then wakes by itself (saving the feed time), and once grown it
    // shows the adult's picture although it was made from the baby's
    // template. It feeds when its record asks, and a baby whose feed put
    // it to sleep falls asleep once its feeding animation is over.
    class BabyController : public AnimalController
    {
    public:
        // The feeding animation's length.
        static constexpr double k_feedSeconds = 1.2;

        BabyController(CoreFramework::LocalDirector* localDirector, AnimalView* view, std::shared_ptr<BabyModel> model,
                       const std::string& animalID);

        const std::shared_ptr<BabyModel>& GetBabyModel() const { return m_babyModel; }
        void TriggerAnimalShout() override;

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void UpdateStateSleeping() override;

    private:
        void OnFeedRequested();

        std::shared_ptr<BabyModel> m_babyModel;
        AnimalService* m_animalService = nullptr;
        Platform::RoutineHandle m_feedNap;
    };
}
