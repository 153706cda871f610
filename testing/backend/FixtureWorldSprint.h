#pragma once
// The coherent world with its sprint open (FixtureBackend::OpenWorldSprint): what the running
// event asks and pays, and what the world player's races score in it.

#include <cstdint>

namespace pitlune::testing {

// Every series' prize step asks 100 points more than the one below (the world player's, series
// 2, asks 300) and gives the world's gold, epic and legendary crates to its first three.
inline constexpr int64_t kWorldSprintGoalStep = 100;
// Last event's prize the world player holds: coins, for second place of twenty.
inline constexpr int64_t kWorldSprintPrizeCoins = 2500;
inline constexpr int32_t kWorldSprintPrizePosition = 2;
// A race's sprint points: a win scores more than a loss.
inline constexpr int64_t kWorldSprintWinPoints = 120;
inline constexpr int64_t kWorldSprintLossPoints = 60;
// The three other drivers of his bucket, with the points they hold.
inline constexpr int64_t kWorldSprintRivalPoints[] = {240, 150, 90};

}  // namespace pitlune::testing
