#pragma once
// The rows of the league leaderboard list: one per entry plus the promotion and relegation
// divider rows, each divider carrying the entry that follows its zone boundary; and the global
// board's rank divider after the top 25.

#include <cstdint>
#include <string>

namespace pitlune {

struct LeagueZones {
    int32_t bucketSize = 0;
    int32_t promotionSlots = 0;
    int32_t relegationSlots = 0;
};

enum class LeagueRowKind : int32_t { Entry = 0, PromotionDivider = 1, RelegationDivider = 2, RankDivider = 3 };
struct LeagueRow {
    LeagueRowKind kind = LeagueRowKind::Entry;
    int32_t entryIndex = 0;
};

// The board's entries (1 without a board) plus one row per zone the division has.
int32_t LeagueRowCount(int32_t boardEntries, const LeagueZones& zones);
LeagueRow MapLeagueRow(int32_t rowIndex, const LeagueZones& zones);
// The list row (of `rowCount`) that shows the entry at the 1-based board position: its entry
// row, never the divider above it; -1 when the position is below 1 or past the list.
int32_t LeagueListRowOfPosition(int32_t position, int32_t rowCount, const LeagueZones& zones);

inline constexpr int32_t k_numOfTopGlobalScoresToShow = 25;
LeagueRow MapGlobalRow(int32_t rowIndex);
// "(position of entry 25 − position of entry 24) Ranks".
std::string GlobalDividerText(int32_t position24, int32_t position25);

// The rank text: the entry's position when at least 1, else the row's entry index + 1.
inline int32_t LeagueRankShown(int32_t leaderboardPosition, int32_t entryIndex) {
    return leaderboardPosition >= 1 ? leaderboardPosition : entryIndex + 1;
}

}  // namespace pitlune
