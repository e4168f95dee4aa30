/*
 * Holds the values of one item and turns them into JSON and back. AddTag and HasTag both
 * lower-case the tag they are given, so they agree on its spelling, while SetTags and Deserialize
 * take tags as they come. Serialize nests the model data as JSON text, and Deserialize unpacks it
 * again.
 */
#include "overlay/core/InventoryItem.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonValue;
    using Json::JsonWrapper;

    InventoryItem::InventoryItem() = default;

    InventoryItem::InventoryItem(std::string itemID, int32_t quantity, const std::vector<std::string>& tags)
        : m_id(std::move(itemID)), m_quantity(quantity)
    {
        // Goes through AddTag for each tag, so {"Animal", "animal"} leaves the single tag
        // "animal".
        AddTags(tags);
    }

    // Written out by hand so that OnDataUpdated is left out. A new member has to be added here and
    // in the assignment below, or copies will lack it.
    InventoryItem::InventoryItem(const InventoryItem& other)
        : m_id(other.m_id), m_quantity(other.m_quantity), m_tags(other.m_tags), m_modelData(other.m_modelData)
    {
    }

    InventoryItem& InventoryItem::operator=(const InventoryItem& other)
    {
        if (this == &other) return *this;
        // Listeners of the item assigned to stay attached, and they are not told about the new
        // data.
        m_id = other.m_id;
        m_quantity = other.m_quantity;
        m_tags = other.m_tags;
        m_modelData = other.m_modelData;
        return *this;
    }

    std::string InventoryItem::NormaliseTag(std::string_view tag)
    {
        std::string lower(tag);
        // Changes A to Z only. Other bytes, such as those of accented letters in UTF-8, pass
        // through, so the result does not depend on the locale.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        return lower;
    }

    void InventoryItem::AddTag(std::string_view tag)
    {
        std::string lower = NormaliseTag(tag);
        if (std::find(m_tags.begin(), m_tags.end(), lower) == m_tags.end()) m_tags.push_back(std::move(lower));
    }

    void InventoryItem::AddTags(const std::vector<std::string>& tags)
    {
        for (const std::string& tag : tags) AddTag(tag);
    }

    bool InventoryItem::HasTag(std::string_view tag) const
    {
        return std::find(m_tags.begin(), m_tags.end(), NormaliseTag(tag)) != m_tags.end();
    }

    bool InventoryItem::HasTags(const std::vector<std::string>& tags) const
    {
        return std::all_of(tags.begin(), tags.end(), [this](const std::string& tag) { return HasTag(tag); });
    }

    void InventoryItem::SetModelData(Dictionary data)
    {
        // Replaced before the event is raised, so listeners read the new data.
        m_modelData = std::move(data);
        OnDataUpdated.Invoke(*this);
    }

    JsonValue InventoryItem::Serialize() const
    {
        Dictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyQuantity, m_quantity);
        // Empty members can be left out because Deserialize takes a missing one as "keep what the
        // item has", which is empty for a freshly made item.
        if (!m_tags.empty()) data.Set(k_keyTags, JsonWrapper::SerializeListOfTypes(m_tags));
        if (!m_modelData.Empty()) data.Set(k_keyData, JsonWrapper::Serialize(JsonValue(m_modelData)));
        return data;
    }

    void InventoryItem::Deserialize(const JsonValue& data)
    {
        // Everything is read before anything is kept, so a bad member leaves
        // the item as it was.
        int32_t quantity = m_quantity;
        const JsonValue& storedQuantity = JsonWrapper::GetValue(data, k_keyQuantity);
        if (!storedQuantity.IsNull()) quantity = JsonWrapper::AsInt(storedQuantity);

        const JsonValue& storedTags = JsonWrapper::GetValue(data, k_keyTags);
        // Stored tags replace the present ones; they are not merged with them.
        std::vector<std::string> tags = storedTags.IsNull() ? m_tags : JsonWrapper::AsList<std::string>(storedTags);

        const JsonValue& storedData = JsonWrapper::GetValue(data, k_keyData);
        Dictionary modelData = m_modelData;
        if (const Dictionary* object = storedData.TryObject())
        {
            modelData = *object;
        }
        else if (!storedData.IsNull())
        {
            std::optional<std::string> text = JsonWrapper::AsString(storedData);
            JsonValue parsed = JsonWrapper::Deserialize(text);
            // Text that holds no object is data lost already; the item keeps
            // its quantity and tags rather than being dropped for it.
            if (const Dictionary* object = parsed.TryObject()) modelData = *object;
            else Platform::Log::Warning("The data of the item \"" + m_id + "\" is no JSON object and is left out");
        }

        // Nothing above has changed the item, so an exception thrown there leaves it whole.
        // OnDataUpdated is not raised for data read this way.
        m_quantity = quantity;
        m_tags = std::move(tags);
        m_modelData = std::move(modelData);
    }
}
