#pragma once
// The progression feature's module (app/compose/FeatureModule.h): the pit pass screens, and row 44 (the objectives) with its screens.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule ProgressionModule();

}  // namespace pitlune
