#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Murro
{
    // What reading a saved park record had to change to keep it within the
    // park's own rules, one note per member: the member as the record names
    // it, what it held, and what was read instead. A stored record keeps
    // what reads and logs each note as a warning; a park given to a new
    // player is refused on its first note (GameProgressService::WhyNotARecord).
    //
    // Main thread only, like the records it reads.
    class RecordNotes
    {
    public:
        struct Note
        {
            // "Categories.SV.T (ticket-hut level) -1 is below 0"
            std::string m_what;
            // "read as 0"
            std::string m_kept;
        };

        static constexpr int32_t k_noLimit = std::numeric_limits<int32_t>::max();

        // The value within [low, high]: one outside is noted and read as the nearer bound.
        int32_t Within(std::string_view member, int32_t value, int32_t low, int32_t high = k_noLimit);
        // A member, or a part of one, left out.
        void Dropped(std::string_view member, std::string_view why, std::string_view kept);
        void Add(Note note) { m_notes.push_back(std::move(note)); }

        bool Empty() const { return m_notes.empty(); }
        const std::vector<Note>& Notes() const { return m_notes; }
        // Each note as a warning ("The progress record's ... : read as ...").
        void LogWarnings() const;

    private:
        std::vector<Note> m_notes;
    };
}
