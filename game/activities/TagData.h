#pragma once

#include "framework/data/ISerializable.h"
#include "framework/util/RangeInteger.h"
#include "game/world/MoveData.h"
#include "platform/core/TypeId.h"

#include <string>

namespace Murro
{
    // An enclosure's tag-rescue settings, read from the enclosure
    // definition's "TagData"; never written. A copy (the one a run changes
    // with its speed factors) shares nothing with the definition's record.
    class TagData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.TagData")

        static constexpr const char* k_keyPattern = "Pattern";
        static constexpr const char* k_keyTargets = "Targets";
        static constexpr const char* k_keyMoveLow = "MoveLow";
        static constexpr const char* k_keyMoveHigh = "MoveHigh";

        CoreFramework::Json::JsonValue Serialize() const override;
        // "Pattern" is "" when absent; "Targets" fills the range when present
        // (else the range is kept); an absent "MoveLow" or "MoveHigh" reads
        // as movement data without keys.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        const std::string& Pattern() const { return m_pattern; }
        const CoreFramework::RangeInteger& TargetRange() const { return m_targetRange; }
        const MoveData& MoveLow() const { return m_moveLow; }
        const MoveData& MoveHigh() const { return m_moveHigh; }

        // The movement model of the targets: "Linear", "Horizontal",
        // "Diagonal"; anything else walks at random.
        std::string m_pattern = "Linear";
        // How many animals are created, upper bound excluded.
        CoreFramework::RangeInteger m_targetRange{2, 5};
        // False once read from a record without "Targets": such a record cannot be played.
        bool m_hasTargets = true;
        // The two movements a target alternates between at each change of speed.
        MoveData m_moveLow;
        MoveData m_moveHigh;
    };
}
