#pragma once

namespace DazudodarUvevoro
{
    // The administrative flags the back-end's operators set on a player
    // account; they travel in the account's avatar address.
    struct AdminFlags
    {
        // Fetch the player's per-game file from the server instead of trusting the device's cache.
        static constexpr const char* k_forceServerFile = "ForceServerFile";
        // Handled by the game's flag service.
        static constexpr const char* k_resetStarterPack = "ResetStarterPack";
    };
}
