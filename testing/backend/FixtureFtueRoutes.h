#pragma once
// The fixture backend's first-run routes (FixtureGame::RegisterFtueRoutes), stateful per player
// while the game side is on:
//   "api/user/setftueflag"        "flagName" (a server flag's member name) and "flagState"
//                                 ("Started" or "Completed"): the flag is stored with the state's
//                                 number (1 or 2); answered with the player's "ftueProgress";
//   "api/game/startftuematch_v2"  "series": an easy race starts; answered with the "ftueProgress"
//                                 (the entry is counted when the race ends).
// The sync, the set-flag, the start and the end of an easy race ("api/game/endftuematch_v2")
// all carry the same "ftueProgress": the flags by name with their state numbers, the easy races
// entered and won. The end of the easy race that reaches the fixture's wins or entries
// (FixtureGame::easyRacesToWin, easyRacesToEnter) marks "EasyRaces" Completed. A flag name outside the client's list, a state other than the two, or a
// missing or non-integer series is refused with 400 and changes nothing.

#include "testing/backend/FixtureGame.h"

namespace pitlune::testing {

// The player's "ftueProgress" as the server holds it.
nlohmann::ordered_json FixtureFtueProgress(const FixtureGame::Player& player);

}  // namespace pitlune::testing
