#pragma once

#include "framework/data/CompactListInt.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <vector>

namespace Murro
{
    // The player's progress in one server-defined challenge, kept in the
    // progress record under "CH" by challenge id: the progress summed over
    // every report, and the objectives whose reward was claimed.
    //
    // The record: {"P": progress, only above 0; "C": claimed objective
    // indexes as 16-bit masks, only when any}.
    class ChallengeModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.ChallengeModel")

        static constexpr const char* k_keyProgress = "P";
        static constexpr const char* k_keyClaimed = "C";

        CoreFramework::Json::JsonValue Serialize() const override;
        // Each key only when present; null (or anything but an object) leaves the model as it is.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_progress = 0;
        CoreFramework::CompactListInt m_claimed;
        // Objectives already announced in this run; not saved, so a reached
        // and unclaimed objective is announced again after a restart.
        std::vector<int32_t> m_notified;
    };
}
