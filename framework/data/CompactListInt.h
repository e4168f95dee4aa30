#pragma once

#include "framework/data/ISerializable.h"

#include <cstdint>
#include <vector>

namespace CoreFramework
{
    // A set of small non-negative integers (claimed rewards, finished quests)
    // stored as a JSON array of 16-bit masks: [9,2] holds 0, 3 and 17.
    // Order and repetitions are not stored; a list read back holds each value
    // once, in ascending order. An empty list is stored as null.
    class CompactListInt : public std::vector<int32_t>, public Json::ISerializable
    {
    public:
        static constexpr int32_t k_bitSize = 16;

        CompactListInt() = default;

        Json::JsonValue Serialize() const override;
        // Null leaves the list as it is. A value that is not an array of
        // numbers is a JsonException, and the list is then left unchanged.
        void Deserialize(const Json::JsonValue& data) override;
    };
}
