#pragma once
// What the crate manager row (row 26) reads of the player's session, each time it is asked:
// - the race points, toward the race crate (the home screen's progress, the race crate's
//   availability): the session state's, as the sync and the race ends set them;
// - the crate time reduction, whether one is active and by how much (a crate's reduced unlock
//   time and rush cost): the session state keeps the backend's reduction (the sync's and the
//   debug reply's "crateTimeReduction" with its expiry); a held crate-time power-up (row 43)
//   makes one active and raises the percentage to its buffed value.

#include "features/crates/CrateManager.h"

namespace pitlune {

void FillCrateSessionReads(CrateManagerServices& services);

}  // namespace pitlune
