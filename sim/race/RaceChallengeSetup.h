#pragma once
// One race challenge as the backend delivers it with a feature race, and the challenge object
// built from it for the player's two driver cards.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceChallenges.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation::FeatureRaces::RaceChallenges {

struct RaceChallengeSetup {
    int32_t Index = 0;
    RaceChallengeType Type = RaceChallengeType::None;
    // For DontLosePositions: the place loss that already fails.
    int32_t Amount = 0;
    int32_t Progress = 0;
    // For FinishInTopXPlace the highest rank that still counts; for AchieveLapTime whole seconds.
    int32_t Target = 0;
    pitlune::Team TargetTeam = pitlune::Team::Player;
    int32_t TargetDriverIndex = 0;
    // Driver card ids; when not empty, only these of the player's drivers may complete it. An
    // absent list reads as an empty one.
    std::optional<std::vector<std::optional<std::string>>> RequiredDrivers;
    std::optional<std::string> SecondDriverId;

    bool IsCompleted() const { return Progress >= Amount; }
    float NormalisedProgress() const;

    // An absent or empty second id is a one-driver race.
    RaceChallengeDriverRestriction GetDriverRestrictions(const std::optional<std::string>& playerDriver1Guid,
                                                         const std::optional<std::string>& playerDriver2Guid) const;
    // Fails as RaceChallengeTypeExtensions::GetInstance does on an unknown kind.
    std::shared_ptr<RaceChallengeBase> GetSimChallengeInstance(const std::optional<std::string>& playerDriver1Guid,
                                                               const std::optional<std::string>& playerDriver2Guid) const;
    // A loadout's driver card with an empty GUID counts as absent.
    bool IsChallengeBlocked(const pitlune::TeamLoadoutData& teamLoadoutData, bool isSingleDriverRace) const;

    bool operator==(const RaceChallengeSetup&) const = default;

    BASE_RECORD(RaceChallengeSetup, Index, Type, Amount, Progress, Target, TargetTeam, TargetDriverIndex,
                RequiredDrivers, SecondDriverId)
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
