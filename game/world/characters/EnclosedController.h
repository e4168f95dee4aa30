#pragma once

#include "game/world/characters/AnimalController.h"

#include <memory>

namespace Murro
{
    class AnimalService;
    class EnclosedController;
    class EnclosedModel;

    // One adult of an enclosure, bound to its run-time record: it starts
    // asleep when the record is tired, and wakes when its sleep has run out,
    // clearing the record's tired mark.
    class EnclosedController : public AnimalController
    {
    public:
        EnclosedController(CoreFramework::LocalDirector* localDirector, AnimalView* view, std::shared_ptr<EnclosedModel> model);

        const std::shared_ptr<EnclosedModel>& GetEnclosedModel() const { return m_enclosedModel; }
        void TriggerSleep() override;
        void WakeUp() override;

        // By ascending coin rate, rates equal to three decimals counting as equal.
        static int SortByRate(const EnclosedController& a, const EnclosedController& b);

    protected:
        void OnConstructed() override;
        void UpdateStateSleeping() override;

    private:
        std::shared_ptr<EnclosedModel> m_enclosedModel;
        AnimalService* m_animalService = nullptr;
    };
}
