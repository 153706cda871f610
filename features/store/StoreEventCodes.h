#pragma once
// The store's own codes on the game's event router, beside QZEventCode's table (the numbers are
// fixed: screens and saved UI state name them by number).

#include "app/QZEventCode.h"

namespace pitlune {

// The store screen's trading countdown reached the next trade time: the bottom bar's cards badge
// and store tab look again.
inline constexpr QZEventCode kAssetsTradingTimeReached = static_cast<QZEventCode>(54);

}  // namespace pitlune
