#pragma once
// What the race sections read of the running game beyond its rows: the matchmaking manager
// behind row 13, the current match's track and seed, the race scene's camera, and the debug
// boost commands on the client race. Each is looked up at its call; without its neighbour it
// gives none or does nothing.

#include "debug/race/DebugRaceServices.h"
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
// The race scene's camera's footage capture mode flips; nothing without a race scene.
void ToggleFootageCaptureMode();

// The race sections' services over the running game (the race, its mode, the local host's race,
// the router, the screens and overlays, the boosts, the camera focus, the commentary).
DebugRaceServices GameRaceServices();

// The boost's name in the player's language; empty when the card has no key or the texts lack it.
std::string BoostLocalisedName(const BoostCard& boost);

}  // namespace pitlune::debug_neighbours
