#pragma once
// The clubs feature's module (app/compose/FeatureModule.h): the club rows (27, 29 and 30) with their sockets, their sync and the club league's divisions.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule ClubsModule();

}  // namespace pitlune
