#pragma once

#include "framework/data/ISerializable.h"
#include "framework/util/RangeInteger.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    // An enclosure's estimate-trip settings, read from the enclosure
    // definition's "MurroData"; never written.
    class MurroData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.MurroData")

        static constexpr const char* k_keyTotal = "Total";
        static constexpr const char* k_keyRewardMax = "RewardMax";
        static constexpr const char* k_keyPenalty = "Penalty";
        static constexpr const char* k_keyTargets = "Targets";

        CoreFramework::Json::JsonValue Serialize() const override;
        // "Targets" is needed for the trip to be played; without it the range
        // stays (0,0), which nothing checks here.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        // Kept in the record; no part of the estimate reads it.
        int32_t m_total = 100;
        // Food for an estimate at most 1 away from the true number.
        int32_t m_rewardMax = 100;
        // Food taken off per further unit of distance.
        int32_t m_penalty = 10;
        // The true number is drawn from it, upper bound excluded.
        CoreFramework::RangeInteger m_targetRange;
    };
}
