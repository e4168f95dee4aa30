#include "framework/data/CompactListInt.h"

#include "framework/data/BitUtils.h"
#include "framework/data/JsonWrapper.h"

#include <algorithm>

namespace CoreFramework
{
    Json::JsonValue CompactListInt::Serialize() const
    {
        std::vector<int32_t> masks = BitUtils::GetBitData(*this, k_bitSize);
        if (masks.empty()) return {};
        return Json::JsonWrapper::SerializeListOfTypes(masks);
    }

    void CompactListInt::Deserialize(const Json::JsonValue& data)
    {
        if (data.IsNull()) return;
        std::vector<int32_t> values = BitUtils::GetBitIndexes(Json::JsonWrapper::AsList<int32_t>(data), k_bitSize);
        // Only a damaged entry (outside 0 to 65535) reaches into its neighbour's
        // range; keep the set a set even then.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        assign(values.begin(), values.end());
    }
}
