// The league position updated screen: the trigger and rows around the player, a player off the
// board, and the continue route.

#include "features/season/ui/PositionUpdatedScreen.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

std::vector<int32_t> Shown(const PositionUpdatedRows& rows) {
    std::vector<int32_t> out;
    for (const auto& r : rows.rows) out.push_back(r.value_or(-1));
    return out;
}

TEST(PositionUpdatedScreen, RowsAroundThePlayer) {
    struct Case { int32_t position, entries; const char* trigger; std::vector<int32_t> rows; };
    const Case cases[] = {
        {1, 0, "1st", {-1, -1, -1, -1, -1}},  // no board yet: first of one, everything hidden
        {30, 30, "5th", {24, 25, 26, 27, 28}},
        {29, 30, "4th", {25, 26, 27, 29, -1}},
        {4, 4, "4th", {0, 1, 2, -1, -1}},
        {2, 30, "2nd", {0, 2, 3, 4, 5}},
        {10, 30, "3rd", {7, 8, 10, 11, 12}},
        {40, 30, "", {-1, -1, -1, -1, -1}},   // off the board: hidden, continue still works
    };
    for (const auto& c : cases) {
        const auto rows = LayoutPositionUpdated(c.position, c.entries);
        EXPECT_EQ(rows.trigger, c.trigger) << c.position << "/" << c.entries;
        EXPECT_EQ(Shown(rows), c.rows) << c.position << "/" << c.entries;
    }
    EXPECT_FALSE(LayoutPositionUpdated(1, 0).playerEntry.has_value());
    EXPECT_EQ(LayoutPositionUpdated(30, 30).playerEntry, 29);

    EXPECT_EQ(PositionUpdatedContinue({true, true}), PositionUpdatedNext::HomeWithRaceWeekendCrate);
    EXPECT_EQ(PositionUpdatedContinue({true, false}), PositionUpdatedNext::RaceWeekendScreen);
    EXPECT_EQ(PositionUpdatedContinue({false, false, true, false}), PositionUpdatedNext::HomeWithSprintRewards);
    EXPECT_EQ(PositionUpdatedContinue({false, false, false, false, 2}), PositionUpdatedNext::SeriesScreen);
    EXPECT_EQ(PositionUpdatedContinue({}), PositionUpdatedNext::Home);
}

}  // namespace
}  // namespace pitlune
