#pragma once
// Predicates and orderings over four of the race enumerations: tyre compounds (ordering,
// wetness matching, cycling), car stats (three-letter codes, driver or component stat), race
// modes (race phases) and car types (player test).

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <span>
#include <string>

namespace QZSimulation::Helpers {

class ETyreTypeExtensions {
public:
    ETyreTypeExtensions() = delete;

    using ETyreType = pitlune::ETyreType;
    using TrackWetness = pitlune::TrackWetness;
    using ECarStat = pitlune::ECarStat;

    // Soft 3, Medium 2, every other value 1: higher is the better tyre.
    static int32_t GetComparativeValueExcludingWetness(ETyreType tyre);
    // A wet tyre matches a damp or wet track; every other value only a dry one.
    static bool MatchesTrackWetness(ETyreType tyre, TrackWetness wetness);
    static int32_t GetComparativeValue(ETyreType tyre, TrackWetness wetness);
    static int32_t CompareToExcludingWetness(ETyreType thisTyre, ETyreType otherTyre);
    static int32_t CompareTo(ETyreType thisTyre, ETyreType otherTyre, TrackWetness wetness);
    // The next value in numeric order that except does not list; the start value when every
    // value is excluded.
    static ETyreType CycleValue(ETyreType tyre, std::span<const ETyreType> except);

    static std::string ToShortString(ECarStat stat);
    static bool IsDriverStat(ECarStat stat);
    static bool IsComponentStat(ECarStat stat);

    static bool IsInRace(pitlune::RaceMode mode);
    static bool IsStartingRace(pitlune::RaceMode mode);
    static bool IsInRaceOrStartingRace(pitlune::RaceMode mode);

    static bool IsPlayer(pitlune::ECarType carType);
};

}  // namespace QZSimulation::Helpers
