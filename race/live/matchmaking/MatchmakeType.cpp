/*
 * Maps a match kind to its endpoint by a switch, and a difficulty to its second driver by position
 * in two parallel lists.
 */
#include "race/live/matchmaking/MatchmakeType.h"

#include "base/Exceptions.h"
#include "base/Format.h"

namespace QZSimulation {

std::string_view ToEndpoint(MatchmakeType type) {
    switch (type) {
        case MatchmakeType::Duel: return "api/game/matchmake";
        case MatchmakeType::GP: return "api/game/gpevent/matchmake";
        case MatchmakeType::FeatureRace: return "api/game/featureraces/matchmake";
    }
    // Reached only by a value outside the three kinds, such as an integer cast to the enum.
    throw base::NotImplementedException(
        base::Format("Matchmake request of type {0} needs to be implemented.", static_cast<int32_t>(type)));
}

int32_t FeatureRaceSelection::DifficultyIndex(FeatureRaceDifficultyType difficulty) const {
    // With a duplicate tier the first index wins.
    for (std::size_t i = 0; i < difficultyTierTypes.size(); ++i)
        if (difficultyTierTypes[i] == difficulty) return static_cast<int32_t>(i);
    return -1;
}

std::string FeatureRaceSelection::SecondDriverId(FeatureRaceDifficultyType difficulty) const {
    const int32_t index = DifficultyIndex(difficulty);
    // The id list may be shorter than the tier list: with three tiers and one id, index 1 gives an
    // empty string, as does -1.
    return index >= 0 && index < static_cast<int32_t>(secondDriverIds.size()) ? secondDriverIds[static_cast<std::size_t>(index)]
                                                                               : std::string();
}

}  // namespace QZSimulation
