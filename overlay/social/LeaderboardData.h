#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // The best score of one statistic known on this device, and whether it
    // still has to be posted. Saved as {"LeaderboardName", "LeaderboardValue",
    // "LeaderboardPost"}.
    class LeaderboardData : public CoreFramework::Json::ISerializable
    {
    public:
        static constexpr const char* k_keyName = "LeaderboardName";
        static constexpr const char* k_keyValue = "LeaderboardValue";
        static constexpr const char* k_keyPost = "LeaderboardPost";

        void SetName(std::string name) { m_leaderboardName = std::move(name); }
        // Raises only: a value at or below the current one is ignored; a
        // higher one is taken and marks the post.
        void SetValue(int32_t value);
        void PostSuccess() { m_postRequired = false; }
        bool ShouldPost() const { return m_postRequired; }

        CoreFramework::Json::JsonValue Serialize() const override;
        // Takes the three keys as they are; throws the JSON layer's errors
        // for a record that lacks one or holds another kind.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_leaderboardName;
        int32_t m_value = 0;
        bool m_postRequired = false;
    };
}
