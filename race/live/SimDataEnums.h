#pragma once
// The two difficulty scales that pick a match's AI field: a race weekend's tier and a feature
// race's difficulty.

#include <cstdint>

namespace QZSimulation {

enum class RaceWeekendEventDifficultyTierIndex : int32_t { Difficulty1 = 0, Difficulty2 = 1, Difficulty3 = 2, Difficulty4 = 3 };
enum class FeatureRaceDifficultyType : int32_t { Junior = 0, Challenger = 1, Contender = 2, Champion = 3, Open = 4 };

}  // namespace QZSimulation
