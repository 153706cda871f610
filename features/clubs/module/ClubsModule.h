#pragma once
// The clubs feature's module (app/compose/FeatureModule.h): the club rows (27 to 30 and 40) with their sockets, their sync and the club league's divisions.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule ClubsModule();

}  // namespace pitlune
