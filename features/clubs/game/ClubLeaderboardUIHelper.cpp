/*
 * Turns percentages of a league's ranks into promotion and relegation zones and lays out the
 * league screen's rows from them. GetDivisionChange and the row builder both go through
 * DivisionZones, which works out the zone sizes and reachable divisions once and then answers a
 * rank with a few comparisons. The row builder walks the entries from the top and puts a divider
 * where that answer falls, so the entries must already be ranked and in order.
 */
#include "features/clubs/game/ClubLeaderboardUIHelper.h"

#include "foundation/logging/QZLogUtil.h"

#include <cmath>
#include <optional>

namespace pitlune {

int32_t ClubLeaderboardUIHelper::ZoneSize(int32_t percentage, int32_t numRanks) {
    if (percentage < 1) return 0;
    const float share = static_cast<float>(percentage) * 0.01f;
    const float slots = share * static_cast<float>(numRanks);
    // Rounded up, so a small share still gives a place: 10 % of 25 ranks is 2.5 and gives 3.
    return static_cast<int32_t>(std::ceil(slots));
}

namespace {

bool Reachable(const ClubDivisionTable& table, int32_t divisionId, int32_t nextExhibition) {
    for (const auto& division : table) {
        if (division->Index() == divisionId) return division->ExhibitionUnlockIndex() <= nextExhibition;
    }
    return false;
}

// The zones of one division for one exhibition, worked out once: the rows of a leaderboard
// ask for every rank in turn.
struct DivisionZones {
    // Sizes, not end ranks. boundary is the last rank that keeps its division (25 ranks with 3
    // relegation places give 22); 0 turns relegation off.
    int32_t t3 = 0, t2 = 0, t1 = 0, boundary = 0;
    bool up3 = false, up2 = false, up1 = false;

    DivisionZones(int32_t exhibitionIndex, const ClubDivisionData& division, int32_t numRanks, const ClubDivisionTable& table)
        : t3(ClubLeaderboardUIHelper::ZoneSize(division.PromotionSlotsTier3(), numRanks)),
          t2(ClubLeaderboardUIHelper::ZoneSize(division.PromotionSlotsTier2(), numRanks)),
          t1(ClubLeaderboardUIHelper::ZoneSize(division.PromotionSlotsTier1(), numRanks)),
          boundary(division.RelegationSlots() >= 1
                       ? numRanks - ClubLeaderboardUIHelper::ZoneSize(division.RelegationSlots(), numRanks)
                       : 0),
          up3(Reachable(table, division.Index() + 3, exhibitionIndex + 1)),
          up2(Reachable(table, division.Index() + 2, exhibitionIndex + 1)),
          up1(Reachable(table, division.Index() + 1, exhibitionIndex + 1)) {}

    int32_t Change(int32_t rank) const {
        // The limits add up, so a rank whose target is unreachable falls through to the next step:
        // with t3 = 2 and t2 = 3, rank 1 gives 3, or 2 when only up3 is false.
        if (rank <= t3 && t3 > 0 && up3) return 3;
        if (rank <= t3 + t2 && t3 + t2 > 0 && up2) return 2;
        if (rank <= t3 + t2 + t1 && t3 + t2 + t1 > 0 && up1) return 1;
        return boundary > 0 && rank > boundary ? -1 : 0;
    }
};

void LogNoDivision() { QZLogUtil::LogError("Provided division was null when calling GetDivisionChange, returning 0"); }

}  // namespace

int32_t ClubLeaderboardUIHelper::GetDivisionChange(int32_t exhibitionIndex, const ClubDivisionData* division,
                                                   int32_t rank, int32_t numRanks, const ClubDivisionTable& table) {
    if (division == nullptr) {
        LogNoDivision();
        return 0;
    }
    return DivisionZones(exhibitionIndex, *division, numRanks, table).Change(rank);
}

void ClubLeaderboardUIHelper::SetLeaderboardUIEntryInfos(
    int32_t exhibitionIndex, const std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>>& sortedEntries,
    int32_t numRanks, const ClubDivisionData* userDivision, const ClubDivisionTable& table) {
    m_leaderboardUIEntryInfos.clear();
    if (sortedEntries.empty()) return;
    const int32_t base = userDivision != nullptr ? userDivision->Index() : 0;
    if (userDivision == nullptr) LogNoDivision();  // every row then changes by 0
    const std::optional<DivisionZones> zones =
        userDivision != nullptr ? std::optional<DivisionZones>(std::in_place, exhibitionIndex, *userDivision, numRanks, table)
                                : std::nullopt;
    const auto change = [&](size_t i) { return zones ? zones->Change(sortedEntries[i]->rank) : 0; };
    // Change has five values, so ranks in order step down at most four times.
    m_leaderboardUIEntryInfos.reserve(sortedEntries.size() + 4);
    int32_t prev = change(0);
    for (size_t i = 0; i < sortedEntries.size(); ++i) {
        const int32_t cur = change(i);
        // With base 4 and changes 2, 2, 1, 0 the list becomes row, row, divider 6, row, divider 5,
        // row.
        if (cur < prev) m_leaderboardUIEntryInfos.push_back({true, base + prev, 0});
        m_leaderboardUIEntryInfos.push_back({false, 0, static_cast<int32_t>(i)});
        // A list that ends inside a promotion zone has no later row to close it.
        if (cur > 0 && i + 1 == sortedEntries.size()) m_leaderboardUIEntryInfos.push_back({true, base + cur, 0});
        prev = cur;
    }
}

}  // namespace pitlune
