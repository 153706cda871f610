/*
 * Exercises the container helpers: ordering, overwriting a range, emptiness and index checks,
 * random picks, filling and transposing. Each test builds its own data, so none depends on
 * another. Where the outcome is random, the tests check what must hold for any outcome instead of
 * a fixed result. Faulty input is expected to raise particular exceptions.
 */
#include "sim/race/EnumerableExtensions.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace {

using QZSimulation::Helpers::EnumerableExtensions;

TEST(EnumerableExtensionsTest, OrderOfElementsIsStableWithNaNFirst) {
    const float nan = std::nanf("");
    struct Case {
        std::vector<float> values;
        std::vector<int32_t> order;
    };
    // The result lists source indexes in ascending order of value. For 3, 1, 2, 1 the two ones sit
    // at 1 and 3 and keep that order, then come index 2 and index 0. Zero and negative zero count
    // as equal, so they keep their order as well.
    const Case cases[] = {
        {{3.0f, 1.0f, 2.0f, 1.0f}, {1, 3, 2, 0}},
        {{5.0f}, {0}},
        {{}, {}},
        {{2.0f, nan, 1.0f, nan}, {1, 3, 2, 0}},
        {{0.0f, -0.0f, -1.0f}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnumerableExtensions::GetOrderOfElements(c.values), c.order);
    }
    EXPECT_EQ(EnumerableExtensions::GetOrderOfElements(std::vector<int>{2, 2, 1}), (std::vector<int32_t>{2, 0, 1}));
}

TEST(EnumerableExtensionsTest, InsertRangeOverwritesInPlace) {
    std::vector<int> arr{0, 0, 0, 0};
    const std::vector<int> two{7, 8};
    // Comparing addresses shows that the array passed in is itself returned, not a copy.
    EXPECT_EQ(&EnumerableExtensions::InsertRange(arr, 2, two), &arr);
    EXPECT_EQ(arr, (std::vector<int>{0, 0, 7, 8}));

    std::vector<int> target{0, 0, 0, 0};
    // Starting at 2 in an array of four, the third element would land at index 4.
    EXPECT_THROW(EnumerableExtensions::InsertRange(target, 2, std::vector<int>{1, 2, 3}),
                 base::IndexOutOfRangeException);
    EXPECT_EQ(target, (std::vector<int>{0, 0, 1, 2}));  // the slots before the fault stay written
    EXPECT_THROW(EnumerableExtensions::InsertRange(target, -1, two), base::IndexOutOfRangeException);
}

TEST(EnumerableExtensionsTest, EmptinessAndIndexTests) {
    // A null pointer counts as an empty collection.
    const std::vector<int>* absent = nullptr;
    EXPECT_TRUE(EnumerableExtensions::IsEmpty(absent));
    EXPECT_TRUE(EnumerableExtensions::IsEmpty(std::list<int>{}));
    EXPECT_FALSE(EnumerableExtensions::IsEmpty(std::vector<int>{1}));
    const std::vector<int> three{1, 2, 3};
    EXPECT_FALSE(EnumerableExtensions::IsValidIndex(three, 3));
    EXPECT_FALSE(EnumerableExtensions::IsValidIndex(three, -1));
    EXPECT_TRUE(EnumerableExtensions::IsValidIndex(three, 2));
}

TEST(EnumerableExtensionsTest, RandomPickAndShuffleKeepTheElements) {
    EXPECT_EQ(EnumerableExtensions::PickRandom(std::vector<int>{42}), 42);
    EXPECT_THROW(EnumerableExtensions::PickRandom(std::vector<int>{}), base::ArgumentException);
    const std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 20; ++i) {
        const int picked = EnumerableExtensions::PickRandom(items);
        EXPECT_TRUE(std::find(items.begin(), items.end(), picked) != items.end());
    }
    std::vector<int> shuffled = EnumerableExtensions::Shuffle(items);
    // Shuffled order is unpredictable, but the source is ascending, so sorting must give it back
    // exactly if no element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, items);
}

TEST(EnumerableExtensionsTest, PopulateFillsEverySlotInOrder) {
    std::vector<int> arr(4);
    EXPECT_EQ(EnumerableExtensions::Populate(arr, 9), (std::vector<int>{9, 9, 9, 9}));
    int next = 0;
    // Given a callable, the helper calls it once for each slot, from the first index up.
    EnumerableExtensions::Populate(arr, [&] { return next++; });
    EXPECT_EQ(arr, (std::vector<int>{0, 1, 2, 3}));
}

TEST(EnumerableExtensionsTest, TransposeArray) {
    using Rows = std::vector<std::vector<int>>;
    EXPECT_EQ(EnumerableExtensions::TransposeArray(Rows{{1, 2, 3}, {4, 5, 6}}), (Rows{{1, 4}, {2, 5}, {3, 6}}));
    try {
        EnumerableExtensions::TransposeArray(Rows{{}});
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "Array is empty");
    }
    // The second row is shorter than the first, so reading its second column is an index fault.
    EXPECT_THROW(EnumerableExtensions::TransposeArray(Rows{{1, 2}, {3}}), base::IndexOutOfRangeException);
}

}  // namespace
