#pragma once
// When a client race's car may pit by itself (the automatic pit-stop tutorial): the feature flag
// AutomaticPitStopEnabled is on, the race is a local easy race on the game's local race host,
// and the player has not seen the tutorial (the game save's tutorials seen; the race keeps its
// own record for the race it runs).

#include "race/live/ClientRaceServices.h"

namespace pitlune::rows {

// Fills `automaticPitStopEnabled` and `isLocalEasyRace`; each is read when a car asks, so the
// flags, save and host of the moment answer.
void AddAutomaticPitStopConditions(QZSimulation::ClientRaceServices& services);

}  // namespace pitlune::rows
