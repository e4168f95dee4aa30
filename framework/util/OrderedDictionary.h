/*
 * Keeps the pairs in a linked list, which gives the enumeration order, and a hash index from each
 * key to its list node, which gives the lookups. Insertions go through try_emplace, which appends
 * to the list and then records the node, so both containers hold the same keys after every call.
 * List nodes do not move, so iterators and references stay valid until their own pair is removed.
 * Adding a, b, c, removing b and adding it again enumerates a, c, b.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace CoreFramework
{
    // A hash dictionary that enumerates its pairs in the order the keys were
    // first added. Data files and code rely on that order wherever a dictionary
    // is walked: weighted choices, random picks by position, key positions.
    // Replacing a value keeps the key's place; removing a key closes the gap.
    //
    // The interface follows the standard associative containers, so the
    // dictionary helpers work on it and on std::map / std::unordered_map alike.
    template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
    class OrderedDictionary
    {
    public:
        using key_type = K;
        using mapped_type = V;
        using value_type = std::pair<const K, V>;
        using size_type = std::size_t;
        using Storage = std::list<value_type>;
        using iterator = typename Storage::iterator;
        using const_iterator = typename Storage::const_iterator;

        OrderedDictionary() = default;

        // A repeated key keeps its first value, as with the standard containers.
        OrderedDictionary(std::initializer_list<value_type> pairs)
        {
            for (const value_type& pair : pairs) try_emplace(pair.first, pair.second);
        }

        OrderedDictionary(const OrderedDictionary& other)
        {
            // Pairs are added again one by one because a copied index would still point into the
            // other dictionary's nodes.
            for (const value_type& pair : other) try_emplace(pair.first, pair.second);
        }

        // Moving a list keeps its nodes, so the index stays valid.
        OrderedDictionary(OrderedDictionary&& other) noexcept = default;

        // The argument is taken by value, so it is already a copy or a moved dictionary. A copy
        // that throws does so before this object changes, and assigning a dictionary to itself
        // works.
        OrderedDictionary& operator=(OrderedDictionary other) noexcept
        {
            swap(other);
            return *this;
        }

        void swap(OrderedDictionary& other) noexcept
        {
            // Both members must be swapped together: list iterators follow their nodes into the
            // other list, so each index still matches its pairs.
            m_pairs.swap(other.m_pairs);
            m_index.swap(other.m_index);
        }

        iterator begin() { return m_pairs.begin(); }
        iterator end() { return m_pairs.end(); }
        const_iterator begin() const { return m_pairs.begin(); }
        const_iterator end() const { return m_pairs.end(); }
        const_iterator cbegin() const { return m_pairs.cbegin(); }
        const_iterator cend() const { return m_pairs.cend(); }

        size_type size() const { return m_pairs.size(); }
        bool empty() const { return m_pairs.empty(); }

        void clear()
        {
            m_index.clear();
            m_pairs.clear();
        }

        iterator find(const K& key)
        {
            auto found = m_index.find(key);
            return found == m_index.end() ? m_pairs.end() : found->second;
        }

        const_iterator find(const K& key) const
        {
            auto found = m_index.find(key);
            // The index stores mutable iterators, so the result is converted to keep the pair
            // read-only.
            return found == m_index.end() ? m_pairs.cend() : const_iterator(found->second);
        }

        bool contains(const K& key) const { return m_index.find(key) != m_index.end(); }
        size_type count(const K& key) const { return contains(key) ? 1 : 0; }

        V& at(const K& key)
        {
            auto found = m_index.find(key);
            if (found == m_index.end()) throw std::out_of_range("OrderedDictionary::at");
            return found->second->second;
        }

        const V& at(const K& key) const
        {
            auto found = m_index.find(key);
            if (found == m_index.end()) throw std::out_of_range("OrderedDictionary::at");
            return found->second->second;
        }

        // A new key gets a value-initialised V (zero, null) at the end of the order, so even a
        // read through this operator can add a pair.
        V& operator[](const K& key) { return try_emplace(key).first->second; }

        template <class... Args>
        std::pair<iterator, bool> try_emplace(const K& key, Args&&... args)
        {
            auto found = m_index.find(key);
            // For a known key the arguments are left untouched, neither moved from nor used to
            // build a value.
            if (found != m_index.end()) return {found->second, false};
            // Key and value are built in place from separate argument packs, so V needs neither a
            // copy nor a move.
            m_pairs.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(std::forward<Args>(args)...));
            iterator added = std::prev(m_pairs.end());
            try
            {
                m_index.emplace(key, added);
            }
            catch (...)
            {
                // If the index cannot take the key, the new node is removed again; otherwise the
                // pair would be enumerated but never found.
                m_pairs.pop_back();
                throw;
            }
            return {added, true};
        }

        template <class Value>
        std::pair<iterator, bool> emplace(const K& key, Value&& value)
        {
            return try_emplace(key, std::forward<Value>(value));
        }

        std::pair<iterator, bool> insert(const value_type& pair) { return try_emplace(pair.first, pair.second); }

        template <class Value>
        std::pair<iterator, bool> insert_or_assign(const K& key, Value&& value)
        {
            auto result = try_emplace(key, std::forward<Value>(value));
            // Forwarding a second time is sound because try_emplace consumes the value only when
            // it inserts, and then this assignment is skipped.
            if (!result.second) result.first->second = std::forward<Value>(value);
            return result;
        }

        size_type erase(const K& key)
        {
            auto found = m_index.find(key);
            if (found == m_index.end()) return 0;
            m_pairs.erase(found->second);
            // Erasing by iterator avoids reading the key again, which may be a reference into the
            // node just destroyed.
            m_index.erase(found);
            return 1;
        }

        iterator erase(const_iterator position)
        {
            // The index entry goes first because the key is read from the node that the next line
            // destroys. The position must not be end(); the result is the following pair, so a
            // loop can go on from it.
            m_index.erase(position->first);
            return m_pairs.erase(position);
        }

        // Equal when both hold the same keys with equal values, whatever their order.
        friend bool operator==(const OrderedDictionary& a, const OrderedDictionary& b)
        {
            // Keys are unique, so with equal sizes finding each of a's keys in b proves that b has
            // no others.
            if (a.size() != b.size()) return false;
            for (const value_type& pair : a)
            {
                auto found = b.find(pair.first);
                if (found == b.end() || !(found->second == pair.second)) return false;
            }
            return true;
        }

    private:
        Storage m_pairs;
        // Holds its own copy of each key, so K must be copyable.
        std::unordered_map<K, iterator, Hash, KeyEqual> m_index;
    };
}
