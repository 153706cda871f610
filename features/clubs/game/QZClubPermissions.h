#pragma once
// What each club role may do: the screens grey out what the player's role does not allow, the
// debug panel shows its invite and message tools only to roles that may use them. The backend
// checks the same rules; these only decide what is offered.

#include "wire/clubs/ClubMemberRecords.h"

#include <cstdint>

namespace QZ::Clubs {

enum class QZClubPermissions : int32_t {
    KickMember = 0,
    KickViceCaptain = 1,
    KickCaptain = 2,
    PromoteMemberToViceCaptain = 3,
    PromoteViceCaptainToCaptain = 4,
    PromoteCaptainToPresident = 5,
    DemoteViceCaptainToMember = 6,
    DemoteCaptainToViceCaptain = 7,
    SendMessages = 8,
    AcceptJoinRequests = 9,
    SendInvites = 10,
    EditClubSettings = 11,
    EditClubName = 12,
};

struct QZClubExtensions {
    // False for a Member, for None and for a permission outside the table.
    static constexpr bool HasPermission(QZClubRole role, QZClubPermissions permission) {
        const auto r = static_cast<int32_t>(role);
        switch (permission) {
            case QZClubPermissions::KickMember:
            case QZClubPermissions::AcceptJoinRequests:
            case QZClubPermissions::SendInvites: return r > 0;
            case QZClubPermissions::KickViceCaptain:
            case QZClubPermissions::PromoteMemberToViceCaptain:
            case QZClubPermissions::PromoteViceCaptainToCaptain:
            case QZClubPermissions::DemoteViceCaptainToMember:
            case QZClubPermissions::SendMessages:
            case QZClubPermissions::EditClubSettings: return r > 1;
            case QZClubPermissions::KickCaptain:
            case QZClubPermissions::PromoteCaptainToPresident:
            case QZClubPermissions::DemoteCaptainToViceCaptain:
            case QZClubPermissions::EditClubName: return r == 3;
        }
        return false;
    }

    static constexpr bool CanKickMember(QZClubRole r) { return HasPermission(r, QZClubPermissions::KickMember); }
    static constexpr bool CanKickViceCaptain(QZClubRole r) { return HasPermission(r, QZClubPermissions::KickViceCaptain); }
    static constexpr bool CanKickCaptain(QZClubRole r) { return HasPermission(r, QZClubPermissions::KickCaptain); }
    static constexpr bool CanPromoteMemberToViceCaptain(QZClubRole r) {
        return HasPermission(r, QZClubPermissions::PromoteMemberToViceCaptain);
    }
    static constexpr bool CanPromoteViceCaptainToCaptain(QZClubRole r) {
        return HasPermission(r, QZClubPermissions::PromoteViceCaptainToCaptain);
    }
    static constexpr bool CanPromoteCaptainToPresident(QZClubRole r) {
        return HasPermission(r, QZClubPermissions::PromoteCaptainToPresident);
    }
    static constexpr bool CanDemoteCaptainToViceCaptain(QZClubRole r) {
        return HasPermission(r, QZClubPermissions::DemoteCaptainToViceCaptain);
    }
    static constexpr bool CanDemoteViceCaptainToMember(QZClubRole r) {
        return HasPermission(r, QZClubPermissions::DemoteViceCaptainToMember);
    }
    static constexpr bool CanSendInvites(QZClubRole r) { return HasPermission(r, QZClubPermissions::SendInvites); }
    static constexpr bool CanSendMessages(QZClubRole r) { return HasPermission(r, QZClubPermissions::SendMessages); }
    static constexpr bool CanAcceptJoinRequests(QZClubRole r) { return HasPermission(r, QZClubPermissions::AcceptJoinRequests); }
    static constexpr bool CanEditClubSettings(QZClubRole r) { return HasPermission(r, QZClubPermissions::EditClubSettings); }
    static constexpr bool CanEditClubName(QZClubRole r) { return HasPermission(r, QZClubPermissions::EditClubName); }
};

}  // namespace QZ::Clubs
