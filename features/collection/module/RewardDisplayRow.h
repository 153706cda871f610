#pragma once
// The reward display's look-ups in the program: cards and boosts from the game's card manager
// (row 18), crates from its crate manager (row 26), the highest series from the save. Read at
// each look-up, so a restarted game's managers are the ones asked. Main thread only.

namespace pitlune::rows {

// Installs the look-ups for every reward list of the program (reward-claimed popups, tiles,
// inbox rows, spin prizes).
void InstallGameRewardDisplay();

}  // namespace pitlune::rows
