#pragma once

#include "platform/backend/Backend.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

namespace Platform
{
    class BackendStore;

    // The local back-end's server functions (their contract is in
    // LocalBackend.h), run against its database as the logged-in player.
    class LocalBackendFunctions
    {
    public:
        struct Caller
        {
            std::string playerId;
            std::string titleId;
            // What "alterGlobalCurrency" may add to one cross-game balance of the player in a day.
            int64_t maxDailyCurrencyGain = 0;
        };

        using Answer = std::variant<BackendFunctionResult, BackendError>;

        // Runs the named function with the argument (the JSON text of an
        // object, or empty) inside the caller's transaction: the call-id
        // check, the function's reads and writes and the record of its answer.
        static Answer Execute(BackendStore& database, const Caller& caller, const std::string& name, const std::string& argumentJson,
                              DateTime now, bool recordEvent);
        static bool Exists(const std::string& name);

        // Puts a message into a player's inbox: its new id, empty when the
        // player is unknown or the text is not a JSON object.
        static std::string InsertMessage(BackendStore& database, const std::string& playerId, const std::string& senderId,
                                         const std::string& messageJson, DateTime now);

        // A random id of upper-case hexadecimal digits (two per byte), the
        // form of every id the back-end gives out.
        static std::string NewId(int bytes);
    };
}
