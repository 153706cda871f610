#pragma once
// What each club role may do: the screens grey out what the player's role does not allow, the
// debug panel shows its invite and message tools only to roles that may use them. The backend
// checks the same rules; these only decide what is offered.

#include "wire/clubs/ClubMemberRecords.h"

#include <cstdint>
#include <optional>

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

// What a member's profile offers the player (role R) over a member M of the player's own club.
struct QZMemberRoleActions {
    bool kick = false, promote = false, demote = false;
    bool isAdmin = false;  // the profile's "IsAdmin": R is not a plain member and M ranks below R
    bool operator==(const QZMemberRoleActions&) const = default;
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

    // The member actions' one table, read by the club screens' member profile and the player
    // profile popup alike: kick, promote and demote by M's role and the permissions R holds. A
    // president offers nothing, and no one acts over the own rank. None for an M whose role is
    // None: the buttons on show stay as they were.
    static constexpr std::optional<QZMemberRoleActions> MemberRoleActions(QZClubRole viewer, QZClubRole member) {
        using P = QZClubPermissions;
        if (member == QZClubRole::None) return std::nullopt;
        QZMemberRoleActions a;
        a.isAdmin = viewer != QZClubRole::Member && static_cast<int32_t>(member) < static_cast<int32_t>(viewer);
        switch (member) {
            case QZClubRole::Member:
                a.kick = HasPermission(viewer, P::KickMember);
                a.promote = HasPermission(viewer, P::PromoteMemberToViceCaptain);
                break;
            case QZClubRole::ViceCaptain:
                a.kick = HasPermission(viewer, P::KickViceCaptain);
                a.promote = HasPermission(viewer, P::PromoteViceCaptainToCaptain);
                a.demote = HasPermission(viewer, P::DemoteViceCaptainToMember);
                break;
            case QZClubRole::Captain:
                a.kick = HasPermission(viewer, P::KickCaptain);
                a.promote = HasPermission(viewer, P::PromoteCaptainToPresident);
                a.demote = HasPermission(viewer, P::DemoteCaptainToViceCaptain);
                break;
            default: break;  // the president
        }
        return a;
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
