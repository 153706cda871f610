#pragma once
// The season-change dialog's coins step: the CC points of the highest coin threshold last
// season reached and last season's coins, both in bold, and the coins table's row to highlight.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pitlune {

struct CoinsStepParameters {
    std::string points;                    // "<b>{points}</b>"
    std::string coins;                     // "<b>{shortened coins}</b>"
    std::optional<int64_t> highlightedRow;  // the threshold whose row is highlighted
};

CoinsStepParameters BuildCoinsStepParameters(int64_t lastSeasonCoins, const std::map<int64_t, int64_t>& coinsToCCPoints);

// The dialog shows at most two localisation parameters: the first two of the step's.
template <typename T>
T FirstTwoParameters(const T& parameters) {
    return parameters.size() <= 2 ? parameters : T(parameters.begin(), parameters.begin() + 2);
}

}  // namespace pitlune
