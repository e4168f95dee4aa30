#pragma once

namespace DazudodarUvevoro
{
    // The vocabulary of player messages {"Type", "Header", "Body", "Game", ...}.
    struct UserMessageIdentifiers
    {
        // Title data of the game's news.
        static constexpr const char* k_keyMessages = "Messages";
        static constexpr const char* k_keyType = "Type";
        // Keeps only this game's messages; absent means this game.
        static constexpr const char* k_keyGame = "Game";
        static constexpr const char* k_keyReward = "Reward";
        static constexpr const char* k_keyCurrencies = "Currencies";
        static constexpr const char* k_typeAdmin = "Admin";
        static constexpr const char* k_typeNews = "News";
        static constexpr const char* k_typeInvite = "Invite";
        static constexpr const char* k_typeCredit = "Credit";
        static constexpr const char* k_typeReward = "Reward";
        static constexpr const char* k_defaultHeader = "Header";
        static constexpr const char* k_defaultBody = "Body";
        static constexpr const char* k_inviteGame = "Game";
        static constexpr const char* k_inviteFriend = "Friend";
    };
}
