#pragma once

#include "framework/data/ISerializable.h"
#include "game/model/BabyModel.h"
#include "game/model/EnclosedModel.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Murro
{
    // The saved counters of one species form (the regular and the mythical
    // form have a record each), with its babies and one run-time model per
    // enclosed adult. Owned by the progress record, kept under the species'
    // save code.
    //
    // The record: {"A": [enclosed, captured, released, born, tokens,
    // mythicals, babies, danger level] without trailing zeros, "BF": [feed
    // counts above 0, in baby order], "D": false when undiscovered}. Records
    // of older versions kept the counters under their own keys; they are
    // still read.
    class AnimalSpeciesModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.AnimalSpeciesModel")

        static constexpr const char* k_keyDataArray = "A";
        static constexpr const char* k_keyBabyFeed = "BF";
        static constexpr const char* k_keyDiscovered = "D";
        static constexpr const char* k_keyEnclosed = "E";
        static constexpr const char* k_keyCaptured = "C";
        static constexpr const char* k_keyReleased = "R";
        static constexpr const char* k_keyTokens = "Tk";
        static constexpr const char* k_keyBorn = "B";
        static constexpr const char* k_keyBabies = "BA";
        static constexpr const char* k_keyBabyModels = "BM";
        static constexpr const char* k_keyTired = "T";
        // More adults or babies than any enclosure can hold by far: a count
        // beyond it is a damaged record, and making that many models would
        // only exhaust the memory.
        static constexpr int32_t k_maxModels = 10000;

        AnimalSpeciesModel(std::string animalID, std::string animalCode);
        AnimalSpeciesModel(const AnimalSpeciesModel&) = delete;
        AnimalSpeciesModel& operator=(const AnimalSpeciesModel&) = delete;

        // The enclosed count, with that many new enclosed models.
        void SetEnclosed(int32_t amount);
        // A counter by its name: "B" born, "C" captured, "E" enclosed, "R"
        // released, "BA" babies, "T" tired adults; any other name gives 0.
        int32_t GetCount(std::string_view type) const;
        static int32_t GetDataArrayValue(const std::vector<int32_t>& dataArray, size_t index);

        CoreFramework::Json::JsonValue Serialize() const override;
        // Nothing happens for anything but an object.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void LoadLegacy_1_0_7(const CoreFramework::Json::JsonValue& jsonData);
        void LoadLegacy_0_8_6(const CoreFramework::Json::JsonValue& jsonData);

        std::string m_animalID;
        std::string m_code;
        int32_t m_enclosed = 0;
        int32_t m_captured = 0;
        int32_t m_released = 0;
        int32_t m_born = 0;
        int32_t m_tokens = 0;
        // The mythical form's enclosed count, filled when the record is written.
        int32_t m_mythicals = 0;
        int32_t m_dangerLevel = 0;
        bool m_discovered = false;
        std::vector<std::shared_ptr<BabyModel>> m_babies;
        std::vector<std::shared_ptr<EnclosedModel>> m_enclosedModels;

    private:
        void AddBabies(int32_t amount);
        void AddEnclosedModels(int32_t amount);
        // "BF": the n-th value to the n-th baby, adding babies as needed.
        void ReadFeedAmounts(const CoreFramework::Json::JsonValue& data);
        // The amount, or what is left of k_maxModels beside the present ones (logged).
        int32_t Capped(size_t present, int32_t amount, std::string_view what) const;
    };
}
