/*
 * Picks the animation trigger and neighbouring entries for the player's new league position, then
 * the screen that Continue opens. The position selects a set of offsets, which are added to the
 * player's index and checked against the real board size.
 */
#include "features/season/ui/PositionUpdatedScreen.h"

#include <algorithm>

namespace pitlune {

PositionUpdatedRows LayoutPositionUpdated(int32_t position, int32_t entries) {
    PositionUpdatedRows out;
    const int32_t p = position;
    const int32_t i = p - 1;
    // Boards shorter than five are treated as five for choosing the trigger, so position 3 of 3
    // still gets "3rd" with entries 0 and 1 above it.
    const int32_t c = std::max(entries, 5);
    std::array<int32_t, 5> offsets{};
    if (p == 2) {
        out.trigger = "2nd";
        offsets = {-1, 1, 2, 3, 4};
    } else if (p == 1) {
        out.trigger = "1st";
        offsets = {1, 2, 3, 4, 5};
    } else if (i >= 2 && i < c - 2) {
        out.trigger = "3rd";
        offsets = {-2, -1, 1, 2, 3};
    } else if (i == c - 2) {
        out.trigger = "4th";
        offsets = {-3, -2, -1, 1, 2};
    } else if (p == c) {
        out.trigger = "5th";
        offsets = {-5, -4, -3, -2, -1};
    } else {
        // "UILeaderboardPositionUpdatedScreen invalid player pos. {i}/{c}": every row stays hidden.
        return out;
    }
    // Offsets may point past either end of the board; those rows become empty. Position 1 of 3
    // fills two rows and hides three.
    auto entry = [&](int32_t index) -> std::optional<int32_t> {
        if (index < 0 || index >= entries) return std::nullopt;
        return index;
    };
    out.playerEntry = entry(i);
    for (size_t k = 0; k < offsets.size(); ++k) out.rows[k] = entry(i + offsets[k]);
    return out;
}

PositionUpdatedNext PositionUpdatedContinue(const PositionUpdatedFacts& facts) {
    // The order sets the priority: a race weekend series wins over pending sprint rewards, which
    // win over a newly unlocked series.
    if (facts.raceWeekendSeries) {
        return facts.awardedRaceWeekendCrate ? PositionUpdatedNext::HomeWithRaceWeekendCrate
                                             : PositionUpdatedNext::RaceWeekendScreen;
    }
    if (facts.sprintPendingRewards) {
        return facts.sprintEventModel ? PositionUpdatedNext::SprintEventScreen : PositionUpdatedNext::HomeWithSprintRewards;
    }
    return facts.newSeriesUnlocked >= 1 ? PositionUpdatedNext::SeriesScreen : PositionUpdatedNext::Home;
}

}  // namespace pitlune
