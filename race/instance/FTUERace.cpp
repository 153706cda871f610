/*
 * Sets up the tutorial race and, at its start, only seeds its state.
 */
#include "race/instance/FTUERace.h"

namespace QZSimulation {

FTUERace::FTUERace(const QZServerRaceInitializationObject& init) : AbstractRace(init, true, Variant{false, true}) {}

void FTUERace::Start() { m_raceState->SetSeed(k_tutorialSeed); }

}  // namespace QZSimulation
