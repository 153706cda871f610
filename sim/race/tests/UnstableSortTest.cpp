#include "sim/race/UnstableSort.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pitlune {
namespace {

struct Keyed {
    int key;
    char tag;
};

int ByKey(const Keyed& a, const Keyed& b) { return CompareTo(a.key, b.key); }

// Tags are the letters a, b, c, ... in input order.
std::vector<Keyed> Tagged(const std::vector<int>& keys) {
    std::vector<Keyed> items;
    for (std::size_t i = 0; i < keys.size(); ++i) items.push_back({keys[i], static_cast<char>('a' + i)});
    return items;
}

std::string Tags(const std::vector<Keyed>& items) {
    std::string tags;
    for (const Keyed& item : items) tags += item.tag;
    return tags;
}

TEST(UnstableSort, OrdersTiesAsTheServerDoes) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string expectedTags;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"single", {4}, "a"},
        {"pair of equals stays", {1, 1}, "ab"},
        {"pair swaps", {2, 1}, "ba"},
        // Three elements are put in order by three compare-and-swaps: (0,1), (0,2), (1,2).
        // The swap of 0 and 2 carries a past b: equal keys come out reversed.
        {"three reverses a tie", {1, 1, 0}, "cba"},
        {"three keeps a tie", {1, 0, 1}, "bac"},
        // Up to 16 elements: insertion sort, which keeps equal keys in order.
        {"sixteen keep ties", {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}, "bdfhjlnpacegikmo"},
        // Eighteen: median of positions 0, 8, 17 (keys 3, 2, 2) is 2; after the partition the
        // pivot sits at position 9, and both sides are insertion-sorted.
        {"eighteen partition", {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}, "bnekhqiolrfcgmdpja"},
    };
    for (const Case& c : cases) {
        std::vector<Keyed> items = Tagged(c.keys);
        UnstableSort(items, ByKey);
        EXPECT_EQ(Tags(items), c.expectedTags) << c.name;
    }
}

TEST(UnstableSort, HeapsortFallback) {
    // The order heapsort leaves seventeen elements in, when the depth limit is spent at once.
    std::vector<Keyed> items = Tagged({2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2});
    auto compare = ByKey;
    unstable_sort_detail::Sorter<Keyed, decltype(compare)>(items, compare).Sort(0);
    EXPECT_EQ(Tags(items), "fjhnlpdbgmckeoiqa");

    // An input built against median-of-three pivots exhausts the depth limit of 12 on its
    // own and finishes in the heapsort; the result is still in order.
    std::vector<int> killer = {0,  59, 5,  58, 7,  57, 9,  56, 11, 55, 13, 54, 15, 53, 17, 52,
                               19, 51, 21, 50, 23, 49, 25, 48, 27, 47, 28, 29, 64, 61, 62, 3,
                               2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 46, 45, 44,
                               43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 60, 1};
    std::vector<int> expected = killer;
    std::sort(expected.begin(), expected.end());
    UnstableSort(killer, [](int a, int b) { return CompareTo(a, b); });
    EXPECT_EQ(killer, expected);
}

TEST(UnstableSort, InconsistentComparisonIsReported) {
    std::vector<int> values(40, 1);
    EXPECT_THROW(UnstableSort(values, [](int, int) { return -1; }), base::ArgumentException);
    // Small lists never leave their bounds, whatever the comparison says.
    std::vector<int> few(10, 1);
    EXPECT_NO_THROW(UnstableSort(few, [](int, int) { return -1; }));
}

TEST(UnstableSort, CompareToOrdersNaNFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CompareTo(nan, nan), 0);
    EXPECT_EQ(CompareTo(nan, -1.0f), -1);
    EXPECT_EQ(CompareTo(-1.0f, nan), 1);
    EXPECT_EQ(CompareTo(-0.0f, 0.0f), 0);
    EXPECT_EQ(CompareTo(2, 3), -1);

    std::vector<float> values = {3.0f, nan, -1.0f, nan, 0.5f};
    UnstableSort(values, [](float a, float b) { return CompareTo(a, b); });
    EXPECT_TRUE(std::isnan(values[0]) && std::isnan(values[1]));
    EXPECT_EQ(values[2], -1.0f);
    EXPECT_EQ(values[4], 3.0f);
}

}  // namespace
}  // namespace pitlune
