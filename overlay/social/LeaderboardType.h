#pragma once

namespace DazudodarUvevoro
{
    // The four listings of a statistic: everybody or the player's back-end
    // friends, from the first place or around the player.
    enum class LeaderboardType
    {
        GlobalTop10 = 0,
        GlobalPlayerSurround = 1,
        FriendsTop10 = 2,
        FriendsPlayerSurround = 3,
    };
}
