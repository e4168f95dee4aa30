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
    class RecordNotes;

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

        // What a species' record may hold: the bounds of the enclosure that
        // keeps it (here an enclosure definition's own defaults) and the
        // feedings that grow a baby up. The other counters only never go
        // below 0 (the status a conservation step count shows stops at the
        // best one by itself).
        struct Limits
        {
            int32_t m_adults = 10;
            int32_t m_babies = 5;
            int32_t m_feeds = 4;
        };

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
        // Nothing happens for anything but an object. Within the default
        // limits, each change logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // Reads the record within the limits: a counter outside them reads
        // as the nearer bound, and the notes say so.
        void Read(const CoreFramework::Json::JsonValue& data, const Limits& limits, RecordNotes& notes);
        void LoadLegacy_1_0_7(const CoreFramework::Json::JsonValue& jsonData, const Limits& limits, RecordNotes& notes);
        void LoadLegacy_0_8_6(const CoreFramework::Json::JsonValue& jsonData, const Limits& limits, RecordNotes& notes);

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
        void ReadFeedAmounts(const CoreFramework::Json::JsonValue& data, const Limits& limits, RecordNotes& notes);
        // "Animals.GI": the record's own name for the species, in notes.
        std::string Member() const;
    };
}
