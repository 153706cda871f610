/*
 * Holds the numbers that steer the overtaking line search, with separate line settings for the
 * race start, an easy overtake, a lost duel and a won duel.
 */
#pragma once
// The overtaking line search.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrivingStyleValue.h"

#include <cstdint>

namespace pitlune {

struct OvertakeAndDefendSettings {
    int32_t MaxOvertakeLineSpanCount = 0;    // spans looked ahead for obstacles
    int32_t SpansSectionsToFitCarSlack = 0;  // sections added on each side of an obstacle car
    OvertakeLineSettings OvertakeLineRaceStart;
    OvertakeLineSettings OvertakeLineEasyOvertake;
    OvertakeLineSettings OvertakeLineDuelLost;
    OvertakeLineSettingsWithDrivingStyle OvertakeLineDuelWon;
    float SpeedFactorForWideOvertake = 0.0f;

    // A record built without this call has zeros in its own numeric members, so it does not stand
    // for the rules' values.
    static OvertakeAndDefendSettings Defaults() {
        OvertakeAndDefendSettings s;
        s.MaxOvertakeLineSpanCount = 10;
        s.SpansSectionsToFitCarSlack = 1;
        s.OvertakeLineRaceStart = {3.0f, 3.0f};
        s.OvertakeLineEasyOvertake = {1.4f, 1.2f};
        s.OvertakeLineDuelLost = {1.0f, 1.2f};
        // The duel-won line alone varies by driving style: its first group rises from 1.0 to 1.1,
        // its second is 1.2 throughout.
        s.OvertakeLineDuelWon = {{1.0f, 1.05f, 1.1f}, {1.2f, 1.2f, 1.2f}};
        s.SpeedFactorForWideOvertake = 0.5f;
        return s;
    }

    bool operator==(const OvertakeAndDefendSettings&) const = default;

    BASE_RECORD(OvertakeAndDefendSettings, MaxOvertakeLineSpanCount, SpansSectionsToFitCarSlack, OvertakeLineRaceStart,
                OvertakeLineEasyOvertake, OvertakeLineDuelLost, OvertakeLineDuelWon, SpeedFactorForWideOvertake)
};

}  // namespace pitlune
