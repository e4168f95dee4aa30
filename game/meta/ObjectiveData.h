#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <utility>

namespace Murro
{
    // One objective of a challenge: the progress it needs and what reaching
    // it pays. Read from the server's challenge definitions; never written
    // back to the server.
    class ObjectiveData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.ObjectiveData")

        static constexpr const char* k_keyTarget = "Target";
        static constexpr const char* k_keyReward = "Reward";

        ObjectiveData() = default;
        ObjectiveData(int32_t target, CoreFramework::CurrencyItem reward) : m_target(target), m_reward(std::move(reward)) {}

        // {"Target", "Reward"}.
        CoreFramework::Json::JsonValue Serialize() const override;
        // "Target" 0 when absent; "Reward" read when present (a reward
        // without both of its members is a JsonException).
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        bool operator==(const ObjectiveData& other) const { return m_target == other.m_target && m_reward == other.m_reward; }

        int32_t m_target = 0;
        CoreFramework::CurrencyItem m_reward;
    };
}
