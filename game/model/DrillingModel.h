#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    // An enclosure's drilling site: the team at work (−1: free), when it
    // started, and when it ends (or when the site was emptied).
    class DrillingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.DrillingModel")

        static constexpr const char* k_keyTeam = "T";
        static constexpr const char* k_keyStartDate = "StartDate";
        static constexpr const char* k_keyEndDate = "EndDate";
        static constexpr int32_t k_noTeam = -1;

        bool IsOccupied() const { return m_teamID >= 0; }
        bool IsDrillingDone() const;
        Platform::TimeSpan GetTimeLeft() const;
        float GetProgress() const;
        // Empties the site, which is free again at once.
        void Reset();
        bool CanDrill() const;
        bool IsDrilling(int32_t teamID) const { return IsOccupied() && m_teamID == teamID; }

        // "T", "StartDate", "EndDate", each only when set.
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_teamID = k_noTeam;
        Platform::DateTime m_startDate = Platform::DateTime::MaxValue();
        Platform::DateTime m_endDate = Platform::DateTime::MinValue();
    };
}
