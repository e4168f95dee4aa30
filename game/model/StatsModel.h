#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    class RecordNotes;

    // The park's statistics ("Stats" of the progress record).
    class StatsModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.StatsModel")

        static constexpr const char* k_keyFieldTrips = "FT";
        static constexpr const char* k_keyEstimation = "E";
        static constexpr const char* k_keyFed = "F";
        static constexpr const char* k_keyCured = "C";
        static constexpr const char* k_keyStaff = "S";
        static constexpr const char* k_keyScore = "ZS";
        static constexpr const char* k_keyRating = "ZR";

        // Each counter only when above 0.
        CoreFramework::Json::JsonValue Serialize() const override;
        // An absent counter reads as 0, a negative one too, and a rating
        // beyond the zoo ratings as the nearer one, logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // The same, the changes noted.
        void Read(const CoreFramework::Json::JsonValue& data, RecordNotes& notes);

        // Paid rescue trips.
        int32_t m_fieldTrips = 0;
        // Paid estimate trips.
        int32_t m_estimation = 0;
        // Baby feedings.
        int32_t m_fed = 0;
        // Carried in the record; no rule changes it.
        int32_t m_cured = 0;
        // Zookeepers hired.
        int32_t m_staff = 0;
        // The last computed zoo score and rating index.
        int32_t m_score = 0;
        int32_t m_rating = 0;
    };
}
