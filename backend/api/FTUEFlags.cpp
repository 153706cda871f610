/*
 * Turns first-run flags and their states into text: flags through a table indexed by the enum's
 * number, states through switches. The returned views point at string literals, so callers may
 * keep them for the life of the process.
 */
#include "backend/api/FTUEFlags.h"

#include <array>

namespace pitlune {

namespace {
// A name's position is its flag's number, so the order must follow EFTUEServerFlag: index 8 is
// "EasyRaces". Raising the size without adding a name leaves an empty view, which would be
// returned as a real name.
constexpr std::array<std::string_view, 18> kFlagNames = {
    "None",
    "TrainingRaceReward",
    "StarterCardsAwarded",
    "FTUEDriverUpgraded",
    "ExtendedFTUELastStepCompleted",
    "SocialLoginRewardClaimed",
    "EasyRace1Reward",
    "EasyRace2Reward",
    "EasyRaces",
    "HasBeenInClub",
    "TrackProfileOnboarding",
    "HasSeenLegendaryDrivers2024WhatsNewPopup",
    "HasSeenLegendaryDriversOnboarding",
    "HasSeenCollectionMilestoneOnboarding",
    "HasSeenCollectionMilestoneOnboarding2",
    "ObjectivesFTUECompleted",
    "HasSeenDrsTutorial",
    "HasSeenDrsSeriesTutorial",
};
}  // namespace

std::optional<std::string_view> FTUEServerFlagName(EFTUEServerFlag flag) {
    const auto n = static_cast<int32_t>(flag);
    // A cast can put any int32_t in the enum. Negatives are refused before the size_t cast, which
    // would turn -1 into a huge index; 18 is the first number past the end.
    if (n < 0 || n >= static_cast<int32_t>(kFlagNames.size())) return std::nullopt;
    return kFlagNames[static_cast<size_t>(n)];
}

std::optional<std::string_view> FTUEFlagStateName(EFTUEFlagState state) {
    switch (state) {
        case EFTUEFlagState::NotStarted: return "NotStarted";
        case EFTUEFlagState::Started: return "Started";
        case EFTUEFlagState::Completed: return "Completed";
    }
    return std::nullopt;
}

std::optional<std::string_view> FTUEFlagStateWireText(EFTUEFlagState state) {
    switch (state) {
        case EFTUEFlagState::Started: return "Started";
        case EFTUEFlagState::Completed: return "Completed";
        // NotStarted lands here along with unknown numbers, unlike in FTUEFlagStateName.
        default: return std::nullopt;
    }
}

}  // namespace pitlune
