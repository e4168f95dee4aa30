/*
 * Keeps the state of one species in the park (its counters, babies and enclosed adults) and turns
 * it to and from JSON. Serialize packs eight counters into an array where position gives the
 * meaning, and Read unpacks them in the same order, or falls back to two older layouts when that
 * array is absent. Numbers taken from a record are held to the given limits through RecordNotes.
 * Deserialize logs those notes itself, while a direct caller of Read supplies the notes and keeps
 * them.
 */
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/EnclosedModel.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/JsonFields.h"
#include "game/model/RecordNotes.h"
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
        // A baby that was never fed writes no key, and Deserialize answers 0 for it.
        if (m_feedAmount > 0) data.Set(k_keyFeedAmount, m_feedAmount);
        return data;
    }

    void BabyModel::Deserialize(const JsonValue& data) { m_feedAmount = JsonFields::IntOr(data, k_keyFeedAmount, 0); }

    // --------------------------------------------------------------- enclosed

    std::map<int32_t, Platform::DateTime> EnclosedModel::s_lastBred;
    int32_t EnclosedModel::s_currentIndex = 0;

    // Takes the running index and moves it on, so the models that SetEnclosed rebuilds do not take
    // over the indices of those they replace.
    EnclosedModel::EnclosedModel(std::string animalID) : m_animalID(std::move(animalID)), m_index(s_currentIndex++) {}

    // ---------------------------------------------------------------- species

    AnimalSpeciesModel::AnimalSpeciesModel(std::string animalID, std::string animalCode)
        : m_animalID(std::move(animalID)), m_code(std::move(animalCode))
    {
    }

    void AnimalSpeciesModel::AddBabies(int32_t amount)
    {
        for (int32_t i = 0; i < amount; ++i) m_babies.push_back(std::make_shared<BabyModel>(m_animalID));
    }

    // Adds models without touching m_enclosed; the caller has to keep the counter and the list at
    // the same length.
    void AnimalSpeciesModel::AddEnclosedModels(int32_t amount)
    {
        for (int32_t i = 0; i < amount; ++i) m_enclosedModels.push_back(std::make_shared<EnclosedModel>(m_animalID));
    }

    void AnimalSpeciesModel::SetEnclosed(int32_t amount)
    {
        // The adults are built anew, so whatever the old models held, such as being tired, is
        // dropped. A negative amount counts as none.
        m_enclosedModels.clear();
        m_enclosed = std::max(0, amount);
        AddEnclosedModels(m_enclosed);
    }

    int32_t AnimalSpeciesModel::GetCount(std::string_view type) const
    {
        // Babies and tired adults are counted from their lists, the other types come from stored
        // counters, and an unknown type answers 0.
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
        // A position past the end reads as 0, which is what lets Serialize cut zeros off the end
        // of the array.
        return index < dataArray.size() ? dataArray[index] : 0;
    }

    JsonValue AnimalSpeciesModel::Serialize() const
    {
        // The order is the save format: Read takes each counter by its position, so moving one
        // would change the meaning of existing records. Zeros at the end are cut, so 2 adults and
        // 1 born are written as [2, 0, 0, 1].
        std::vector<int32_t> counters = {m_enclosed, m_captured, m_released, m_born, m_tokens, m_mythicals,
                                         static_cast<int32_t>(m_babies.size()), m_dangerLevel};
        while (!counters.empty() && counters.back() == 0) counters.pop_back();

        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyDataArray, JsonWrapper::SerializeListOfTypes(counters));
        // Only fed babies are listed, without their position. Three babies with 0, 3 and 0
        // feedings write [3] and come back as 3, 0 and 0; the number of babies is kept by the
        // counters.
        std::vector<int32_t> fed;
        for (const auto& baby : m_babies)
            if (baby->m_feedAmount > 0) fed.push_back(baby->m_feedAmount);
        if (!fed.empty()) data.Set(k_keyBabyFeed, JsonWrapper::SerializeListOfTypes(fed));
        // Written only when false, because Read takes a missing key as discovered.
        if (!m_discovered) data.Set(k_keyDiscovered, false);
        return data;
    }

    void AnimalSpeciesModel::Deserialize(const JsonValue& data)
    {
        RecordNotes notes;
        Read(data, Limits(), notes);
        notes.LogWarnings();
    }

    std::string AnimalSpeciesModel::Member() const { return std::string("Animals.") + m_code; }

    void AnimalSpeciesModel::Read(const JsonValue& data, const Limits& limits, RecordNotes& notes)
    {
        if (!data.IsObject()) return;
        m_discovered = JsonFields::BoolOr(data, k_keyDiscovered, true);
        const JsonValue& array = JsonWrapper::GetValue(data, k_keyDataArray);
        if (array.IsNull())
        {
            // Both older layouts are tried, in this order: the second adds its babies to those the
            // first has created and counts them all against the limit.
            LoadLegacy_1_0_7(data, limits, notes);
            LoadLegacy_0_8_6(data, limits, notes);
            return;
        }
        const std::vector<int32_t> counters = JsonWrapper::AsList<int32_t>(array);
        const std::string member = Member() + ".A";
        // Builds the path that a note names, such as "Animals.X.A[3] (born)" for a species with
        // code X, and asks for a value from 0 to the given most.
        auto counter = [&](size_t index, const char* what, int32_t most) {
            return notes.Within(member + "[" + std::to_string(index) + "] (" + what + ")", GetDataArrayValue(counters, index), 0, most);
        };
        SetEnclosed(counter(0, "adults", limits.m_adults));
        m_captured = counter(1, "rescued", RecordNotes::k_noLimit);
        m_released = counter(2, "released", RecordNotes::k_noLimit);
        m_born = counter(3, "born", RecordNotes::k_noLimit);
        m_tokens = counter(4, "tokens", RecordNotes::k_noLimit);
        m_mythicals = counter(5, "mythical adults", limits.m_adults);
        // Babies are appended, while SetEnclosed replaces the adults, so Read expects a model that
        // has no babies yet.
        AddBabies(counter(6, "babies", limits.m_babies));
        m_dangerLevel = counter(7, "conservation steps", RecordNotes::k_noLimit);
        // Comes after the babies, since the amounts are handed out to them by position.
        ReadFeedAmounts(data, limits, notes);
    }

    void AnimalSpeciesModel::ReadFeedAmounts(const JsonValue& data, const Limits& limits, RecordNotes& notes)
    {
        const JsonValue& feeds = JsonWrapper::GetValue(data, k_keyBabyFeed);
        if (feeds.IsNull()) return;
        std::vector<int32_t> amounts = JsonWrapper::AsList<int32_t>(feeds);
        const std::string member = Member() + "." + k_keyBabyFeed;
        // Each count is a baby's: never more than the enclosure's babies.
        const size_t most = static_cast<size_t>(std::max(0, limits.m_babies));
        // Cut before the loop, which creates babies for amounts that have none; a long list could
        // otherwise fill the enclosure past its limit. With a limit of 3, five amounts keep the
        // first three.
        if (amounts.size() > most)
        {
            notes.Dropped(member + " (feedings)", "holds " + std::to_string(amounts.size()) + " babies' feedings, above " + std::to_string(most),
                          "the first " + std::to_string(most) + " read");
            amounts.resize(most);
        }
        for (size_t n = 0; n < amounts.size(); ++n)
        {
            // A feeding without a baby creates one, so the record's feedings can raise the baby
            // count. One is enough, because n grows by one each round.
            if (m_babies.size() <= n) AddBabies(1);
            m_babies[n]->m_feedAmount = notes.Within(member + "[" + std::to_string(n) + "] (feedings)", amounts[n], 0, limits.m_feeds);
        }
    }

    void AnimalSpeciesModel::LoadLegacy_1_0_7(const JsonValue& jsonData, const Limits& limits, RecordNotes& notes)
    {
        const std::string member = Member() + ".";
        auto counter = [&](const char* key, const char* what, int32_t most) {
            return notes.Within(member + key + " (" + what + ")", JsonFields::IntOr(jsonData, key, 0), 0, most);
        };
        // Sets the counter and then appends the models without clearing the list, so it relies on
        // the model having no adults yet.
        m_enclosed = counter(k_keyEnclosed, "adults", limits.m_adults);
        m_captured = counter(k_keyCaptured, "rescued", RecordNotes::k_noLimit);
        m_released = counter(k_keyReleased, "released", RecordNotes::k_noLimit);
        m_tokens = counter(k_keyTokens, "tokens", RecordNotes::k_noLimit);
        m_born = counter(k_keyBorn, "born", RecordNotes::k_noLimit);
        AddEnclosedModels(m_enclosed);
        if (JsonFields::Has(jsonData, k_keyBabies)) AddBabies(counter(k_keyBabies, "babies", limits.m_babies));
        // This layout stores feedings under the same key as the current one, so the same reader
        // serves both.
        ReadFeedAmounts(jsonData, limits, notes);
    }

    void AnimalSpeciesModel::LoadLegacy_0_8_6(const JsonValue& jsonData, const Limits& limits, RecordNotes& notes)
    {
        const JsonValue& babies = JsonWrapper::GetValue(jsonData, k_keyBabyModels);
        if (babies.IsNull()) return;
        const JsonArray* list = babies.TryArray();
        // A missing list is normal and returns above, but a value of another type is refused with
        // an exception, which ends the reading of this species.
        if (!list) throw JsonTypeError("The baby records of " + m_animalID + " are not an array");
        const std::string member = Member() + "." + k_keyBabyModels;
        for (size_t i = 0; i < list->size(); ++i)
        {
            // Counts the babies already created from the other older layout too: with a limit of 4
            // and 3 present, one more record is read. The rest are dropped under a single note.
            if (m_babies.size() >= static_cast<size_t>(std::max(0, limits.m_babies)))
            {
                notes.Dropped(member + " (babies)", "holds more babies than the enclosure's " + std::to_string(limits.m_babies),
                              std::to_string(m_babies.size()) + " babies read");
                break;
            }
            auto baby = std::make_shared<BabyModel>(m_animalID);
            baby->Deserialize((*list)[i]);
            // BabyModel reads its number without a limit, so it is checked here before the baby
            // joins the list.
            baby->m_feedAmount = notes.Within(member + "[" + std::to_string(i) + "].F (feedings)", baby->m_feedAmount, 0, limits.m_feeds);
            m_babies.push_back(std::move(baby));
        }
    }
}
