#pragma once

#include <array>

namespace DazudodarUvevoro
{
    // The friendship state of a profile, as the tags of the back-end's
    // friends list give it.
    struct ProfileStates
    {
        // A confirmed friend, and every profile that is no friend at all.
        static constexpr const char* k_none = "none";
        // The local player sent this player a request not yet answered.
        static constexpr const char* k_pending = "pending";
        // This player sent the local player a request.
        static constexpr const char* k_request = "request";
        // The tags that set a state, in the order they are looked for.
        static constexpr std::array<const char*, 2> k_serverTags = {k_pending, k_request};
    };
}
