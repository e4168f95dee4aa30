#pragma once

#include "framework/core/Factory.h"
#include "framework/data/JsonValue.h"

#include <optional>

namespace DazudodarUvevoro
{
    // Builds the payloads of player messages.
    class UserMessageFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.UserMessageFactory")

        // {"Game": this game's id, "Friend": the player's back-end id}; none
        // while the player has no back-end id.
        std::optional<CoreFramework::Json::JsonDictionary> CreateGameInvite() const;
    };
}
