#pragma once
// The feature-race rules the hosts carry in the race initialisation object. The race itself
// takes the one-driver behaviour from the feature-race payload, never from here.

#include "base/Determinism.h"

namespace QZSimulation::FeatureRaces {

class FeatureRacesRules {
public:
    bool PlayerControlsOneDriver = false;
};

}  // namespace QZSimulation::FeatureRaces
