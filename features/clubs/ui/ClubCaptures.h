#pragma once
// Software pictures of the club screens for captures (640 x 360, fixed layouts drawn as filled
// boxes): the league list with its divider rows and the player's club row, and the inbox hub's
// tabs and badges. A capture is read back by position. (The clubs screen itself is pictured by
// the engine from its template.)

#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/ui/InboxHub.h"
#include "ui/widgets/EconomyCapture.h"

#include <utility>
#include <vector>

namespace pitlune::capture {

inline constexpr int k_clubCaptureWidth = 640;
inline constexpr int k_clubCaptureHeight = 360;
inline constexpr Rgb k_tabOn{250, 200, 40};
inline constexpr Rgb k_tabOff{70, 76, 90};
inline constexpr Rgb k_badgeRed{230, 40, 40};
inline constexpr Rgb k_dividerRow{40, 160, 230};
inline constexpr Rgb k_clubRow{90, 96, 110};
inline constexpr Rgb k_playerRow{60, 210, 110};

// The centre of the r-th visible row of the league list (eight rows fit).
std::pair<int, int> LeagueRowCentre(int32_t visibleRow);
std::pair<int, int> InboxTabCentre(int32_t tab);
std::pair<int, int> InboxBadgeCentre(int32_t tab);

// Rows from the snapped row's page: the list shows eight rows starting so the snapped row is
// in view; `playerEntry` is the player's club's leaderboard entry index.
kiln::CaptureImage DrawLeagueList(const std::vector<LeaderboardUIEntryInfo>& rows, int32_t firstRow, int32_t playerEntry);
kiln::CaptureImage DrawInboxHub(const clubs_ui::CombinedInboxPopup& hub);

}  // namespace pitlune::capture
