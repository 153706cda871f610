#pragma once
// A threshold in race progress, in laps, seconds of race time and kilometres; a limit of 0 or
// less is inactive.

#include "base/Determinism.h"
#include "base/Record.h"

namespace pitlune {

struct RaceDurationValue {
    float Laps = 0.0f;
    float RaceTime = 0.0f;
    float DistanceKm = 0.0f;

    static float GetLapProgress(float trackDistanceTravelledMeters, float inverseTrackLapDistanceMeters) {
        return trackDistanceTravelledMeters * inverseTrackLapDistanceMeters;
    }

    // The largest fraction of an active limit reached (1 or more: passed); 0 when no limit is
    // active.
    float Get(float currentLapProgress = 0.0f, float trackDistanceTravelledMeters = 0.0f,
              float currentRaceTime = 0.0f) const;

    bool operator==(const RaceDurationValue&) const = default;

    BASE_RECORD(RaceDurationValue, Laps, RaceTime, DistanceKm)
};

}  // namespace pitlune
