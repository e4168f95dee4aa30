#pragma once

namespace DazudodarUvevoro
{
    // The overlay's pages: the main pages of its tab bar and the detail pages.
    enum class PageType
    {
        Undefined = -1,
        Profile = 0,
        Games = 1,
        Friends = 2,
        Achievements = 3,
        Leaderboard = 4,
        GameDetail = 10,
        AchievementDetail = 11,
        FriendProfile = 12,
    };
}
