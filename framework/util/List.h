#pragma once

#include "platform/core/Random.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>
#include <vector>

namespace CoreFramework
{
    namespace Detail
    {
        // Only handle-like elements (pointers, smart pointers, weak handles,
        // optionals) can be null; plain values never are.
        template <class T>
        bool IsNullItem(const T& item)
        {
            if constexpr (requires { item == nullptr; }) return item == nullptr;
            else if constexpr (requires { item.has_value(); }) return !item.has_value();
            else return false;
        }
    }

    // Helpers over growable lists. Random positions come from the engine's shared
    // generator; weights are 32-bit floats returned by a function of the element
    // and its index.
    class List
    {
    public:
        // The integers from min (included) to max (excluded), ascending.
        static std::vector<int> GenerateSerie(int min, int max)
        {
            std::vector<int> serie;
            if (max <= min) return serie;
            serie.reserve(static_cast<std::size_t>(static_cast<long long>(max) - min));
            for (int value = min; value < max; ++value) serie.push_back(value);
            return serie;
        }

        template <class T>
        static void AddSeveral(std::vector<T>& list, const T& item, int amount)
        {
            for (int i = 0; i < amount; ++i) list.push_back(item);
        }

        template <class T>
        static void AddSeveral(std::vector<T>* list, const T& item, int amount)
        {
            if (list) AddSeveral(*list, item, amount);
        }

        template <class T>
        static void AddIfNotNull(std::vector<T>& list, const T& item)
        {
            if (!Detail::IsNullItem(item)) list.push_back(item);
        }

        template <class T>
        static void AddUnique(std::vector<T>& list, const T& item)
        {
            if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
        }

        template <class T>
        static void AddUnique(std::vector<T>& list, const std::vector<T>& items)
        {
            for (const T& item : items) AddUnique(list, item);
        }

        template <class T>
        static void RemoveIfContained(std::vector<T>& list, const T& item)
        {
            auto found = std::find(list.begin(), list.end(), item);
            if (found != list.end()) list.erase(found);
        }

        template <class T>
        static void RemoveIfContained(std::vector<T>& list, const std::vector<T>& items)
        {
            // Copied first: the items may be the list itself.
            std::vector<T> toRemove = items;
            for (const T& item : toRemove) RemoveIfContained(list, item);
        }

        // A new list with the first occurrence of each element, in list order.
        template <class T>
        static std::vector<T> RemoveDuplicates(const std::vector<T>& list)
        {
            std::vector<T> unique;
            for (const T& item : list) AddUnique(unique, item);
            return unique;
        }

        template <class T>
        static bool IsNullOrEmpty(const std::vector<T>& list)
        {
            return list.empty();
        }

        template <class T>
        static bool IsNullOrEmpty(const std::vector<T>* list)
        {
            return !list || list->empty();
        }

        // GetFirst, GetLast, GetRandom and ExtractRandom need at least one element.
        template <class T>
        static const T& GetFirst(const std::vector<T>& list)
        {
            assert(!list.empty());
            return list.front();
        }

        template <class T>
        static const T& GetLast(const std::vector<T>& list)
        {
            assert(!list.empty());
            return list.back();
        }

        template <class T>
        static const T& GetRandom(const std::vector<T>& list)
        {
            assert(!list.empty());
            return list[RandomPosition(list.size())];
        }

        template <class T>
        static T ExtractRandom(std::vector<T>& list)
        {
            assert(!list.empty());
            auto position = list.begin() + static_cast<std::ptrdiff_t>(RandomPosition(list.size()));
            T item = std::move(*position);
            list.erase(position);
            return item;
        }

        // Up to `amount` elements removed from the list, in extraction order.
        template <class T>
        static std::vector<T> ExtractRandoms(std::vector<T>& list, int amount)
        {
            std::vector<T> extracted;
            for (int i = 0; i < amount && !list.empty(); ++i) extracted.push_back(ExtractRandom(list));
            return extracted;
        }

        // Up to `amount` elements from distinct positions, in draw order; equal
        // elements at two positions can both be drawn.
        template <class T>
        static std::vector<T> GetDistinctRandoms(const std::vector<T>& list, int amount)
        {
            std::vector<T> copy = list;
            return ExtractRandoms(copy, amount);
        }

        // Each position takes an element drawn uniformly from itself to the end.
        template <class T>
        static void Shuffle(std::vector<T>& list)
        {
            const std::size_t count = list.size();
            for (std::size_t i = 0; i < count; ++i)
            {
                std::size_t remaining = count - i;
                auto offset = static_cast<std::size_t>(Platform::Random::Value() * static_cast<float>(remaining));
                // A unit value of exactly 1 would land one past the end.
                std::size_t j = std::min(i + offset, count - 1);
                if (j != i) std::swap(list[i], list[j]);
            }
        }

        // Up to `amount` indices drawn by weight; an index can be drawn again.
        template <class T, class WeightingFunc>
        static std::vector<int> GetWeightedRandomIndicesFromList(const std::vector<T>& list, int amount,
                                                                 WeightingFunc&& weightingFunc)
        {
            std::vector<float> weights = Weights(list, weightingFunc);
            std::vector<bool> drawn(weights.size(), false);
            std::vector<int> indices;
            for (int i = 0; i < amount; ++i)
                if (std::optional<int> index = DrawWeighted(weights, drawn)) indices.push_back(*index);
            return indices;
        }

        // The same without repetition: a drawn index leaves the draw together
        // with its weight.
        template <class T, class WeightingFunc>
        static std::vector<int> GetWeightedDistinctRandomIndicesFromList(const std::vector<T>& list, int amount,
                                                                         WeightingFunc&& weightingFunc)
        {
            std::vector<float> weights = Weights(list, weightingFunc);
            std::vector<bool> drawn(weights.size(), false);
            std::vector<int> indices;
            for (int i = 0; i < amount; ++i)
            {
                std::optional<int> index = DrawWeighted(weights, drawn);
                if (!index) continue;
                drawn[static_cast<std::size_t>(*index)] = true;
                indices.push_back(*index);
            }
            return indices;
        }

        template <class T, class WeightingFunc>
        static std::vector<T> GetWeightedRandomItemsFromList(const std::vector<T>& list, int amount,
                                                             WeightingFunc&& weightingFunc)
        {
            return ItemsAt(list, GetWeightedRandomIndicesFromList(list, amount, weightingFunc));
        }

        template <class T, class WeightingFunc>
        static std::vector<T> GetWeightedDistinctRandomItemsFromList(const std::vector<T>& list, int amount,
                                                                     WeightingFunc&& weightingFunc)
        {
            return ItemsAt(list, GetWeightedDistinctRandomIndicesFromList(list, amount, weightingFunc));
        }

    private:
        static std::size_t RandomPosition(std::size_t count)
        {
            return static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(count)));
        }

        template <class T, class WeightingFunc>
        static std::vector<float> Weights(const std::vector<T>& list, WeightingFunc& weightingFunc)
        {
            std::vector<float> weights;
            weights.reserve(list.size());
            for (std::size_t i = 0; i < list.size(); ++i)
                weights.push_back(static_cast<float>(weightingFunc(list[i], static_cast<int>(i))));
            return weights;
        }

        // Draws r in [0, total of the weights not drawn yet] and takes the first
        // index at which the running sum reaches r. The running sum is added up
        // in the same order as the total, so a draw of exactly the total still
        // lands on the last candidate instead of falling off the end by rounding.
        // With a total of 0, r is 0 and the first candidate is taken.
        static std::optional<int> DrawWeighted(const std::vector<float>& weights, const std::vector<bool>& drawn)
        {
            float total = 0.0f;
            bool anyCandidate = false;
            for (std::size_t i = 0; i < weights.size(); ++i)
            {
                if (drawn[i]) continue;
                total += weights[i];
                anyCandidate = true;
            }
            if (!anyCandidate) return std::nullopt;
            float r = Platform::Random::Range(0.0f, total);
            float sum = 0.0f;
            for (std::size_t i = 0; i < weights.size(); ++i)
            {
                if (drawn[i]) continue;
                sum += weights[i];
                if (r <= sum) return static_cast<int>(i);
            }
            return std::nullopt;
        }

        template <class T>
        static std::vector<T> ItemsAt(const std::vector<T>& list, const std::vector<int>& indices)
        {
            std::vector<T> items;
            items.reserve(indices.size());
            for (int index : indices) items.push_back(list[static_cast<std::size_t>(index)]);
            return items;
        }
    };
}
