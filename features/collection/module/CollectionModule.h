#pragma once
// The collection feature's module (app/compose/FeatureModule.h): the reward lists' cards, boosts and crates, and the cards screen.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule CollectionModule();

}  // namespace pitlune
