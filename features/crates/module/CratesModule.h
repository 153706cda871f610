#pragma once
// The modules (app/compose/FeatureModule.h) of the feature rows registered together here: the
// features' managers (FeatureRows.h, with the content receivers of their parts) and the platform's
// and the first run's managers (PlatformRows.h).

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule FeatureRowsModule();
compose::FeatureModule PlatformRowsModule();

}  // namespace pitlune
