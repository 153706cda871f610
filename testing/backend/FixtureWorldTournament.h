#pragma once
// The coherent world's club tournament (FixtureGame::UseWorldTournament): what a race earns the
// world player's club while he is entered in it.

#include <cstdint>

namespace pitlune::testing {

// The club reputation the round-up of a hosted race reports ("clubRep") once the player is
// entered in the running tournament; before that, a round-up carries none.
inline constexpr int32_t kWorldTournamentRaceClubRep = 45;

}  // namespace pitlune::testing
