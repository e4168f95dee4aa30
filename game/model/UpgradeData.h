#pragma once

#include "framework/data/ISerializable.h"
#include "game/model/UnlockableData.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Murro
{
    // A levelled upgrade (a vehicle, a park building): one unlock per level.
    // The unlock at list position k is level k + 1, with the unlock id made
    // of the upgrade id followed by that number; level 0 is the upgrade's
    // base. Level ids hold one digit, so levels run from 0 to 9.
    class UpgradeData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.UpgradeData")

        static constexpr const char* k_keyLevels = "Levels";
        static constexpr const char* k_unlockableFormat = "{0}{1}";

        UpgradeData() = default;
        explicit UpgradeData(std::string upgradeID) : m_upgradeID(std::move(upgradeID)) {}

        // The upgrade id followed by the level: level 1 of V is V1.
        static std::string GetUnlockableID(const std::string& upgradeID, int32_t level);
        // The id without a final decimal digit.
        static std::string GetBaseID(const std::string& upgradeID);
        // The final decimal digit, 0 when the id does not end in one.
        static int32_t GetLevel(const std::string& upgradeID);

        CoreFramework::Json::JsonValue Serialize() const override;
        // {"Levels": [unlock record, ...]}; the levels are made anew, each
        // named by its unlock id and shown as the upgrade id unless its
        // record gives a "DisplayID".
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_upgradeID;
        std::vector<UnlockableData> m_levels;
    };
}
