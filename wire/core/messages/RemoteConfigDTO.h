#pragma once
// The server's game configuration for this player, the sync reply's "configVars". Every
// member may be missing; the readers (remote configuration, AI loadouts, grand slam, the
// server feature-flag provider) apply their own defaults. Only read.

#include "base/DateTime.h"
#include "base/JsonWire.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pitlune {

class RemoteConfigDTO {
public:
    std::optional<bool> ClientLogentriesEnabled;
    base::WireText ClubsEnabled;
    std::optional<int32_t> ChangeNameFee;
    std::optional<int32_t> ChangeNameMinLength;
    std::optional<int32_t> ChangeNameMaxLength;
    std::optional<base::DateTime> RegionWillSunsetAt;
    std::optional<bool> PitPassEnabled;
    std::optional<bool> AccountDeletionEnabled;
    std::optional<bool> PitPassMaintenance;
    std::optional<int32_t> TradeInSoftCurrencyCost;
    base::WireText TradeInCosts;    // JSON object text: card rarity name to cost
    base::WireText TradeInAmounts;  // JSON object text: card rarity name to amount
    std::optional<bool> CollectionMilestonesEnabled;
    base::WireText ClubTournamentsEnabled;
    std::optional<int32_t> ClubTournamentRewardManualClaimDuration;
    std::optional<int32_t> WinsRequiredToUnlockLegendaryDrivers;
    std::optional<bool> TrackAILoadoutsEnabled;
    std::optional<int32_t> QZGPRecommendedTeamScore1;
    std::optional<int32_t> QZGPRecommendedTeamScore2;
    std::optional<int32_t> QZGPRecommendedTeamScore3;
    // ISO-8601 texts kept exactly as received.
    base::WireText GrandSlamQualifyingStartTime;
    base::WireText GrandSlamQualifyingEndTime;
    base::WireText GrandSlamEventStartTime;
    base::WireText GrandSlamEventEndTime;

    // The recommended team score of race-weekend difficulty 1 to 3; 0 when missing and for
    // every other index.
    int32_t GetRecommendedTeamScoreProperty(int32_t index) const;

    // What a feature switch lookup finds: no member of that name, a member without value,
    // a boolean or a text.
    struct NoMember {
        bool operator==(const NoMember&) const = default;
    };
    struct NoValue {
        bool operator==(const NoValue&) const = default;
    };
    using SwitchValue = std::variant<NoMember, NoValue, bool, std::string>;
    // The switch members by their exact names: "ClubsEnabled", "PitPassEnabled",
    // "AccountDeletionEnabled", "CollectionMilestonesEnabled", "ClubTournamentsEnabled".
    SwitchValue GetFeatureSwitch(std::string_view name) const;

    friend constexpr auto WireMembers(base::RecordTag<RemoteConfigDTO>) {
        using T = RemoteConfigDTO;
        return base::MakeWireTable<T, void, base::WireMode::ReceiveOnly>(
            base::Fields(base::Field("ClientLogentriesEnabled", &T::ClientLogentriesEnabled),
                         base::Field("ClubsEnabled", &T::ClubsEnabled), base::Field("ChangeNameFee", &T::ChangeNameFee),
                         base::Field("ChangeNameMinLength", &T::ChangeNameMinLength),
                         base::Field("ChangeNameMaxLength", &T::ChangeNameMaxLength),
                         base::Field("RegionWillSunsetAt", &T::RegionWillSunsetAt),
                         base::Field("PitPassEnabled", &T::PitPassEnabled),
                         base::Field("AccountDeletionEnabled", &T::AccountDeletionEnabled),
                         base::Field("PitPassMaintenance", &T::PitPassMaintenance),
                         base::Field("TradeInSoftCurrencyCost", &T::TradeInSoftCurrencyCost),
                         base::Field("TradeInCosts", &T::TradeInCosts), base::Field("TradeInAmounts", &T::TradeInAmounts),
                         base::Field("CollectionMilestonesEnabled", &T::CollectionMilestonesEnabled),
                         base::Field("ClubTournamentsEnabled", &T::ClubTournamentsEnabled),
                         base::Field("ClubTournamentRewardManualClaimDuration",
                                     &T::ClubTournamentRewardManualClaimDuration),
                         base::Field("WinsRequiredToUnlockLegendaryDrivers", &T::WinsRequiredToUnlockLegendaryDrivers),
                         base::Field("TrackAILoadoutsEnabled", &T::TrackAILoadoutsEnabled),
                         base::Field("QZGPRecommendedTeamScore:1", &T::QZGPRecommendedTeamScore1),
                         base::Field("QZGPRecommendedTeamScore:2", &T::QZGPRecommendedTeamScore2),
                         base::Field("QZGPRecommendedTeamScore:3", &T::QZGPRecommendedTeamScore3),
                         base::Field("GrandSlamQualifyingStartTime", &T::GrandSlamQualifyingStartTime),
                         base::Field("GrandSlamQualifyingEndTime", &T::GrandSlamQualifyingEndTime),
                         base::Field("GrandSlamEventStartTime", &T::GrandSlamEventStartTime),
                         base::Field("GrandSlamEventEndTime", &T::GrandSlamEventEndTime)),
            base::Fields());
    }
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in RemoteConfigDTOWire.cpp,
// and the tests' helpers in RemoteConfigDTOWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_REMOTE_CONFIG_DTO \
    pitlune::RemoteConfigDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_REMOTE_CONFIG_DTO)
