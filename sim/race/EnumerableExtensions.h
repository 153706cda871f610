#pragma once
// Small operations on sequences, arrays and lists. GetOrderOfElements decides the starting
// grid from the qualifying times, so its order and tie-break are part of a race's result; the
// random pick and shuffle draw from fresh unseeded sources and never reach a race.

#include "base/Determinism.h"
#include "base/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

namespace QZSimulation::Helpers {

class EnumerableExtensions {
public:
    EnumerableExtensions() = delete;

    // The indexes of the elements in ascending order of their values, equal values keeping
    // the order of their indexes. Floats order numerically with NaN before every number and
    // -0 equal to +0.
    template <typename T>
    static std::vector<int32_t> GetOrderOfElements(std::span<const T> array) {
        std::vector<int32_t> order(array.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return Less(array[static_cast<std::size_t>(a)], array[static_cast<std::size_t>(b)]);
        });
        return order;
    }
    template <typename T>
    static std::vector<int32_t> GetOrderOfElements(const std::vector<T>& array) {
        return GetOrderOfElements(std::span<const T>(array));
    }

    // Copies values into arr from startIndex on, overwriting; the array does not grow. A copy
    // that runs past the end fails at the first slot outside, the earlier slots staying written.
    template <typename T, typename Values>
    static std::vector<T>& InsertRange(std::vector<T>& arr, int32_t startIndex, const Values& values) {
        int64_t index = startIndex;
        for (const auto& value : values) {
            if (index < 0 || index >= static_cast<int64_t>(arr.size())) throw base::IndexOutOfRangeException();
            arr[static_cast<std::size_t>(index)] = value;
            ++index;
        }
        return arr;
    }

    // True for an absent sequence or one without elements.
    template <std::ranges::range R>
    static bool IsEmpty(const R* source) {
        return source == nullptr || std::ranges::begin(*source) == std::ranges::end(*source);
    }
    template <std::ranges::range R>
    static bool IsEmpty(const R& source) {
        return IsEmpty(&source);
    }

    template <std::ranges::sized_range R>
    static bool IsValidIndex(const R& source, int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < std::ranges::size(source);
    }

    // One element chosen at random from a fresh unseeded generator.
    template <std::ranges::forward_range R>
    static auto PickRandom(const R& source) -> std::ranges::range_value_t<R> {
        const auto count = std::ranges::distance(source);
        if (count == 0) throw base::ArgumentException("Can't pick random from an empty collection");
        std::uniform_int_distribution<int64_t> pick(0, static_cast<int64_t>(count) - 1);
        auto generator = FreshGenerator();
        auto it = std::ranges::begin(source);
        std::ranges::advance(it, pick(generator));
        return *it;
    }

    template <typename T>
    static std::vector<T>& Populate(std::vector<T>& arr, const T& value) {
        for (auto& slot : arr) slot = value;
        return arr;
    }
    template <typename T, std::invocable Factory>
    static std::vector<T>& Populate(std::vector<T>& arr, Factory&& source) {
        for (auto& slot : arr) slot = source();
        return arr;
    }

    // The elements in a random order, drawn afresh on every call.
    template <std::ranges::input_range R>
    static auto Shuffle(const R& source) -> std::vector<std::ranges::range_value_t<R>> {
        std::vector<std::ranges::range_value_t<R>> items(std::ranges::begin(source), std::ranges::end(source));
        auto generator = FreshGenerator();
        std::shuffle(items.begin(), items.end(), generator);
        return items;
    }

    // result[j][k] = array[k][j], with as many rows as the longest input row has elements.
    // A row shorter than the longest fails with an index error when the copy reaches it.
    template <typename T>
    static std::vector<std::vector<T>> TransposeArray(const std::vector<std::vector<T>>& array) {
        if (array.empty() || array.front().empty()) throw base::Exception("Array is empty");
        std::size_t cols = 0;
        for (const auto& row : array) cols = std::max(cols, row.size());
        const std::size_t rows = array.size();
        std::vector<std::vector<T>> result(cols, std::vector<T>(rows));
        for (std::size_t j = 0; j < cols; ++j) {
            for (std::size_t k = 0; k < rows; ++k) {
                if (j >= array[k].size()) throw base::IndexOutOfRangeException();
                result[j][k] = array[k][j];
            }
        }
        return result;
    }

private:
    template <typename T>
    static bool Less(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a)) return !std::isnan(b);
            return !std::isnan(b) && a < b;
        } else {
            return a < b;
        }
    }

    static std::mt19937_64 FreshGenerator() {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }
};

}  // namespace QZSimulation::Helpers
