#pragma once
// The store feature's module (app/compose/FeatureModule.h): the store screen, the mini stores, the coin mini store, and the platform store under the game's.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule StoreModule();

}  // namespace pitlune
