#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
    // What the local back-end accepts as a name other players will see: the
    // title display name, and the "Name" of the "Profile" that the cross-game
    // file publishes to every player.
    class PublishedNames
    {
    public:
        // The profile page's name field keeps to this many characters.
        static constexpr size_t k_maxCharacters = 32;
        static constexpr const char* k_profileFileName = "GlobalData.json";

        // Valid UTF-8, 1 to k_maxCharacters characters (code points), no control characters.
        static bool IsPublishable(std::string_view name);

        // Why a cross-game file cannot be published as it stands: a text that
        // is not valid UTF-8, or a profile name that IsPublishable refuses (an
        // empty name is a profile without one). None when it may.
        static std::optional<std::string> CheckProfileFile(std::string_view content);
    };
}
