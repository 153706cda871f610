#pragma once
// The season feature's module (app/compose/FeatureModule.h): the season refresh, the league, the series select screen with its recommended team scores, the season score screens and popups, the CC store and the hall of fame.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule SeasonModule();

}  // namespace pitlune
