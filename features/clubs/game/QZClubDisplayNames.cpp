/*
 * Turns a role or join type into screen text in two steps: a switch picks the localisation key,
 * then the localiser looks that key up. A value without a key stops after the first step, so the
 * localiser is not asked for it.
 */
#include "features/clubs/game/QZClubDisplayNames.h"

#include "foundation/logging/QZLogUtil.h"

namespace QZ::Clubs {

namespace {

// Calling an empty std::function throws std::bad_function_call, hence the test before the call.
std::string Localised(const std::string& key, const Localiser& localise) { return localise ? localise(key) : key; }

}  // namespace

std::optional<std::string> QZClubRoleExtensions::LocKey(QZClubRole role) {
    // An enum can hold a number that has no enumerator; such a value matches no case and reaches
    // the nullopt below, just as None does.
    switch (role) {
        case QZClubRole::Member: return "MEMBER";
        case QZClubRole::ViceCaptain: return "VICECAPTAIN";
        case QZClubRole::Captain: return "CAPTAIN";
        case QZClubRole::President: return "PRESIDENT";
        case QZClubRole::None: break;
    }
    return std::nullopt;
}

std::string QZClubRoleExtensions::ToLocalisedString(QZClubRole role, const Localiser& localise) {
    const std::optional<std::string> key = LocKey(role);
    if (!key) {
        pitlune::QZLogUtil::LogError("QZClubRoleExtensions",
                                     "Can't get localisation key for role: " + std::to_string(static_cast<int32_t>(role)));
        return {};
    }
    return Localised(*key, localise);
}

std::optional<std::string> JoinTypeExtensions::GetLocKeyForJoinType(Quarn::Clubs::DTOs::ClubJoinType joinType) {
    using Quarn::Clubs::DTOs::ClubJoinType;
    switch (joinType) {
        case ClubJoinType::Open: return "CLUBSETTING_OPEN";
        case ClubJoinType::InviteOnly: return "CLUBSETTING_INVITEONLY";
        case ClubJoinType::Closed: return "CLUBSETTING_CLOSED";
    }
    return std::nullopt;
}

std::string JoinTypeExtensions::LocalizedName(Quarn::Clubs::DTOs::ClubJoinType joinType, const Localiser& localise) {
    const std::optional<std::string> key = GetLocKeyForJoinType(joinType);
    if (!key) {
        // The number is logged because an unknown value has no name: a join type of 42 ends the
        // message with "42".
        pitlune::QZLogUtil::LogError("JoinTypeExtensions", "Can't get localisation key for join type: " +
                                                               std::to_string(static_cast<int32_t>(joinType)));
        return {};
    }
    return Localised(*key, localise);
}

}  // namespace QZ::Clubs
