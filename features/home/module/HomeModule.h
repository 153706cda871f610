#pragma once
// The home feature's module (app/compose/FeatureModule.h): the home screen with its buttons, the player widgets, the main screens' bars, the home popups, the 3D showroom, and the what's-new flows chosen by the remote settings.

#include "app/compose/FeatureModule.h"
#include "app/game/GameRows.h"

namespace pitlune {

compose::FeatureModule HomeModule();

namespace rows {
// Rows 19 UINotificationManager, 33 MainScreensStateManager and 51 WhatsNewPopupManager, with
// the home screen's popup chains on the game object (HomeRows.cpp).
void RegisterHomeRows(GameRowFactories& factories);
}  // namespace rows

}  // namespace pitlune
