#pragma once
// The platform services feature's module (app/compose/FeatureModule.h): the watch-to-earn ladder and the personalised-ads questions.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule PlatformServicesModule();

}  // namespace pitlune
