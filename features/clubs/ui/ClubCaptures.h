#pragma once
// Software pictures of the club screens for captures (640 x 360, fixed layouts drawn as filled
// boxes): the league list with its divider rows and the player's club row. A capture is read
// back by position. (The clubs screen and the inbox hub are pictured by the engine from their
// templates.)

#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "ui/widgets/EconomyCapture.h"

#include <utility>
#include <vector>

namespace pitlune::capture {

inline constexpr int k_clubCaptureWidth = 640;
inline constexpr int k_clubCaptureHeight = 360;
inline constexpr Rgb k_dividerRow{40, 160, 230};
inline constexpr Rgb k_clubRow{90, 96, 110};
inline constexpr Rgb k_playerRow{60, 210, 110};

// The centre of the r-th visible row of the league list (eight rows fit).
std::pair<int, int> LeagueRowCentre(int32_t visibleRow);

// Rows from the snapped row's page: the list shows eight rows starting so the snapped row is
// in view; `playerEntry` is the player's club's leaderboard entry index.
kiln::CaptureImage DrawLeagueList(const std::vector<LeaderboardUIEntryInfo>& rows, int32_t firstRow, int32_t playerEntry);

}  // namespace pitlune::capture
