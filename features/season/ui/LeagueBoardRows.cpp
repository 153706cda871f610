/*
 * Maps list rows to board entries when divider rows sit between them. LeagueRowCount gives the
 * list length, MapLeagueRow turns a row into a kind and entry index, and LeagueListRowOfPosition
 * searches that mapping in reverse.
 */
#include "features/season/ui/LeagueBoardRows.h"

namespace pitlune {

int32_t LeagueRowCount(int32_t boardEntries, const LeagueZones& zones) {
    return boardEntries + (zones.relegationSlots >= 1 ? 1 : 0) + (zones.promotionSlots >= 1 ? 1 : 0);
}

LeagueRow MapLeagueRow(int32_t rowIndex, const LeagueZones& zones) {
    LeagueRow row{LeagueRowKind::Entry, rowIndex};
    bool relegation = false;
    bool promotion = false;
    if (zones.relegationSlots >= 1) {
        // The promotion divider above pushes this row down by one. With a bucket of 20 and 5 slots
        // in each zone it is 20 - 5 + 1 = 16.
        const int32_t relegationRow = zones.bucketSize - zones.relegationSlots + (zones.promotionSlots >= 1 ? 1 : 0);
        relegation = rowIndex == relegationRow;
        if (rowIndex > relegationRow) --row.entryIndex;
    }
    if (zones.promotionSlots >= 1) {
        promotion = rowIndex == zones.promotionSlots;
        // Each divider passed takes one off the index: in that example row 17 is past both and
        // shows entry 15, while row 16 is the divider carrying entry 15.
        if (rowIndex > zones.promotionSlots) --row.entryIndex;
    }
    if (relegation) {
        row.kind = LeagueRowKind::RelegationDivider;
    } else if (promotion) {
        row.kind = LeagueRowKind::PromotionDivider;
    }
    return row;
}

int32_t LeagueListRowOfPosition(int32_t position, int32_t rowCount, const LeagueZones& zones) {
    if (position < 1) return -1;
    for (int32_t r = 0; r < rowCount; ++r) {
        const LeagueRow row = MapLeagueRow(r, zones);
        // A divider carries the same index as the entry row below it, so the kind must be tested
        // too.
        if (row.kind == LeagueRowKind::Entry && row.entryIndex == position - 1) return r;
    }
    return -1;
}

LeagueRow MapGlobalRow(int32_t rowIndex) {
    if (rowIndex == k_numOfTopGlobalScoresToShow) return {LeagueRowKind::RankDivider, rowIndex};
    return {LeagueRowKind::Entry, rowIndex > k_numOfTopGlobalScoresToShow ? rowIndex - 1 : rowIndex};
}

std::string GlobalDividerText(int32_t position24, int32_t position25) {
    return std::to_string(position25 - position24) + " Ranks";
}

}  // namespace pitlune
