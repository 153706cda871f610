#pragma once
// The race weekends feature's module (app/compose/FeatureModule.h): the race weekend screens, their themes, and the crate information their prizes open.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule RaceWeekendsModule();

}  // namespace pitlune
