#pragma once

#include "framework/data/CurrencyItem.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <utility>

namespace Murro
{
    // One drilling team of the tuning settings; its id is its index there.
    class DrillTeamData
    {
    public:
        DrillTeamData() = default;
        DrillTeamData(int32_t id, int32_t characters, int32_t itemAmount, Platform::TimeSpan duration, CoreFramework::CurrencyItem cost)
            : m_id(id), m_characters(characters), m_itemAmount(itemAmount), m_duration(duration), m_cost(std::move(cost))
        {
        }

        int32_t m_id = 0;
        // Diggers shown while the team works.
        int32_t m_characters = 0;
        // Sample draws when the loot is collected.
        int32_t m_itemAmount = 0;
        Platform::TimeSpan m_duration;
        CoreFramework::CurrencyItem m_cost;
    };
}
