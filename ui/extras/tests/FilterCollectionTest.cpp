/*
 * Checks which items pass a table of filters when no type, one type or several types are active in
 * the filter memory. The tests share a small table over integers and apply it either in place with
 * Filter or through the view that Filtered returns. A view keeps the choice of filters from its
 * call but reads the source list as it is at the time of reading, so the list must outlive the
 * view.
 */
#include "ui/extras/FilterCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

enum class Kind : int32_t { Plain = 0, Gold = 1, Retro = 2, Unlisted = 3 };

using Items = std::vector<int>;
using Collection = FilterCollection<Kind, int>;

// Gold passes even numbers, Retro numbers above 5, Plain everything below 3.
std::vector<Collection::FilterEntry> Table() {
    // The rules overlap: 2 passes Gold and Plain, 8 passes Gold and Retro, while 3 and 5 pass none
    // of them.
    return {{Kind::Gold, LocalisationKeys::GENERAL_OK, [](const int& v) { return v % 2 == 0; }},
            {Kind::Retro, LocalisationKeys::GENERAL_CANCEL, [](const int& v) { return v > 5; }},
            {Kind::Plain, LocalisationKeys::None, [](const int& v) { return v < 3; }}};
}

// The name given here appears in the error text when the memory type is not valid.
Collection Make(FilterMemoryType type) { return Collection(Table(), MakeFilterMemory<Kind>(type, "m_filterMemoryType")); }

TEST(FilterCollectionTest, WithoutActiveFiltersTheListStaysWholeAndTheViewIsTheSourceItself) {
    Collection filters = Make(FilterMemoryType::MultiActiveFilter);
    Items items{5, 1, 4};
    filters.Filter(items);
    EXPECT_EQ(items, (Items{5, 1, 4}));
    const auto view = filters.Filtered(items);
    EXPECT_TRUE(view.IsSource());
    // Compares addresses: with nothing to filter, the view refers to the caller's list and makes
    // no copy.
    EXPECT_EQ(&view.Source(), &items);
    filters.SetFilterActive(Kind::Unlisted, true);  // a type without a table entry changes nothing
    // If the active type without an entry counted as a filter, no item could pass and the view
    // would be empty.
    EXPECT_TRUE(filters.Filtered(items).IsSource());
}

TEST(FilterCollectionTest, ActiveFiltersCombineAsOrInSourceOrder) {
    Collection filters = Make(FilterMemoryType::MultiActiveFilter);
    filters.SetFilterActive(Kind::Gold, true);
    filters.SetFilterActive(Kind::Retro, true);
    // 2 passes by Gold, 7 and 9 by Retro, and 8 by both, yet it appears once. The result keeps the
    // order of the source, not that of the table.
    Items items{1, 2, 7, 3, 8, 9, 5};
    EXPECT_EQ(filters.Filtered(items).ToVector(), (Items{2, 7, 8, 9}));
    filters.Filter(items);
    EXPECT_EQ(items, (Items{2, 7, 8, 9}));
}

TEST(FilterCollectionTest, TheViewKeepsTheFiltersOfItsCallAndSeesLaterChangesOfTheSource) {
    Collection filters = Make(FilterMemoryType::MultiActiveFilter);
    filters.SetFilterActive(Kind::Gold, true);
    Items items{1, 2, 3};
    const auto view = filters.Filtered(items);
    filters.SetFilterActive(Kind::Gold, false);
    filters.SetFilterActive(Kind::Plain, true);
    // Growing the vector may move its elements, so the view has to go through the list itself and
    // not through saved iterators. Of the new items 10 passes the old Gold choice and 11 does not.
    items.push_back(10);
    items.push_back(11);
    EXPECT_FALSE(view.IsSource());
    EXPECT_EQ(view.ToVector(), (Items{2, 10}));  // still Gold only, over the grown source
    EXPECT_EQ(filters.Filtered(items).ToVector(), (Items{1, 2}));
}

TEST(FilterCollectionTest, TheMemoriesKeepOneOrManyActiveTypes) {
    Collection single = Make(FilterMemoryType::SingleActiveFilter);
    single.SetFilterActive(Kind::Gold, true);
    single.SetFilterActive(Kind::Retro, true);
    EXPECT_FALSE(single.IsFilterActive(Kind::Gold));
    EXPECT_TRUE(single.IsFilterActive(Kind::Retro));
    single.SetFilterActive(Kind::Gold, false);  // off for any type: nothing active
    EXPECT_FALSE(single.IsFilterActive(Kind::Retro));

    Collection multi = Make(FilterMemoryType::MultiActiveFilter);
    multi.SetFilterActive(Kind::Gold, true);
    multi.SetFilterActive(Kind::Retro, true);
    // Switching off a type that is not active leaves the others alone here, whereas in the single
    // memory above it clears whatever is active.
    multi.SetFilterActive(Kind::Plain, false);
    EXPECT_TRUE(multi.IsFilterActive(Kind::Gold));
    EXPECT_TRUE(multi.IsFilterActive(Kind::Retro));
    multi.ClearAllFilters();
    EXPECT_FALSE(multi.IsFilterActive(Kind::Gold));
    EXPECT_FALSE(multi.IsFilterActive(Kind::Retro));
}

TEST(FilterCollectionTest, TwoEntriesOfOneTypeActTogetherAndAnUnknownMemoryTypeIsRefused) {
    std::vector<Collection::FilterEntry> table = Table();
    table.push_back({Kind::Gold, LocalisationKeys::None, [](const int& v) { return v == 7; }});
    Collection filters(table, std::make_unique<MultiActiveFilterMemory<Kind>>());
    filters.SetFilterActive(Kind::Gold, true);
    // 7 passes by the second Gold entry, 4 by the first, and 3 by neither.
    const Items items{7, 4, 3};
    EXPECT_EQ(filters.Filtered(items).ToVector(), (Items{7, 4}));
    try {
        // The cast forces in a value that the factory has no memory for.
        MakeFilterMemory<Kind>(static_cast<FilterMemoryType>(2), "m_filterMemoryType");
        FAIL() << "no error";
    } catch (const base::ArgumentOutOfRangeException& error) {
        EXPECT_NE(std::string(error.what()).find("Invalid filter memory type."), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("m_filterMemoryType"), std::string::npos);
    }
}

}  // namespace
}  // namespace pitlune
