#pragma once

#include "framework/data/ISerializable.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    // A set of small non-negative integers stored as one hexadecimal text,
    // four values per digit with the lowest values in the rightmost digit:
    // "21" holds 0 and 5. Digits are written in lower case and read in either
    // case. Order and repetitions are not stored; a list read back holds each
    // value once, in ascending order. An empty list is stored as null.
    class HexListInt : public std::vector<int32_t>, public Json::ISerializable
    {
    public:
        static constexpr int32_t k_bitSize = 4;
        static constexpr std::string_view k_format = "{0}{1}";

        HexListInt() = default;

        Json::JsonValue Serialize() const override;
        // Null leaves the list as it is. A value that is not a text of
        // hexadecimal digits is a JsonException, and the list is then left
        // unchanged.
        void Deserialize(const Json::JsonValue& data) override;
    };
}
