#pragma once
// The club manager's analytics reports, typed: the composition's analytics row fills them with
// the game's collector (features/platform_services/module), tests with recorders. Each member may stay
// empty (the report is dropped).

#include "base/Guid.h"
#include "features/clubs/core/ClubManagerParts.h"
#include "wire/clubs/ClubMemberRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QZClubModel;

namespace QZ::Clubs {

struct QZClubAnalyticsHooks {
    // The player joined a club; the source is the manager's join source of the moment
    // ("ClubScreen", "ClubProfile", "Inbox").
    std::function<void(const std::string& joinSource)> clubJoined;
    // The player is about to leave the club (None when the event carried no reason).
    std::function<void(Quarn::Clubs::ClubLeaveReason reason)> clubLeft;
    // The player founded a club; the fee follows as hard currency spent.
    std::function<void()> clubCreated;
    std::function<void(int64_t amount, const std::string& purchaseType)> hardCurrencySpent;
    // The player's club kicked a member (with the member's points), promoted or demoted one.
    std::function<void(const base::Guid& memberId, int64_t points)> memberKicked;
    std::function<void(const base::Guid& memberId, QZClubRole newRole)> memberPromoted;
    std::function<void(const base::Guid& memberId, QZClubRole newRole)> memberDemoted;
    // Reputation earned for the club: the amount, its type, the part the power-up added and
    // the source when there is one.
    std::function<void(int64_t awarded, const std::string& rewardType, int32_t fromPowerUp,
                       const std::optional<std::string>& rewardSource)>
        reputationGained;
    // A join request to the club succeeded (the club screens report it).
    std::function<void(const ::QZClubModel& club)> joinRequestSent;
};

// The member names the analytics events carry.
inline const char* ClubRoleName(QZClubRole role) {
    switch (role) {
        case QZClubRole::Member: return "Member";
        case QZClubRole::ViceCaptain: return "ViceCaptain";
        case QZClubRole::Captain: return "Captain";
        case QZClubRole::President: return "President";
        case QZClubRole::None: break;
    }
    return "None";
}

inline const char* ClubLeaveReasonName(Quarn::Clubs::ClubLeaveReason reason) {
    switch (reason) {
        case Quarn::Clubs::ClubLeaveReason::Kicked: return "Kicked";
        case Quarn::Clubs::ClubLeaveReason::Disbanded: return "Disbanded";
        case Quarn::Clubs::ClubLeaveReason::None: break;
    }
    return "None";
}

}  // namespace QZ::Clubs
