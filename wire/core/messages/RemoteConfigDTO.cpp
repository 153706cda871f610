/*
 * Looks up members of the received configuration by number or by name and changes none of them.
 * Switch lookups pass through two helpers that turn an unset member into NoValue, so a caller can
 * tell a switch without a value from a name that is no switch, NoMember.
 */
#include "wire/core/messages/RemoteConfigDTO.h"

namespace pitlune {

namespace {

// A sent false stays a boolean false; only a missing value becomes NoValue.
RemoteConfigDTO::SwitchValue FromOptional(const std::optional<bool>& value) {
    if (!value) return RemoteConfigDTO::NoValue{};
    return *value;
}

// The text is not parsed: "false" comes back as text, and the caller must interpret it.
RemoteConfigDTO::SwitchValue FromText(const base::WireText& value) {
    if (!value) return RemoteConfigDTO::NoValue{};
    return *value;
}

}  // namespace

int32_t RemoteConfigDTO::GetRecommendedTeamScoreProperty(int32_t index) const {
    switch (index) {
    case 1: return QZGPRecommendedTeamScore1.value_or(0);
    case 2: return QZGPRecommendedTeamScore2.value_or(0);
    case 3: return QZGPRecommendedTeamScore3.value_or(0);
    default: return 0;
    }
}

// Names match exactly, case included. PitPassMaintenance is a member but not listed here, so it
// gives NoMember.
RemoteConfigDTO::SwitchValue RemoteConfigDTO::GetFeatureSwitch(std::string_view name) const {
    if (name == "ClubsEnabled") return FromText(ClubsEnabled);
    if (name == "PitPassEnabled") return FromOptional(PitPassEnabled);
    if (name == "AccountDeletionEnabled") return FromOptional(AccountDeletionEnabled);
    if (name == "CollectionMilestonesEnabled") return FromOptional(CollectionMilestonesEnabled);
    if (name == "ClubTournamentsEnabled") return FromText(ClubTournamentsEnabled);
    return NoMember{};
}

}  // namespace pitlune
