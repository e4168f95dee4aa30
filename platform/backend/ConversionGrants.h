#pragma once

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>

namespace Platform
{
    class BackendStore;

    // The credits of a conversion, kept by the back-end with the conversion
    // itself: the points leave the cross-game balance and the credits enter
    // the player's per-game file in one transaction, so that a device wiped
    // before it uploaded what it granted finds them in the file it downloads.
    //
    // The per-game file is the game's user data (k_userFileName), whose bank
    // record (k_bankKey) holds the balances by position (credits first,
    // "C": [...]) or, in its older form, one member per currency id; its
    // "Applied" lists the ids of the calls whose answers the balances hold.
    // The grant adds the credits and the call's id there.
    //
    // A device that uploads a copy made before it applied the answer would
    // take the credits out again, so each grant stays open until an upload
    // of the file lists its call id: until then every upload of the file gets
    // the credits and the id added before it is stored. The device keeps an
    // id in its record until an upload has carried it, so a grant is settled
    // exactly when the device's own copy holds it.
    //
    // Only calls with an id are recorded: without one nothing tells a copy
    // that holds the credits from one that does not.
    class ConversionGrants
    {
    public:
        static constexpr const char* k_userFileName = "UserData.json";
        static constexpr const char* k_entityType = "title_player_account";
        static constexpr const char* k_bankKey = "LocalBank";
        static constexpr const char* k_balancesKey = "C";
        static constexpr const char* k_appliedKey = "Applied";
        static constexpr const char* k_creditsID = "credits";

        // Inside the conversion's transaction: the caller's per-game file gets
        // the credits, and the grant stays open. False when it could not be stored.
        static bool Record(BackendStore& database, const std::string& playerId, const std::string& titleId, const std::string& callId,
                           int64_t credits, DateTime now);

        // Inside an upload's transaction: the content to store for the
        // entity's file, with every open grant the content lacks added; the
        // grants it holds are settled.
        static std::string Settle(BackendStore& database, const std::string& entityType, const std::string& entityId,
                                  const std::string& fileName, const std::string& content);
    };
}
