#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <string>

namespace Murro
{
    // An enclosure's incubator: the species being hatched (none: free), when
    // it started, and when it ends (or when the incubator was emptied).
    class IncubatorModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.IncubatorModel")

        static constexpr const char* k_keyAnimal = "A";
        static constexpr const char* k_keyStartDate = "StartDate";
        static constexpr const char* k_keyEndDate = "EndDate";

        bool IsOccupied() const { return !m_animal.empty(); }
        bool IsIncubatingDone() const;
        Platform::TimeSpan GetTimeLeft() const;
        float GetProgress() const;
        // Empties the incubator, which is free again at once.
        void Reset();
        // Free, and its end date (when it was emptied) is not in the future.
        bool CanIncubate() const;
        // The species or its mythical form is being hatched; whole ids only.
        bool IsIncubating(const std::string& animalID) const;

        // "A", "StartDate", "EndDate", each only when set.
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_animal;
        Platform::DateTime m_startDate = Platform::DateTime::MaxValue();
        Platform::DateTime m_endDate = Platform::DateTime::MinValue();
    };
}
