#pragma once
// The race events feature's module (app/compose/FeatureModule.h): the feature races' and sprint races' screens and popups, the feature race palette and its track layouts.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule RaceEventsModule();

}  // namespace pitlune
