#pragma once
// The feature-race side of the race-type payload: reading it from the initialisation object's
// JSON text, and building the race's challenge objects from its set-ups for the player's two
// driver cards.

#include "base/Determinism.h"
#include "sim/race/QZServerRaceTypePayload.h"
#include "sim/race/RaceChallengeBase.h"
#include "sim/race/RaceEnums.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

struct FeatureRacePayloadExtensions {
    FeatureRacePayloadExtensions() = delete;

    static constexpr std::string_view k_payloadTypeName = "QZSimulation.FeatureRacePayload";

    // None for any race type but the feature race (its text is not even read). A feature race
    // whose text holds no payload (empty, blank or JSON null) fails with an argument error
    // "Can't parse payload [{0}] to [QZSimulation.FeatureRacePayload]!"; malformed JSON fails
    // with the reader's base::FormatException.
    static std::shared_ptr<QZServerRaceTypePayload> SetExtraPayload(pitlune::RaceType raceType,
                                                                     std::string_view extraPayload);

    // One new challenge object per set-up, in order; a one-driver race passes no second
    // driver to any of them. Fails as the set-ups do on an unknown kind.
    static std::vector<std::shared_ptr<FeatureRaces::RaceChallenges::RaceChallengeBase>> GetSimChallenges(
        const FeatureRacePayload& payload, const std::optional<std::string>& playerDriver1Guid,
        const std::optional<std::string>& playerDriver2Guid);
};

}  // namespace QZSimulation
