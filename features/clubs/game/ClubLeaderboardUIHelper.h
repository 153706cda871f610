#pragma once
// The division change a league rank earns and the league screen's rows: one row per club and
// a divider below each zone naming the division the clubs above it reach.

#include "features/clubs/game/ClubDivision.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

struct LeaderboardUIEntryInfo {
    bool m_isDividerEntry = false;
    int32_t m_divisionIndex = 0;  // dividers: the division reached above it
    int32_t m_entryIndex = 0;     // club rows: the position in the sorted leaderboard

    bool operator==(const LeaderboardUIEntryInfo&) const = default;
};

class ClubLeaderboardUIHelper {
public:
    // +3, +2, +1, 0 or -1 for rank `rank` of `numRanks` in the club's division `division` at
    // exhibition `exhibitionIndex`. A division counts as reachable only when the table holds
    // that division id and it unlocks by the next exhibition, so a gap in the table reads
    // unreachable. 0 (with an error) without a division.
    static int32_t GetDivisionChange(int32_t exhibitionIndex, const ClubDivisionData* division, int32_t rank,
                                     int32_t numRanks, const ClubDivisionTable& table);

    // Rebuilds the rows from the sorted entries; an empty leaderboard gives no rows.
    void SetLeaderboardUIEntryInfos(int32_t exhibitionIndex,
                                    const std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>>& sortedEntries,
                                    int32_t numRanks, const ClubDivisionData* userDivision,
                                    const ClubDivisionTable& table);

    const std::vector<LeaderboardUIEntryInfo>& GetLeaderboardUIEntryInfos() const { return m_leaderboardUIEntryInfos; }

    // The zone size of a percentage: ceil((p × 0.01) × N) in 32-bit float, 0 below 1 %.
    static int32_t ZoneSize(int32_t percentage, int32_t numRanks);

private:
    std::vector<LeaderboardUIEntryInfo> m_leaderboardUIEntryInfos;
};

}  // namespace pitlune
