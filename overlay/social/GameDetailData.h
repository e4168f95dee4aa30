#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // What the cross-game player data keeps for one game: the indexes of the
    // achievements unlocked there, whose count is the game's score (its
    // trophies). Stored under the game id as {"Achievements": [indexes]}.
    class GameDetailData : public CoreFramework::Json::ISerializable
    {
    public:
        static constexpr const char* k_keyAchievements = "Achievements";

        // {"Achievements": [indexes]}; the game id is the key it is stored under.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Reads the value as an object; a value that is not one changes nothing.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // With "Achievements", its integers and their count; without it the
        // record keeps its list and score. Throws the JSON layer's errors for
        // elements that are not integers.
        void Deserialize(const CoreFramework::Json::JsonDictionary& data);

        std::string m_gameID;
        std::vector<int32_t> m_achievementsUnlocked;
        int32_t m_score = 0;
    };
}
