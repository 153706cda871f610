/*
 * Splits a round's races into rows of nearly equal length and fills each cell from the score at
 * the same index. Both functions use the same ceiling division, so the spinner's height follows
 * the row count the grid will have.
 */
#include "features/race_weekends/ui/RaceWeekendScoreGrid.h"

namespace pitlune {

namespace {
int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }
}  // namespace

ScoreGridLayout LayoutScoreGrid(int32_t races, const std::vector<int64_t>& scores) {
    ScoreGridLayout layout;
    if (races <= 0) return layout;
    const int32_t rows = CeilDiv(races, k_ScoreGridCellsPerRow);
    // Spreads the races instead of filling the first rows: 8 races give 2 rows of 4, not 6 + 2.
    const int32_t perRow = CeilDiv(races, rows);
    const auto scored = static_cast<int32_t>(scores.size());
    int32_t race = 0;
    for (int32_t r = 0; r < rows; ++r) {
        auto& row = layout.rows.emplace_back();
        for (int32_t c = 0; c < perRow && race < races; ++c, ++race) {
            ScoreGridCell cell;
            cell.raceNumber = race + 1;
            if (race < scored) {
                cell.scoreText = std::to_string(scores[static_cast<size_t>(race)]);
                layout.total += scores[static_cast<size_t>(race)];
            } else {
                cell.scoreText = k_NoPointsSymbol;
            }
            // Three scores light race 3. With no scores, or with more scores than races, no cell
            // is lit.
            cell.highlighted = race + 1 == scored;
            row.push_back(std::move(cell));
        }
    }
    return layout;
}

float ScoreGridSpinnerHeight(int32_t races) {
    const int32_t rows = races <= 0 ? 0 : CeilDiv(races, k_ScoreGridCellsPerRow);
    return static_cast<float>(rows) * 120.0f + 90.0f;
}

}  // namespace pitlune
