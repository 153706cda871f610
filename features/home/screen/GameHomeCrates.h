#pragma once
// The home screen's crate services over the game's crate manager (see GameHomeCrates.cpp).

#include "features/home/screen/GameHomeScreen.h"

namespace pitlune {

// Fills the crate slots' views, their entrance and taps, the free and race crates' buttons and
// popups, and the race crate's drop rates.
void FillGameCrateServices(HomeScreenShellServices& shell);

}  // namespace pitlune
