#pragma once

#include "framework/data/ISerializable.h"
#include "game/world/MoveData.h"
#include "platform/core/TypeId.h"

#include <string>
#include <vector>

namespace Murro
{
    // A protect rescue's pattern file: rows of predators written as seen on
    // screen (first the farthest row), "V" for a predator in that column,
    // and the two movements predators alternate between. Read only; the
    // stored rows start with the nearest one.
    class ProtectData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.ProtectData")

        static constexpr const char* k_keyPattern = "Pattern";
        static constexpr const char* k_keyMoveLow = "MoveLow";
        static constexpr const char* k_keyMoveHigh = "MoveHigh";
        static constexpr char k_flagEnemy = 'V';

        CoreFramework::Json::JsonValue Serialize() const override;
        // "Pattern" as texts, reversed; an absent movement keeps the default.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        const std::vector<std::string>& Pattern() const { return m_pattern; }
        const MoveData& MoveLow() const { return m_moveLow; }
        const MoveData& MoveHigh() const { return m_moveHigh; }
        // Read from a record that held "Pattern" as a list.
        bool HasPattern() const { return m_hasPattern; }

        std::vector<std::string> m_pattern;
        MoveData m_moveLow;
        MoveData m_moveHigh;

    private:
        bool m_hasPattern = false;
    };
}
