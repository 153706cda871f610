#pragma once
// The feature managers as rows of the composition root. `Game` makes its rows from the
// program's factories (app/game/GameRows.h); the composition in app/boot names only the rows
// below the features, so the program that links the features registers theirs here, and hands
// the sync manager its receivers over the rows made.
//
//     parties.registerRows = pitlune::RegisterFeatureRows;
//     parties.connectSync = pitlune::ConnectFeatureSync;

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"

#include <string>
#include <vector>

namespace pitlune {

// Registers the rows of the features this library builds: 12 RaceWeekendManager,
// 14 LeaderboardManager, 17 MedalManager, 18 CardManager, 25 SpinnerState, 26 CrateManager,
// 36 PitPassManager and 41 CrateRecordQueueingCache.
// Their neighbours come from `Game` (server time, save, event router, rows made earlier).
void RegisterFeatureRows(GameRowFactories& factories);

// Points the sync's receivers at the rows of the current game that take a part of the full
// sync; a receiver whose row is empty is left as it is. The receivers hold the rows without
// owning them: call it again after a restart remade the rows.
void ConnectFeatureSync(SyncReceivers& receivers);

// What the rows hold, one line each: "sync receivers: cards, ..." (those ConnectFeatureSync
// filled) and "cards: D drivers and C components in the catalogue, H held".
std::vector<std::string> DescribeFeatureRows(const SyncReceivers& receivers);

}  // namespace pitlune
