#pragma once
// The kinds of match the phone searches for, the backend endpoint of each, and the feature race
// a search names (its id, whether it is a one-driver race, the difficulty tiers it offers and
// the second driver a tier names).

#include "race/live/SimDataEnums.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

enum class MatchmakeType : int32_t { Duel = 0, GP = 1, FeatureRace = 2 };

// "api/game/matchmake", "api/game/gpevent/matchmake", "api/game/featureraces/matchmake";
// another value fails with base::NotImplementedException.
std::string_view ToEndpoint(MatchmakeType type);

struct FeatureRaceSelection {
    std::string id;
    std::string internalName;
    bool IsOneDriverRace = false;
    bool HasRival = false;
    std::vector<FeatureRaceDifficultyType> difficultyTierTypes;
    // By difficulty (index of difficultyTierTypes): the second driver's card id, empty for none.
    std::vector<std::string> secondDriverIds;

    // The index of the difficulty in difficultyTierTypes, -1 when absent.
    int32_t DifficultyIndex(FeatureRaceDifficultyType difficulty) const;
    std::string SecondDriverId(FeatureRaceDifficultyType difficulty) const;
};

}  // namespace QZSimulation
