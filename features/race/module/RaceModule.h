#pragma once
// The race feature's module (app/compose/FeatureModule.h): row 48 (the race's track loader) and the easy races' automatic pit stop by its remote key.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule RaceModule();

}  // namespace pitlune
