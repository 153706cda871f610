#include "features/clubs/game/ClubLeaderboardUIHelper.h"

#include "foundation/logging/QZLogUtil.h"

#include <cmath>

namespace pitlune {

int32_t ClubLeaderboardUIHelper::ZoneSize(int32_t percentage, int32_t numRanks) {
    if (percentage < 1) return 0;
    const float share = static_cast<float>(percentage) * 0.01f;
    const float slots = share * static_cast<float>(numRanks);
    return static_cast<int32_t>(std::ceil(slots));
}

namespace {

bool Reachable(const ClubDivisionTable& table, int32_t divisionId, int32_t nextExhibition) {
    for (const auto& division : table) {
        if (division->Index() == divisionId) return division->ExhibitionUnlockIndex() <= nextExhibition;
    }
    return false;
}

}  // namespace

int32_t ClubLeaderboardUIHelper::GetDivisionChange(int32_t exhibitionIndex, const ClubDivisionData* division,
                                                   int32_t rank, int32_t numRanks, const ClubDivisionTable& table) {
    if (division == nullptr) {
        QZLogUtil::LogError("Provided division was null when calling GetDivisionChange, returning 0");
        return 0;
    }
    const int32_t t3 = ZoneSize(division->PromotionSlotsTier3(), numRanks);
    const int32_t t2 = ZoneSize(division->PromotionSlotsTier2(), numRanks);
    const int32_t t1 = ZoneSize(division->PromotionSlotsTier1(), numRanks);
    const int32_t boundary =
        division->RelegationSlots() >= 1 ? numRanks - ZoneSize(division->RelegationSlots(), numRanks) : 0;
    const int32_t next = exhibitionIndex + 1;
    const int32_t d = division->Index();
    if (rank <= t3 && t3 > 0 && Reachable(table, d + 3, next)) return 3;
    if (rank <= t3 + t2 && t3 + t2 > 0 && Reachable(table, d + 2, next)) return 2;
    if (rank <= t3 + t2 + t1 && t3 + t2 + t1 > 0 && Reachable(table, d + 1, next)) return 1;
    return boundary > 0 && rank > boundary ? -1 : 0;
}

void ClubLeaderboardUIHelper::SetLeaderboardUIEntryInfos(
    int32_t exhibitionIndex, const std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>>& sortedEntries,
    int32_t numRanks, const ClubDivisionData* userDivision, const ClubDivisionTable& table) {
    m_leaderboardUIEntryInfos.clear();
    if (sortedEntries.empty()) return;
    const int32_t base = userDivision != nullptr ? userDivision->Index() : 0;
    const auto change = [&](size_t i) {
        return GetDivisionChange(exhibitionIndex, userDivision, sortedEntries[i]->rank, numRanks, table);
    };
    int32_t prev = change(0);
    for (size_t i = 0; i < sortedEntries.size(); ++i) {
        const int32_t cur = change(i);
        if (cur < prev) m_leaderboardUIEntryInfos.push_back({true, base + prev, 0});
        m_leaderboardUIEntryInfos.push_back({false, 0, static_cast<int32_t>(i)});
        if (cur > 0 && i + 1 == sortedEntries.size()) m_leaderboardUIEntryInfos.push_back({true, base + cur, 0});
        prev = cur;
    }
}

}  // namespace pitlune
