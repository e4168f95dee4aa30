#pragma once

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // One line of a ranked listing: the player, the name shown (the chosen
    // name, without the player id the back-end keeps after it), the value
    // and the position (0 for the first place).
    class LeaderboardListing
    {
    public:
        std::string m_playfabID;
        std::string m_displayName;
        int32_t m_statValue = 0;
        int32_t m_position = 0;
    };
}
