#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{
    class Object;

    // The live objects by instance id: an open-addressed table, so that
    // making and destroying an object allocates nothing here and the
    // engine's many look-ups a frame are one probe or two.
    class ObjectTable
    {
    public:
        // Ids are never 0.
        void Insert(uint64_t id, Object* object)
        {
            if ((m_count + 1) * 2 > m_slots.size()) Grow();
            size_t at = Home(id);
            while (m_slots[at].id != 0 && m_slots[at].id != id) at = (at + 1) & Mask();
            if (m_slots[at].id == 0) ++m_count;
            m_slots[at] = {id, object};
        }

        void Erase(uint64_t id)
        {
            if (m_slots.empty()) return;
            size_t at = Home(id);
            while (m_slots[at].id != id)
            {
                if (m_slots[at].id == 0) return;
                at = (at + 1) & Mask();
            }
            // Later entries of the run move back into the hole, so that every
            // entry stays reachable from its home without markers.
            for (size_t next = (at + 1) & Mask(); m_slots[next].id != 0; next = (next + 1) & Mask())
            {
                const size_t home = Home(m_slots[next].id);
                // The entry may fill the hole when its home does not lie between the hole and it.
                const bool movable = at <= next ? (home <= at || home > next) : (home <= at && home > next);
                if (!movable) continue;
                m_slots[at] = m_slots[next];
                at = next;
            }
            m_slots[at] = {};
            --m_count;
        }

        Object* Find(uint64_t id) const
        {
            if (m_slots.empty()) return nullptr;
            for (size_t at = Home(id);; at = (at + 1) & Mask())
            {
                if (m_slots[at].id == id) return m_slots[at].object;
                if (m_slots[at].id == 0) return nullptr;
            }
        }

        bool Contains(uint64_t id) const { return Find(id) != nullptr; }
        size_t Size() const { return m_count; }

    private:
        struct Slot
        {
            uint64_t id = 0;
            Object* object = nullptr;
        };

        size_t Mask() const { return m_slots.size() - 1; }
        size_t Home(uint64_t id) const { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> m_shift); }

        void Grow()
        {
            std::vector<Slot> old = std::move(m_slots);
            const size_t size = old.empty() ? 1024 : old.size() * 2;
            m_slots.assign(size, Slot{});
            m_shift = 64;
            for (size_t s = size; s > 1; s >>= 1) --m_shift;
            m_count = 0;
            for (const Slot& slot : old)
                if (slot.id != 0) Insert(slot.id, slot.object);
        }

        std::vector<Slot> m_slots;
        size_t m_count = 0;
        unsigned m_shift = 64;
    };
}
