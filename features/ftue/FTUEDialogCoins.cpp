/*
 * Finds the highest coin threshold reached and formats its points and the coins for the dialog.
 */
#include "features/ftue/FTUEDialogCoins.h"

#include "ui/core/QuarnUIUtils.h"

namespace pitlune {

CoinsStepParameters BuildCoinsStepParameters(int64_t lastSeasonCoins, const std::map<int64_t, int64_t>& coinsToCCPoints) {
    CoinsStepParameters p;
    int64_t points = 0;
    // With thresholds 100 and 500, 300 coins select row 100. Below 100, points stay 0 and no row
    // is set.
    for (const auto& [threshold, cc] : coinsToCCPoints) {
        if (threshold > lastSeasonCoins) break;  // the map is ordered ascending
        points = cc;
        p.highlightedRow = threshold;
    }
    p.points = "<b>" + std::to_string(points) + "</b>";
    std::string shortened = QuarnUIUtils::TruncateNumber(static_cast<double>(lastSeasonCoins), true, "#.#");
    if (shortened.empty()) shortened = "0";
    p.coins = "<b>" + shortened + "</b>";
    return p;
}

}  // namespace pitlune
