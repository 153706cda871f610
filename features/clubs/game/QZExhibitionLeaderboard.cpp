/*
 * Orders the entries of one leaderboard and numbers them by score. Adding an entry neither sorts
 * nor ranks, so SortAndSetUpRanks has to run after the last one. Entries are shared pointers, so a
 * rank written here shows up for every holder of that entry.
 */
#include "features/clubs/game/QZExhibitionLeaderboard.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <vector>

namespace pitlune {

// A null entry is dropped here, which lets the sort, rank and position loops dereference without a
// check.
void QZExhibitionLeaderboard::AddEntry(Entry entry) {
    if (entry) m_entries.push_back(std::move(entry));
}

void QZExhibitionLeaderboard::Sort(const base::Guid& userClubId) {
    const auto isUser = [&](const Entry& e) {
        return e->clubProperties && e->clubProperties->clubId && *e->clubProperties->clubId == userClubId;
    };
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
        if (a->score != b->score) return a->score > b->score;
        // Two entries of the user's club compare false both ways, which keeps the ordering strict
        // as std::stable_sort requires.
        return isUser(a) && !isUser(b);
    });
}

void QZExhibitionLeaderboard::SortAndSetUpRanks(const base::Guid& userClubId) {
    Sort(userClubId);
    int32_t rank = 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Compares neighbours only, hence the sort first. A tie of any length raises the next rank
        // by just one.
        if (i > 0 && m_entries[i]->score < m_entries[i - 1]->score) ++rank;
        m_entries[i]->rank = rank;
    }
}

// The distinct ranks. After SortAndSetUpRanks they run in order, so one pass counts them; a
// list still holding the server's ranks in another order is counted from a sorted copy.
int32_t QZExhibitionLeaderboard::GetNumRanks() const {
    std::vector<int32_t> ranks;
    ranks.reserve(m_entries.size());
    for (const auto& entry : m_entries) ranks.push_back(entry->rank);
    if (!std::is_sorted(ranks.begin(), ranks.end())) std::sort(ranks.begin(), ranks.end());
    return static_cast<int32_t>(std::unique(ranks.begin(), ranks.end()) - ranks.begin());
}

int32_t QZExhibitionLeaderboard::GetUserClubPosition(const base::Guid& userClubId) const {
    const std::string id = userClubId.ToString();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Matches the clubId text, whereas Sort matches the GUID in clubProperties: an entry
        // without properties is found here but gets no precedence in a tie.
        if (m_entries[i]->clubId && *m_entries[i]->clubId == id) return static_cast<int32_t>(i) + 1;
    }
    QZLogUtil::LogWarning("Couldn't find user's club in leaderboard");
    return -1;
}

QZExhibitionLeaderboard::Entry QZExhibitionLeaderboard::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetNumEntries()) return nullptr;
    return m_entries[static_cast<size_t>(index)];
}

}  // namespace pitlune
