#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/EnclosedModel.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/JsonFields.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    // ------------------------------------------------------------------ baby

    JsonValue BabyModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (m_feedAmount > 0) data.Set(k_keyFeedAmount, m_feedAmount);
        return data;
    }

    void BabyModel::Deserialize(const JsonValue& data) { m_feedAmount = JsonFields::IntOr(data, k_keyFeedAmount, 0); }

    // --------------------------------------------------------------- enclosed

    std::map<int32_t, Platform::DateTime> EnclosedModel::s_lastBred;
    int32_t EnclosedModel::s_currentIndex = 0;

    EnclosedModel::EnclosedModel(std::string animalID) : m_animalID(std::move(animalID)), m_index(s_currentIndex++) {}

    // ---------------------------------------------------------------- species

    AnimalSpeciesModel::AnimalSpeciesModel(std::string animalID, std::string animalCode)
        : m_animalID(std::move(animalID)), m_code(std::move(animalCode))
    {
    }

    int32_t AnimalSpeciesModel::Capped(size_t present, int32_t amount, std::string_view what) const
    {
        const int32_t room = k_maxModels - static_cast<int32_t>(std::min<size_t>(present, k_maxModels));
        if (amount <= room) return amount;
        Platform::Log::Warning(StringFormat::Format("The species {0} claims {1} more {2}; only {3} are made", m_animalID, amount, what, room));
        return room;
    }

    void AnimalSpeciesModel::AddBabies(int32_t amount)
    {
        amount = Capped(m_babies.size(), amount, "babies");
        for (int32_t i = 0; i < amount; ++i) m_babies.push_back(std::make_shared<BabyModel>(m_animalID));
    }

    void AnimalSpeciesModel::AddEnclosedModels(int32_t amount)
    {
        amount = Capped(m_enclosedModels.size(), amount, "enclosed adults");
        for (int32_t i = 0; i < amount; ++i) m_enclosedModels.push_back(std::make_shared<EnclosedModel>(m_animalID));
    }

    void AnimalSpeciesModel::SetEnclosed(int32_t amount)
    {
        m_enclosedModels.clear();
        m_enclosed = Capped(0, amount, "enclosed adults");
        AddEnclosedModels(m_enclosed);
    }

    int32_t AnimalSpeciesModel::GetCount(std::string_view type) const
    {
        if (type == k_keyBorn) return m_born;
        if (type == k_keyCaptured) return m_captured;
        if (type == k_keyEnclosed) return m_enclosed;
        if (type == k_keyReleased) return m_released;
        if (type == k_keyBabies) return static_cast<int32_t>(m_babies.size());
        if (type == k_keyTired)
            return static_cast<int32_t>(std::count_if(m_enclosedModels.begin(), m_enclosedModels.end(), [](const auto& model) { return model->m_tired; }));
        return 0;
    }

    int32_t AnimalSpeciesModel::GetDataArrayValue(const std::vector<int32_t>& dataArray, size_t index)
    {
        return index < dataArray.size() ? dataArray[index] : 0;
    }

    JsonValue AnimalSpeciesModel::Serialize() const
    {
        std::vector<int32_t> counters = {m_enclosed, m_captured, m_released, m_born, m_tokens, m_mythicals,
                                         static_cast<int32_t>(m_babies.size()), m_dangerLevel};
        while (!counters.empty() && counters.back() == 0) counters.pop_back();

        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyDataArray, JsonWrapper::SerializeListOfTypes(counters));
        std::vector<int32_t> fed;
        for (const auto& baby : m_babies)
            if (baby->m_feedAmount > 0) fed.push_back(baby->m_feedAmount);
        if (!fed.empty()) data.Set(k_keyBabyFeed, JsonWrapper::SerializeListOfTypes(fed));
        if (!m_discovered) data.Set(k_keyDiscovered, false);
        return data;
    }

    void AnimalSpeciesModel::Deserialize(const JsonValue& data)
    {
        if (!data.IsObject()) return;
        m_discovered = JsonFields::BoolOr(data, k_keyDiscovered, true);
        const JsonValue& array = JsonWrapper::GetValue(data, k_keyDataArray);
        if (array.IsNull())
        {
            LoadLegacy_1_0_7(data);
            LoadLegacy_0_8_6(data);
            return;
        }
        const std::vector<int32_t> counters = JsonWrapper::AsList<int32_t>(array);
        SetEnclosed(GetDataArrayValue(counters, 0));
        m_captured = GetDataArrayValue(counters, 1);
        m_released = GetDataArrayValue(counters, 2);
        m_born = GetDataArrayValue(counters, 3);
        m_tokens = GetDataArrayValue(counters, 4);
        m_mythicals = GetDataArrayValue(counters, 5);
        AddBabies(GetDataArrayValue(counters, 6));
        m_dangerLevel = GetDataArrayValue(counters, 7);
        ReadFeedAmounts(data);
    }

    void AnimalSpeciesModel::ReadFeedAmounts(const JsonValue& data)
    {
        const JsonValue& feeds = JsonWrapper::GetValue(data, k_keyBabyFeed);
        if (feeds.IsNull()) return;
        const std::vector<int32_t> amounts = JsonWrapper::AsList<int32_t>(feeds);
        for (size_t n = 0; n < amounts.size(); ++n)
        {
            if (m_babies.size() <= n) AddBabies(1);
            if (m_babies.size() <= n) break;
            m_babies[n]->m_feedAmount = amounts[n];
        }
    }

    void AnimalSpeciesModel::LoadLegacy_1_0_7(const JsonValue& jsonData)
    {
        m_enclosed = Capped(m_enclosedModels.size(), JsonFields::IntOr(jsonData, k_keyEnclosed, 0), "enclosed adults");
        m_captured = JsonFields::IntOr(jsonData, k_keyCaptured, 0);
        m_released = JsonFields::IntOr(jsonData, k_keyReleased, 0);
        m_tokens = JsonFields::IntOr(jsonData, k_keyTokens, 0);
        m_born = JsonFields::IntOr(jsonData, k_keyBorn, 0);
        AddEnclosedModels(m_enclosed);
        if (JsonFields::Has(jsonData, k_keyBabies)) AddBabies(JsonFields::IntOr(jsonData, k_keyBabies, 0));
        ReadFeedAmounts(jsonData);
    }

    void AnimalSpeciesModel::LoadLegacy_0_8_6(const JsonValue& jsonData)
    {
        const JsonValue& babies = JsonWrapper::GetValue(jsonData, k_keyBabyModels);
        if (babies.IsNull()) return;
        const JsonArray* list = babies.TryArray();
        if (!list) throw JsonTypeError("The baby records of " + m_animalID + " are not an array");
        for (const JsonValue& record : *list)
        {
            if (Capped(m_babies.size(), 1, "babies") < 1) break;
            auto baby = std::make_shared<BabyModel>(m_animalID);
            baby->Deserialize(record);
            m_babies.push_back(std::move(baby));
        }
    }
}
