#pragma once
// The race-by-race score grid of one leaderboard entry, as the scoreboard popup and the player
// profile's scoreboard table draw it: rows of at most six cells, the most recent race lit, and
// the total of the scores the cells show.

#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

inline constexpr int32_t k_ScoreGridCellsPerRow = 6;
inline constexpr const char* k_NoPointsSymbol = "-";

struct ScoreGridCell {
    int32_t raceNumber = 0;      // one-based
    std::string scoreText;       // the race's points, "-" for a race not run yet
    bool highlighted = false;    // the most recent race (animator boolean "On")
};

struct ScoreGridLayout {
    // One entry per shown row; rows beyond these are hidden.
    std::vector<std::vector<ScoreGridCell>> rows;
    int64_t total = 0;           // the sum of the scores written into cells
};

// ⌈races / 6⌉ rows of ⌈races / rows⌉ cells, the last row shorter, so every race has a cell and
// its points count in the total (7 races: 4 + 3; 13 races: 5 + 5 + 3). A count of 0 or below
// gives no rows.
ScoreGridLayout LayoutScoreGrid(int32_t races, const std::vector<int64_t>& scores);

// The loading spinner's height while past scores are awaited: ⌈races / 6⌉ × 120 + 90 units.
float ScoreGridSpinnerHeight(int32_t races);

}  // namespace pitlune
