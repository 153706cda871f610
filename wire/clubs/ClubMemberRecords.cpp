/*
 * Merges separately arriving points and online states into a member, and derives its standing from
 * the club's owner id.
 */
#include "wire/clubs/ClubMemberRecords.h"

#include <algorithm>

namespace Quarn::Clubs::DTOs {

// With 50 held, 30 leaves 50 and 70 gives 70.
void ClubMember::UpdateClubPoints(int64_t points) { clubPoints = std::max(clubPoints, points); }

void ClubMember::UpdateData(const std::shared_ptr<ClubLeaderboardEntryObject>& leaderboardEntry) {
    if (leaderboardEntry) UpdateClubPoints(leaderboardEntry->clubPoints);
}

void ClubMember::UpdateData(const std::shared_ptr<ClubMemberStatusObject>& status) {
    if (status) onlineState = status->onlineState;
}

ClubMemberRole GetMemberRole(const Club& club, const ClubMember* member) {
    if (!member) return ClubMemberRole::None;
    // The member's own role number plays no part.
    return member->quarnId == club.ownerId ? ClubMemberRole::Owner : ClubMemberRole::Member;
}

}  // namespace Quarn::Clubs::DTOs
