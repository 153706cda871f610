#pragma once
// The crates feature's module (app/compose/FeatureModule.h): rows 26 CrateManager (with the drop
// rates and the race weekends' crates kept in the save) and 41 CrateRecordQueueingCache, their
// parts of the sync, the crates of the latest content and what --dump-wiring says of them.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule CratesModule();

}  // namespace pitlune
