#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    // The droppings record of the first save format, read once to fill an
    // enclosure's coin income.
    class DroppingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.DroppingModel")

        static constexpr const char* k_keyAmount = "Amount";
        static constexpr const char* k_keyDrop = "Drop";
        static constexpr const char* k_keyClean = "Clean";

        DroppingModel() = default;

        // Never written again.
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_amount = 0;
        Platform::DateTime m_lastDrop = Platform::DateTime::MaxValue();
        Platform::DateTime m_lastClean = Platform::DateTime::MaxValue();
    };
}
