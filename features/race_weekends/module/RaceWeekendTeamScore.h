#pragma once
// The best team the player's owned cards make, unbuffed: the score the difficulty screen's
// recommended-score banner compares with the tier's recommendation, and the race weekend entry
// analytics report beside it.

#include <cstdint>

namespace pitlune {

class CardManager;

namespace race_weekend_screens {

// Per part type the strongest owned component, plus the two strongest owned drivers.
int64_t BestPossibleLoadoutPowerUnbuffed(const CardManager& cards);

}  // namespace race_weekend_screens
}  // namespace pitlune
