#pragma once
// The home feature's module (app/compose/FeatureModule.h): the home screen with its buttons, the player widgets, the main screens' bars, the home popups, the 3D showroom, and the what's-new flows chosen by the remote settings.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule HomeModule();

}  // namespace pitlune
