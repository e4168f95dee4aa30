#pragma once

#include "framework/data/HexListInt.h"
#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <vector>

namespace Murro
{
    class RecordNotes;

    // The petting zoo of the progress record ("PZ"): the animals the player
    // has (petting-animal numbers), the sticker slots collected for the
    // chosen animal, the date of the last sticker, and whether it is open.
    class PettingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.PettingModel")

        static constexpr const char* k_keyAnimals = "A";
        static constexpr const char* k_keyStickers = "S";
        static constexpr const char* k_keyDate = "D";
        static constexpr const char* k_keyChosen = "C";
        static constexpr const char* k_keyOpen = "O";
        static constexpr int32_t k_stickerAmount = 6;
        static constexpr int32_t k_unchosen = -1;

        bool IsChosen() const { return m_chosen != k_unchosen; }
        // All six stickers are collected.
        bool IsReady() const;
        // Collects every sticker slot.
        void SetReady();
        int32_t StickersLeft() const;
        // What an account reset leaves: nothing owned, nothing chosen, and
        // closed, unlike a brand-new park's petting zoo.
        void Clear();

        // Each key only when it differs from a new model's value ("O" only as false).
        CoreFramework::Json::JsonValue Serialize() const override;
        // Stickers outside the six slots are left out, logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // The same, and with the petting animals' numbers known (`animals`
        // not empty), an owned or chosen number of none is left out; the
        // changes noted.
        void Read(const CoreFramework::Json::JsonValue& data, const std::vector<int32_t>& animals, RecordNotes& notes);

        CoreFramework::HexListInt m_pettingAnimals;
        CoreFramework::HexListInt m_stickers;
        Platform::DateTime m_date = Platform::DateTime::MinValue();
        int32_t m_chosen = k_unchosen;
        bool m_open = true;
    };
}
