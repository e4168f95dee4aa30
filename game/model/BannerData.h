#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // A flag banner the player can hoist on the park map's poles: its number
    // (what the owned-banner set holds), its place in the banner shop, and
    // its price. One packaged file per banner in "Metadata/Banners", named by
    // the banner id. Never written.
    class BannerData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BannerData")

        static constexpr const char* k_keyIndex = "Index";
        static constexpr const char* k_keyOrder = "Order";
        static constexpr const char* k_keyIsAnimal = "IsAnimal";
        static constexpr const char* k_keyCanBuy = "CanBuy";
        static constexpr const char* k_keySpecialEvent = "SpecialEvent";
        static constexpr const char* k_keyCost = "Cost";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        // By "Order", ascending: below 0 when the first comes first.
        static int32_t SortByIndex(const BannerData& banner1, const BannerData& banner2);

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional; anything but an object is refused.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        int32_t m_index = 0;
        int32_t m_order = 0;
        // A species banner.
        bool m_animal = true;
        bool m_canBuy = true;
        bool m_specialEvent = false;
        CoreFramework::CurrencyItem m_cost;
    };
}
