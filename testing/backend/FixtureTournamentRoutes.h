#pragma once
// The fixture backend's club tournament (FixtureGame::RegisterTournamentRoutes), while the game
// side is on. Each club the club store holds runs one tournament from a day before the player's
// first request to a day after it, by the tournament clock (the system clock unless the test
// sets one, FixtureBackend::SetTournamentClock; the window is settable too), with a bucket board
// of its club and kFixtureTournamentRivalClubs rivals and a board of its members; once the clock
// passes the end, the player's registration moves to the past events ("clubTournamentAllEventData").
// Each player in a club starts with one pending result of the club's previous tournament: the
// club prize a crate (kFixtureTournamentClubPrizeCrate), the member prize
// kFixtureTournamentMemberCoins coins, unless the test set other prizes; a claim credits every
// soft-currency prize of it.
//   "api/game/clubtournaments/player/sync"  GET: the player's section ("clubTournamentInfo"); a
//                                          player in no club gets a null section;
//   "api/game/clubtournaments/claimprize"  POST "eventId": the pending result of that event is
//                                          claimed once: the coins credited, answered with the
//                                          result, its prize definition, the rewards and the
//                                          event's boards; an id that is not a GUID is refused
//                                          with 400, an event with nothing to claim with 404.
// The full sync, the race round-up ("api/game/raceroundup_v2") and a successful club join
// ("api/game/clubs/joinclub") carry the same section ("clubTournamentInfo").

#include "testing/backend/FixtureGame.h"

#include <cstdint>

namespace pitlune::testing {

inline constexpr int kFixtureTournamentRivalClubs = 4;
inline constexpr const char* kFixtureTournamentClubPrizeCrate = "kerb-46142";
inline constexpr int64_t kFixtureTournamentMemberCoins = 60;

}  // namespace pitlune::testing
