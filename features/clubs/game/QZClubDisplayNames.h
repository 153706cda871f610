#pragma once
// The names the club screens show for a member's role and a club's join type: localisation keys
// and their localised text. The server may send a role or join type this client does not know
// (a newer server, a damaged record); such a value is logged and shows as empty text, where a
// screen refreshing a member row would otherwise fail.

#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace QZ::Clubs {

// Looks a localisation key up (Game::Localise in the program).
using Localiser = std::function<std::string(std::string_view key)>;

struct QZClubRoleExtensions {
    // "MEMBER", "VICECAPTAIN", "CAPTAIN", "PRESIDENT"; none for None and unknown values.
    static std::optional<std::string> LocKey(QZClubRole role);
    // The localised role; empty text, logged, for None and unknown values. Without a localiser
    // the key itself.
    static std::string ToLocalisedString(QZClubRole role, const Localiser& localise);
};

struct JoinTypeExtensions {
    // "CLUBSETTING_OPEN", "CLUBSETTING_INVITEONLY", "CLUBSETTING_CLOSED"; none for other values.
    static std::optional<std::string> GetLocKeyForJoinType(Quarn::Clubs::DTOs::ClubJoinType joinType);
    // The localised join type; empty text, logged, for other values.
    static std::string LocalizedName(Quarn::Clubs::DTOs::ClubJoinType joinType, const Localiser& localise);
};

}  // namespace QZ::Clubs
