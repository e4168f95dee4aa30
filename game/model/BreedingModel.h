#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // An enclosure's breeding hut: the two parents at work (none: free) and
    // when the breeding started and ends. Part of the enclosure record.
    class BreedingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BreedingModel")

        static constexpr const char* k_keyAnimal1 = "A1";
        static constexpr const char* k_keyAnimal2 = "A2";
        static constexpr const char* k_keyStartDate = "StartDate";
        static constexpr const char* k_keyEndDate = "EndDate";

        // A first parent is set.
        bool IsOccupied() const { return !m_animal1.empty(); }
        bool IsBreedingDone() const;
        Platform::TimeSpan GetTimeLeft() const;
        float GetProgress() const;
        void Reset();

        // Whether either parent is that species or its mythical form. An
        // id is matched as a whole, so a "Fairytern" in the hut is no
        // "Fairy" at work.
        bool IsBreeding(const std::string& animalID) const;
        // How many of the two parents have exactly that id.
        int32_t GetBreedingAmount(const std::string& animalID) const;

        // {"A1", "A2"} always; "StartDate" and "EndDate" once started.
        CoreFramework::Json::JsonValue Serialize() const override;
        // The dates are read only together, when "StartDate" is there.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_animal1;
        std::string m_animal2;
        Platform::DateTime m_startDate = Platform::DateTime::MaxValue();
        Platform::DateTime m_endDate = Platform::DateTime::MinValue();
    };
}
