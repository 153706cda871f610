#pragma once
// What the race sections read of the running game beyond its rows: the matchmaking manager
// behind row 13, the current match's track and seed, the race scene's camera, and the debug
// boost commands on the client race. Each is looked up at its call; without its neighbour it
// gives none or does nothing.

#include "features/collection/cards/Card.h"
#include "race/live/ClientTrackData.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <cstdint>
#include <string>

namespace pitlune::debug_neighbours {

// Row 13 as the matchmaking manager; null when the row is empty or another kind.
QZSimulation::MatchMakingManager* MatchMaking();

// The current race's track: the track of the match request that made `Game.Race`; none without
// a race.
const QZSimulation::ClientTrackData* CurrentTrackData();
// The random seed of the race-ready message of the current race; 0 without a race.
int32_t CurrentRaceSeed();

// The race scene's camera focus moves to the car (by car index); nothing without a race scene
// or its camera controller.
void FocusCar(int32_t carIndex);

// The player's car of the driver takes the boost (an empty GUID clears it) and the race host is
// told with `SetBoost`. The car takes its team-mate's boost instance when that carries the same
// boost, else the card manager's race data of the card. Nothing without a race, a car of that
// driver or, for a boost GUID, a card the manager knows.
void SetPlayerBoost(int32_t driverIndex, const std::string& guid);
// The same for the rival's car; only a clearing is sent to the host (a boost GUID changes the
// client's view alone, as the host gives a team only boosts its own player sent).
void SetRivalBoost(int32_t driverIndex, const std::string& guid);

// The boost's name in the player's language; empty when the card has no key or the texts lack it.
std::string BoostLocalisedName(const BoostCard& boost);

}  // namespace pitlune::debug_neighbours
