#pragma once
// The first-run flow's default loadout in the program: back from the practice race and once the
// first crate is opened, the player owns the season's default component cards (one per part
// type, from the content) and the active loadout has them equipped, saved on its slot. The
// loadout may still be loading; equipping then waits for the saved loadouts once.

#include "features/ftue/FTUEManager.h"
#include "features/ftue/FTUEStarterSetup.h"

#include <memory>

namespace pitlune {

// The starter setup over the game's card manager (row 18), loadouts (row 54), session season
// and the global router; each service looks its row up when called, so a restarted game's rows
// are the ones used.
FTUEStarterServices MakeGameStarterServices();

// Fills the manager's `equipDefaultLoadout` with a starter setup of its own (kept by the
// service, so it lives as long as the manager's services).
void FillStarterLoadoutServices(FTUEManagerServices& services);

}  // namespace pitlune
