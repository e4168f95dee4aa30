/*
 * Collects what had to be changed while a record was read, so that reading can go on with usable
 * values and the caller decides afterwards what the notes mean.
 */
#include "game/model/RecordNotes.h"

#include "platform/core/Log.h"

namespace Murro
{
    int32_t RecordNotes::Within(std::string_view member, int32_t value, int32_t low, int32_t high)
    {
        if (value >= low && value <= high) return value;
        // Both bounds are allowed values themselves. With 0 to 10, a 12 is noted as above 10 and
        // returned as 10.
        const int32_t kept = value < low ? low : high;
        const std::string bound = value < low ? " is below " + std::to_string(low) : " is above " + std::to_string(high);
        m_notes.push_back({std::string(member) + " " + std::to_string(value) + bound, "read as " + std::to_string(kept)});
        return kept;
    }

    void RecordNotes::Dropped(std::string_view member, std::string_view why, std::string_view kept)
    {
        m_notes.push_back({std::string(member) + " " + std::string(why), std::string(kept)});
    }

    void RecordNotes::LogWarnings() const
    {
        for (const Note& note : m_notes) Platform::Log::Warning("The progress record's " + note.m_what + ": " + note.m_kept);
    }
}
