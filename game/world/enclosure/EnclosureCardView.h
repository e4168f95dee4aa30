#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Label;
    }
}

namespace Murro
{
    // The enclosure card of the enclosure scene: its name, population and
    // coins waiting in its bank with the collect button, and one button per
    // species the player has. It relays the presses as events.
    class EnclosureCardView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(EnclosureCardView, "Murro.EnclosureCardView")

        static constexpr const char* k_speciesButton = "Species{0}";

        Platform::Event<> OnCollectRequested;
        // A species button was pressed: its species id.
        Platform::Event<const std::string&> OnAnimalSelected;

        void OnCollectPressed() { OnCollectRequested.Invoke(); }
        void OnSpeciesPressed(const std::string& animalID) { OnAnimalSelected.Invoke(animalID); }

        void SetName(const std::string& name);
        void SetPopulation(int amount, int max);
        void SetCurrentRent(int current, int capacity);
        // One button per species, named "Species{id}", in the given order.
        void SetSpecies(const std::vector<std::pair<std::string, std::string>>& idsAndNames);

        struct Parts
        {
            Platform::UI::Label* name = nullptr;
            Platform::UI::Label* population = nullptr;
            Platform::UI::Label* rent = nullptr;
            Platform::GameObject* collectButton = nullptr;
            Platform::GameObject* speciesRow = nullptr;
        };
        void SetParts(const Parts& parts);

        const std::string& RentText() const;

    private:
        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<Platform::UI::Label> m_population;
        Platform::Handle<Platform::UI::Label> m_rent;
        Platform::Handle<Platform::GameObject> m_collectButton;
        Platform::Handle<Platform::GameObject> m_speciesRow;
        int m_shownRent = -1;
        int m_shownCapacity = -1;
    };
}
