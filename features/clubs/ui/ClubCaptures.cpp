/*
 * Paints the league list as flat boxes and gives the centre of each visible row. Both use the same
 * top and row height, so a pixel read at a row's centre falls inside that row's box.
 */
#include "features/clubs/ui/ClubCaptures.h"

namespace pitlune::capture {

namespace {
constexpr int k_rowHeight = 36;
constexpr int k_listTop = 60;
}  // namespace

std::pair<int, int> LeagueRowCentre(int32_t visibleRow) { return {320, k_listTop + k_rowHeight * visibleRow + k_rowHeight / 2}; }

kiln::CaptureImage DrawLeagueList(const std::vector<LeaderboardUIEntryInfo>& rows, int32_t firstRow, int32_t playerEntry) {
    auto image = Blank(k_clubCaptureWidth, k_clubCaptureHeight);
    Fill(image, 0, 0, k_clubCaptureWidth, 50, k_panel);
    for (int32_t r = 0; r < 8; ++r) {
        const int32_t index = firstRow + r;
        // Slots before the start or past the end of the list stay blank.
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) continue;
        const auto& row = rows[static_cast<std::size_t>(index)];
        const int y = k_listTop + k_rowHeight * r;
        if (row.m_isDividerEntry) {
            // The thin bar spans y + 14 to y + 22, around the row centre at y + 18.
            Fill(image, 20, y + 14, 600, 8, k_dividerRow);
        } else {
            Fill(image, 20, y + 2, 600, k_rowHeight - 4, row.m_entryIndex == playerEntry ? k_playerRow : k_clubRow);
        }
    }
    return image;
}

}  // namespace pitlune::capture
