/*
 * Reduces up to three race limits to one progress value by keeping the largest fraction.
 */
#include "sim/race/RaceDurationValue.h"

namespace pitlune {

float RaceDurationValue::Get(float currentLapProgress, float trackDistanceTravelledMeters,
                             float currentRaceTime) const {
    float progress = 0.0f;
    if (currentLapProgress > 0.0f && Laps > 0.0f) {
        const float q = currentLapProgress / Laps;
        if (q > 0.0f) progress = q;
    }
    if (currentRaceTime > 0.0f && RaceTime > 0.0f) {
        const float q = currentRaceTime / RaceTime;
        if (q > progress) progress = q;
    }
    // Metres become kilometres first: 25000 m against 50 km gives 0.5, which replaces 0.4 from 4
    // of 10 laps.
    if (trackDistanceTravelledMeters > 0.0f && DistanceKm > 0.0f) {
        const float km = trackDistanceTravelledMeters * 0.001f;
        const float q = km / DistanceKm;
        if (q > progress) progress = q;
    }
    return progress;
}

}  // namespace pitlune
