#pragma once
// The race-type payload of a race initialisation object: nothing for a regular race; the
// challenges and the one-driver flag for a feature race (read from the payload's JSON text).

#include "base/Determinism.h"
#include "sim/race/RaceChallengeSetup.h"

#include <vector>

namespace QZSimulation {

class QZServerRaceTypePayload {
public:
    virtual ~QZServerRaceTypePayload() = default;

protected:
    QZServerRaceTypePayload() = default;
};

class RegularRacePayload : public QZServerRaceTypePayload {};

class FeatureRacePayload : public QZServerRaceTypePayload {
public:
    std::vector<FeatureRaces::RaceChallenges::RaceChallengeSetup> Challenges;
    bool IsOneDriverRace = false;
};

}  // namespace QZSimulation
