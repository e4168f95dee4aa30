/*
 * Turns a currency item into a two-member JSON object and back. Reading takes both members into
 * locals first and assigns them to the item only when both have been read.
 */
#include "framework/data/CurrencyItem.h"

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

#include <optional>
#include <utility>

namespace CoreFramework
{
    CurrencyItem::CurrencyItem(std::string currencyID, int32_t amount)
        : m_currencyID(std::move(currencyID)), m_value(amount)
    {
    }

    Json::JsonValue CurrencyItem::Serialize() const
    {
        Json::JsonDictionary data = Json::JsonWrapper::CreateJsonDictionary();
        data.Set(std::string(k_keyCurrencyID), m_currencyID);
        data.Set(std::string(k_keyValue), m_value);
        return data;
    }

    void CurrencyItem::Deserialize(const Json::JsonValue& data)
    {
        // The text reader answers nothing for an absent member; an item
        // without its id is as broken as one without its value.
        std::optional<std::string> currencyID = Json::JsonWrapper::AsString(Json::JsonWrapper::GetValue(data, k_keyCurrencyID));
        // An id that is present but empty passes this check; only an absent one is refused.
        if (!currencyID)
            throw Json::JsonTypeError("The currency item has no \"" + std::string(k_keyCurrencyID) + "\"");
        int32_t value = Json::JsonWrapper::AsInt(Json::JsonWrapper::GetValue(data, k_keyValue));
        // Nothing after this point reads the JSON, so a failed read cannot leave a new id beside
        // an old amount.
        m_currencyID = std::move(*currencyID);
        m_value = value;
    }
}
