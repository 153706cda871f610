#pragma once
// The home screen in the live game: its services over the game's rows (crates, offers, feature
// flags, the session's balances and the server clock) and the screen manager's routes, and its
// template put in place of the boot's plain one. The first-run manager lives in a row above the
// features, so the program hands over how to reach it.

#include "features/home/screen/UIHomeScreen.h"

#include <functional>

namespace pitlune {

class FTUEManager;

// Every member reads the game at its call, so the services outlive a session restart.
HomeScreenShellServices MakeGameHomeScreenServices(std::function<FTUEManager*()> ftue);

// Every later scene build shows this home screen (HeadlessClientScene's program templates).
void UseGameHomeScreen(std::function<FTUEManager*()> ftue);

}  // namespace pitlune
