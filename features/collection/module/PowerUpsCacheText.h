#pragma once
// The power-ups' cache as the player's save keeps it: the minutes granted to the current run
// per power-up and the expired popup's hide-until time, under the cache's member names:
//     {"m_powerUpTypeForDurationDictionary": {"1": 60.0}, "m_expiredPopupHiddenUntil": "2026-01-02T03:04:05Z"}

#include "base/JsonText.h"
#include "features/collection/powerups/PowerUpsManager.h"

#include <string>

namespace pitlune::rows {

// An empty cache for no text; what can't be read is logged and left out, the rest is kept.
PowerUpsInfoCache ReadPowerUpsCache(const base::JsonText* text);
std::string WritePowerUpsCache(const PowerUpsInfoCache& cache);

}  // namespace pitlune::rows
