/*
 * Sorts one fixed list of five drivers by each method and compares the resulting guid order, so a
 * changed tie-break shows up as swapped letters. The table test covers the plain sorts; the second
 * test adds two pinned guids, the cycling of the methods and the legendary order. Guids reduces
 * each sorted list to its letters, and the shared input is const.
 */
#include "features/collection/ui/DriverListSort.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

std::vector<std::string> Guids(const std::vector<DriverSortEntry>& drivers) {
    std::vector<std::string> out;
    for (const auto& d : drivers) out.push_back(d.guid);
    return out;
}

// guid, series, rarity, power, priority, owned, level
const std::vector<DriverSortEntry> kDrivers{
    {"a", 2, Rarity::Rare, 50.0f, 1, true, 3},   {"b", 1, Rarity::Epic, 40.0f, 2, false, 1},
    {"c", 1, Rarity::Common, 70.0f, 3, true, 5}, {"d", 3, Rarity::Common, 10.0f, 4, false, 1},
    {"e", 1, Rarity::Common, 70.0f, 0, true, 2},
};

TEST(DriverListSortTest, FourMethodsInTwoDirections) {
    using M = DriverSortMethod;
    using D = DriverSortDirection;
    struct Case {
        M method;
        D direction;
        std::vector<std::string> order;
    };
    // Level shows the grouping: ascending gives the owned e (2), a (3), c (5), then the unowned
    // level 1 pair d, b. Descending flips inside each group but keeps the owned ones in front: c,
    // a, e, b, d.
    const Case cases[] = {
        {M::Default, D::Ascending, {"e", "c", "b", "a", "d"}},
        {M::Default, D::Descending, {"d", "a", "b", "c", "e"}},  // the exact reverse, owned and not mixed
        {M::UnlockSeries, D::Ascending, {"e", "c", "a", "b", "d"}},
        {M::UnlockSeries, D::Descending, {"a", "c", "e", "d", "b"}},  // owned first in both directions
        {M::Rarity, D::Ascending, {"e", "c", "a", "d", "b"}},
        {M::Level, D::Ascending, {"e", "a", "c", "d", "b"}},
        {M::Level, D::Descending, {"c", "a", "e", "b", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Guids(SortDriversList(kDrivers, c.method, c.direction)), c.order)
            << static_cast<int>(c.method) << "/" << static_cast<int>(c.direction);
}

TEST(DriverListSortTest, TheFirstRunDefaultsLeadAndTheMethodsCycle) {
    const auto sorted = SortDriversList(kDrivers, DriverSortMethod::Rarity, DriverSortDirection::Ascending,
                                        std::pair<std::string, std::string>{"d", "b"});
    // Without the pair this sort gives e, c, a, d, b; d and b move to the front in the pair's
    // order and the rest keep theirs.
    EXPECT_EQ(Guids(sorted), (std::vector<std::string>{"d", "b", "e", "c", "a"}));
    DriverSortMethod m = DriverSortMethod::Default;
    for (int i = 0; i < 4; ++i) m = NextSortMethod(m);
    EXPECT_EQ(m, DriverSortMethod::Default);
    // The expected order is the priority column: e 0, a 1, b 2, c 3, d 4.
    EXPECT_EQ(Guids(SortLegendaryDrivers(kDrivers)), (std::vector<std::string>{"e", "a", "b", "c", "d"}));
}

}  // namespace
}  // namespace pitlune
