/*
 * Gives the overlay's pages fixed numbers, with main pages from 0 and detail pages from 10, and
 * turns a page type into readable text.
 */
#pragma once

#include <string_view>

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

    inline std::string_view ToString(PageType pageType)
    {
        switch (pageType)
        {
        case PageType::Undefined: return "Undefined";
        case PageType::Profile: return "Profile";
        case PageType::Games: return "Games";
        case PageType::Friends: return "Friends";
        case PageType::Achievements: return "Achievements";
        case PageType::Leaderboard: return "Leaderboard";
        case PageType::GameDetail: return "GameDetail";
        case PageType::AchievementDetail: return "AchievementDetail";
        case PageType::FriendProfile: return "FriendProfile";
        }
        // Reached only by a value that matches no enumerator, such as 7 cast to PageType; a new
        // page needs its own case above or it reads as Unknown too.
        return "Unknown";
    }
}
