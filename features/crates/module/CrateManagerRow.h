#pragma once
// The crate manager row's (row 26) crate time reduction, read each time a crate's reduced unlock
// time or rush cost is asked: whether one is active and by how much. The session state keeps
// the backend's reduction (the sync's and the debug reply's "crateTimeReduction" with its
// expiry); a held crate-time power-up (row 43) makes one active and raises the percentage to
// its buffed value.

#include "features/crates/CrateManager.h"

namespace pitlune {

void FillCrateTimeReduction(CrateManagerServices& services);

}  // namespace pitlune
