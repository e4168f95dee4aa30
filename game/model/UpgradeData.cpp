/*
 * Turns the JSON record of an upgrade into its list of level unlocks, and joins or splits the text
 * ids under which levels are owned. Deserialize names each entry from the upgrade id, so that id
 * has to be set before it runs.
 */
#include "game/model/UpgradeData.h"

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    }

    std::string UpgradeData::GetUnlockableID(const std::string& upgradeID, int32_t level)
    {
        // The same text as k_unlockableFormat gives, without parsing it: the
        // park map asks for these ids many times a frame.
        return upgradeID + std::to_string(level);
    }

    std::string UpgradeData::GetBaseID(const std::string& upgradeID)
    {
        // Just one digit comes off, so V3 gives V here and 3 from GetLevel. V10 would come apart
        // as V1 and 0, which is why levels must stay below 10.
        if (!upgradeID.empty() && IsDigit(upgradeID.back())) return upgradeID.substr(0, upgradeID.size() - 1);
        return upgradeID;
    }

    int32_t UpgradeData::GetLevel(const std::string& upgradeID)
    {
        if (!upgradeID.empty() && IsDigit(upgradeID.back())) return upgradeID.back() - '0';
        return 0;
    }

    JsonValue UpgradeData::Serialize() const { return JsonValue(); }

    void UpgradeData::Deserialize(const JsonValue& data)
    {
        m_levels.clear();
        const JsonValue& levels = JsonWrapper::GetValue(data, k_keyLevels);
        // The old levels are already cleared, so a null value leaves the upgrade with none.
        if (levels.IsNull()) return;
        const JsonArray* list = levels.TryArray();
        if (!list) throw JsonTypeError("The levels of " + m_upgradeID + " are not an array");
        for (size_t position = 0; position < list->size(); ++position)
        {
            UnlockableData level(GetUnlockableID(m_upgradeID, static_cast<int32_t>(position) + 1));
            level.m_displayID = m_upgradeID;
            level.Deserialize((*list)[position]);
            m_levels.push_back(std::move(level));
        }
    }
}
