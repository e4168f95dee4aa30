#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // The pet counter of one petting-zoo animal, an entry of the progress
    // record's petting counters (the "Petting" record of the local save in
    // earlier builds): the rewarded pets since the last pause ("A", omitted
    // when 0) and when that pause began ("D", omitted when never). An animal
    // pays for five pets, then pauses until the next calendar day of the
    // device's clock.
    //
    // The record is stored data anyone can edit: a count outside 0 to 4
    // reads as 0 and a date that is not one as the minimum date, each logged.
    class PettingLocalModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.PettingLocalModel")

        static constexpr const char* k_keyAmount = "A";
        static constexpr const char* k_keyDate = "D";
        static constexpr int32_t k_maxPets = 5;

        // The day of the last pause is before today.
        bool IsReady() const;
        // One more rewarded pet; the fifth starts the pause now.
        void Pet();

        CoreFramework::Json::JsonValue Serialize() const override;
        // "A" and "D" when present; anything but an object keeps the defaults.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_amount = 0;
        Platform::DateTime m_date = Platform::DateTime::MinValue();
    };
}
