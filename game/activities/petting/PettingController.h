#pragma once

#include "game/world/characters/AnimalController.h"

#include <memory>
#include <string>

namespace Murro
{
    class PettingData;

    // One animal of the petting zoo: an animal that hops as it walks, jumps
    // for joy when selected and flips when selected again while happy, loves
    // for a given time with its own calls, and shouts on a tap at most once
    // in 1.5 s. Its look, scale, walk and call come from its petting
    // definition; an id without one keeps the defaults (the factory refuses
    // such ids before building one).
    class PettingController : public AnimalController
    {
    public:
        PettingController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID);

        // The definition's call ("Animals/{SFX}").
        void TriggerAnimalShout() override;
        void ShowOddity(bool show);

        bool Odd() const { return m_odd; }
        const std::shared_ptr<PettingData>& GetPettingData() const { return m_pettingData; }

    private:
        std::shared_ptr<PettingData> m_pettingData;
        bool m_odd = false;
    };
}
