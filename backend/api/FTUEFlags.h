#pragma once
// The first-run flags the server keeps for a player, and their states. A flag travels by its
// member name ("EasyRaces"); a state by its text ("Started", "Completed"), and in the server's
// flag map by its number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pitlune {

enum class EFTUEServerFlag : int32_t {
    None = 0,
    TrainingRaceReward = 1,
    StarterCardsAwarded = 2,
    FTUEDriverUpgraded = 3,
    ExtendedFTUELastStepCompleted = 4,
    SocialLoginRewardClaimed = 5,
    EasyRace1Reward = 6,
    EasyRace2Reward = 7,
    EasyRaces = 8,
    HasBeenInClub = 9,
    TrackProfileOnboarding = 10,
    HasSeenLegendaryDrivers2024WhatsNewPopup = 11,
    HasSeenLegendaryDriversOnboarding = 12,
    HasSeenCollectionMilestoneOnboarding = 13,
    HasSeenCollectionMilestoneOnboarding2 = 14,
    ObjectivesFTUECompleted = 15,
    HasSeenDrsTutorial = 16,
    HasSeenDrsSeriesTutorial = 17,
};

enum class EFTUEFlagState : int32_t {
    NotStarted = 0,
    Started = 1,
    Completed = 2,
};

// The member name of the flag; none for a number that names no member.
std::optional<std::string_view> FTUEServerFlagName(EFTUEServerFlag flag);
// The member name of the state ("NotStarted" too); none for a number that names no member.
std::optional<std::string_view> FTUEFlagStateName(EFTUEFlagState state);
// The state's text on the wire: "Started" and "Completed" only; NotStarted has none.
std::optional<std::string_view> FTUEFlagStateWireText(EFTUEFlagState state);

}  // namespace pitlune
