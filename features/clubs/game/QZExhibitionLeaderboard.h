#pragma once
// One bucket leaderboard of the club league: sorted by score, highest first, with the player's
// club first among equal scores; dense ranks (50, 50, 40 rank 1, 1, 2); the player's club's
// list position. The league manager keeps one and refills it for every leaderboard reply.

#include "base/Guid.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

class QZExhibitionLeaderboard {
public:
    using Entry = std::shared_ptr<QZExhibitionLeaderboardEntry>;

    void Reset() { m_entries.clear(); }
    void AddEntry(Entry entry);
    // Stable: among equal scores other than the player's club the received order stays.
    void Sort(const base::Guid& userClubId);
    void SortAndSetUpRanks(const base::Guid& userClubId);
    int32_t GetNumRanks() const;
    // 1 for the top row; -1 (with a warning) when the player's club is not listed.
    int32_t GetUserClubPosition(const base::Guid& userClubId) const;
    // None for a negative index or one past the end.
    Entry GetEntry(int32_t index) const;
    int32_t GetNumEntries() const { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace pitlune
