#pragma once
// The ftue feature's module (app/compose/FeatureModule.h): the first run's intro screen and the tutorials' overlays.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule FtueModule();

}  // namespace pitlune
