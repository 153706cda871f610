#pragma once
// The league position updated screen after a race: the trigger and the five rows around the
// player's row, and where Continue goes. A player off the board hides the rows (continue works).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

struct PositionUpdatedRows {
    std::string trigger;                        // "1st" .. "5th"; empty when the player is off the board
    std::optional<int32_t> playerEntry;         // the player's row; none when hidden
    std::array<std::optional<int32_t>, 5> rows; // entry indexes; none for a hidden row
};
// position: the player's 1-based league position; entries: the board's entry count.
PositionUpdatedRows LayoutPositionUpdated(int32_t position, int32_t entries);

enum class PositionUpdatedNext : int32_t {
    HomeWithRaceWeekendCrate = 0,
    RaceWeekendScreen = 1,
    SprintEventScreen = 2,
    HomeWithSprintRewards = 3,
    SeriesScreen = 4,
    Home = 5,
};
struct PositionUpdatedFacts {
    bool raceWeekendSeries = false;
    bool awardedRaceWeekendCrate = false;
    bool sprintPendingRewards = false;
    bool sprintEventModel = false;
    int32_t newSeriesUnlocked = 0;
};
PositionUpdatedNext PositionUpdatedContinue(const PositionUpdatedFacts& facts);

}  // namespace pitlune
