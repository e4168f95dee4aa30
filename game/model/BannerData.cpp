/*
 * Reads one banner definition from its JSON object and compares banners for the shop order;
 * definitions are never written, so Serialize gives a default value.
 */
#include "game/model/BannerData.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/JsonFields.h"

#include <algorithm>
#include <limits>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    int32_t BannerData::SortByIndex(const BannerData& banner1, const BannerData& banner2)
    {
        // Subtracted in 64 bits, since orders 2147483647 and -1 differ by 2147483648, one more
        // than int32_t holds; the clamp then gives 2147483647 and the sign stays right.
        const int64_t difference = int64_t{banner1.m_order} - int64_t{banner2.m_order};
        return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    JsonValue BannerData::Serialize() const { return JsonValue(); }

    void BannerData::Deserialize(const JsonValue& data)
    {
        JsonFields::RequireObject(data, "banner");
        m_index = JsonFields::IntOr(data, k_keyIndex, 0);
        m_order = JsonFields::IntOr(data, k_keyOrder, 0);
        m_animal = JsonFields::BoolOr(data, k_keyIsAnimal, true);
        m_canBuy = JsonFields::BoolOr(data, k_keyCanBuy, true);
        m_specialEvent = JsonFields::BoolOr(data, k_keySpecialEvent, false);
        // Reset first, so that reading again without a cost leaves no earlier price behind.
        m_cost = CurrencyItem();
        const JsonValue& cost = JsonWrapper::GetValue(data, k_keyCost);
        if (!cost.IsNull()) m_cost.Deserialize(cost);
    }
}
