#pragma once

#include "framework/data/ISerializable.h"
#include "game/meta/ObjectiveData.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <string>
#include <vector>

namespace Murro
{
    // One server-defined challenge of the title data "Challenges": the kind
    // of game action it counts, when it runs, and its objectives. Never
    // written back.
    class ChallengeData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.ChallengeData")

        static constexpr const char* k_keyType = "Type";
        static constexpr const char* k_keyStart = "Start";
        static constexpr const char* k_keyEnd = "End";
        static constexpr const char* k_keyObjectives = "Obj";

        // Started once now is not before the start; expired once now is
        // after the end; active in between (the device's local clock).
        bool IsStarted() const;
        bool IsExpired() const;
        bool IsActive() const { return IsStarted() && !IsExpired(); }

        // Writes nothing: definitions come from the server only.
        CoreFramework::Json::JsonValue Serialize() const override;
        // A record without "Start" or "End" is open on that side.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        std::string m_type;
        Platform::DateTime m_startDate = Platform::DateTime::MinValue();
        Platform::DateTime m_endDate = Platform::DateTime::MaxValue();
        std::vector<ObjectiveData> m_objectives;
    };
}
