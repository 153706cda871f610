#pragma once
// The classification of a race as a table for people and as JSON for programs. Both carry the
// same facts; times are seconds of race time.

#include "base/Determinism.h"
#include "race/factory/HeadlessRace.h"

#include <string>

namespace QZSimulation {

// What the race was run on, for the report's heading.
struct RaceReportHeading {
    std::string Track;  // the circuit's name
    std::string TrackDataId;
    int32_t Series = 0;  // 1-based, as the design data names the series
};

class RaceReport {
public:
    static std::string Text(const RaceReportHeading& heading, const RaceClassification& classification);
    static std::string Json(const RaceReportHeading& heading, const RaceClassification& classification);

    // "1:23.456"; a time of 0 or less is "-".
    static std::string FormatLapTime(float seconds);
    // "S M@3 H@6": the starting set, then each change with the lap it was made on.
    static std::string FormatTyres(const std::vector<TyreStint>& stints);
};

}  // namespace QZSimulation
