#pragma once
// The race weekends feature's module (app/compose/FeatureModule.h): the race weekend screens, their themes, and the crate information their prizes open.

#include "app/compose/FeatureModule.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule RaceWeekendsModule();

namespace rows {

// 12 RaceWeekendManager and 17 MedalManager (RaceWeekendRows.cpp); their sync parts.
void RegisterRaceWeekendRows(GameRowFactories& factories);
void ConnectRaceWeekendSync(SyncReceivers& receivers);

}  // namespace rows

}  // namespace pitlune
