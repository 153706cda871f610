#pragma once
// The race server's in-place list sort, step for step: an introspective sort with
// median-of-three pivots, insertion sort for partitions of up to 16 elements and a heapsort
// once the recursion depth limit is spent. It is not stable, so elements that compare equal
// come out in the order these exact steps leave them; any other algorithm (std::sort among
// them) may order ties differently and so change rankings. Use it wherever the server sorts
// a list in place, and a stable sort where it orders by key.
//
// The comparison returns a negative number, zero or a positive number, as the server's does.
// A comparison that contradicts itself would let a partition scan run off its partition;
// that is caught and reported as an argument error, never an out-of-bounds access.
//
//     UnstableSort(teams, [](const TeamInfo& a, const TeamInfo& b) { return ...; });

#include "base/Determinism.h"
#include "base/Exceptions.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pitlune {

namespace unstable_sort_detail {

inline constexpr std::ptrdiff_t kInsertionSortThreshold = 16;

[[noreturn]] inline void ThrowBadComparison() {
    throw base::ArgumentException(
        "Unable to sort because the IComparer.Compare() method returns inconsistent results. Either a value does "
        "not compare equal to itself, or one value repeatedly compared to another value yields different results.");
}

template <typename T, typename Comparison>
class Sorter {
public:
    Sorter(std::span<T> keys, Comparison& compare) : m_keys(keys), m_compare(compare) {}

    void Sort() {
        // Twice (floor(log2(length)) + 1).
        Sort(2 * static_cast<int>(std::bit_width(m_keys.size())));
    }

    // With a given recursion depth limit; tests reach the heapsort fallback through it.
    void Sort(int depthLimit) {
        const auto length = static_cast<std::ptrdiff_t>(m_keys.size());
        if (length < 2) return;
        IntroSort(0, length - 1, depthLimit);
    }

private:
    int Compare(const T& a, const T& b) { return m_compare(a, b); }

    T& At(std::ptrdiff_t i) { return m_keys[static_cast<std::size_t>(i)]; }

    void Swap(std::ptrdiff_t i, std::ptrdiff_t j) {
        if (i == j) return;
        T t = std::move(At(i));
        At(i) = std::move(At(j));
        At(j) = std::move(t);
    }

    void SwapIfGreater(std::ptrdiff_t i, std::ptrdiff_t j) {
        if (i != j && Compare(At(i), At(j)) > 0) Swap(i, j);
    }

    void IntroSort(std::ptrdiff_t lo, std::ptrdiff_t hi, int depthLimit) {
        while (hi > lo) {
            const std::ptrdiff_t partitionSize = hi - lo + 1;
            if (partitionSize <= kInsertionSortThreshold) {
                if (partitionSize == 2) {
                    SwapIfGreater(lo, hi);
                    return;
                }
                if (partitionSize == 3) {
                    SwapIfGreater(lo, hi - 1);
                    SwapIfGreater(lo, hi);
                    SwapIfGreater(hi - 1, hi);
                    return;
                }
                InsertionSort(lo, hi);
                return;
            }
            if (depthLimit == 0) {
                HeapSort(lo, hi);
                return;
            }
            --depthLimit;
            const std::ptrdiff_t p = PickPivotAndPartition(lo, hi);
            IntroSort(p + 1, hi, depthLimit);
            hi = p - 1;
        }
    }

    std::ptrdiff_t PickPivotAndPartition(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        const std::ptrdiff_t middle = lo + ((hi - lo) >> 1);
        SwapIfGreater(lo, middle);
        SwapIfGreater(lo, hi);
        SwapIfGreater(middle, hi);

        T pivot = At(middle);
        Swap(middle, hi - 1);
        std::ptrdiff_t left = lo;
        std::ptrdiff_t right = hi - 1;
        while (left < right) {
            do {
                if (++left > hi) ThrowBadComparison();
            } while (Compare(At(left), pivot) < 0);
            do {
                if (--right < lo) ThrowBadComparison();
            } while (Compare(pivot, At(right)) < 0);
            if (left >= right) break;
            Swap(left, right);
        }
        Swap(left, hi - 1);
        return left;
    }

    void InsertionSort(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        for (std::ptrdiff_t i = lo; i < hi; ++i) {
            std::ptrdiff_t j = i;
            T t = std::move(At(i + 1));
            while (j >= lo && Compare(t, At(j)) < 0) {
                At(j + 1) = std::move(At(j));
                --j;
            }
            At(j + 1) = std::move(t);
        }
    }

    void HeapSort(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        const std::ptrdiff_t n = hi - lo + 1;
        for (std::ptrdiff_t i = n / 2; i >= 1; --i) DownHeap(i, n, lo);
        for (std::ptrdiff_t i = n; i > 1; --i) {
            Swap(lo, lo + i - 1);
            DownHeap(1, i - 1, lo);
        }
    }

    void DownHeap(std::ptrdiff_t i, std::ptrdiff_t n, std::ptrdiff_t lo) {
        T d = std::move(At(lo + i - 1));
        while (i <= n / 2) {
            std::ptrdiff_t child = 2 * i;
            if (child < n && Compare(At(lo + child - 1), At(lo + child)) < 0) ++child;
            if (!(Compare(d, At(lo + child - 1)) < 0)) break;
            At(lo + i - 1) = std::move(At(lo + child - 1));
            i = child;
        }
        At(lo + i - 1) = std::move(d);
    }

    std::span<T> m_keys;
    Comparison& m_compare;
};

}  // namespace unstable_sort_detail

// Sorts keys in place; compare(a, b) < 0 puts a before b.
template <typename T, typename Compare>
void UnstableSort(std::span<T> keys, Compare compare) {
    unstable_sort_detail::Sorter<T, Compare>(keys, compare).Sort();
}

template <typename T, typename Compare>
void UnstableSort(std::vector<T>& keys, Compare compare) {
    UnstableSort(std::span<T>(keys), std::move(compare));
}

// The server's three-way comparison of two numbers: NaN equals NaN and orders before every
// number; -0 equals +0.
template <typename Number>
constexpr int CompareTo(Number a, Number b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    if (a != a) return b != b ? 0 : -1;
    return 1;
}

}  // namespace pitlune
