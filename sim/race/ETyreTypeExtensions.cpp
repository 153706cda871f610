/*
 * Ranks tyres and sorts stats, race modes and car types into groups, without keeping any state.
 * Tyre ordering is layered: a fixed score per compound, a check against the track, and comparisons
 * that subtract two scores. A positive difference means the first tyre is better, zero a tie.
 */
#include "sim/race/ETyreTypeExtensions.h"

#include "sim/race/EnumExtensions.h"

#include <algorithm>

namespace QZSimulation::Helpers {

using pitlune::ECarType;
using pitlune::RaceMode;

int32_t ETyreTypeExtensions::GetComparativeValueExcludingWetness(ETyreType tyre) {
    switch (tyre) {
        case ETyreType::Soft: return 3;
        case ETyreType::Medium: return 2;
        default: return 1;
    }
}

bool ETyreTypeExtensions::MatchesTrackWetness(ETyreType tyre, TrackWetness wetness) {
    // True when exactly one side holds: Soft on a dry track gives true != false, a match; Wet on a
    // dry track gives true != true, no match.
    return (wetness == TrackWetness::Dry) != (tyre == ETyreType::Wet);
}

int32_t ETyreTypeExtensions::GetComparativeValue(ETyreType tyre, TrackWetness wetness) {
    // The 0 for a mismatch lies below the lowest compound score of 1, so a matching tyre beats any
    // mismatched one.
    return MatchesTrackWetness(tyre, wetness) ? GetComparativeValueExcludingWetness(tyre) : 0;
}

int32_t ETyreTypeExtensions::CompareToExcludingWetness(ETyreType thisTyre, ETyreType otherTyre) {
    return GetComparativeValueExcludingWetness(thisTyre) - GetComparativeValueExcludingWetness(otherTyre);
}

int32_t ETyreTypeExtensions::CompareTo(ETyreType thisTyre, ETyreType otherTyre, TrackWetness wetness) {
    // Two dry tyres would both score 0 on a wet track and tie; leaving wetness out keeps Soft
    // ahead of Medium by 3 - 2 = 1. For Soft against Wet the track decides: 3 - 0 = 3 when dry, 0
    // - 1 = -1 when wet.
    if ((thisTyre == ETyreType::Wet) == (otherTyre == ETyreType::Wet)) {
        return CompareToExcludingWetness(thisTyre, otherTyre);
    }
    return GetComparativeValue(thisTyre, wetness) - GetComparativeValue(otherTyre, wetness);
}

ETyreTypeExtensions::ETyreType ETyreTypeExtensions::CycleValue(ETyreType tyre, std::span<const ETyreType> except) {
    const int32_t n = EnumExtensions::NumberOfValues<ETyreType>();
    // Also keeps the modulo below from dividing by zero.
    if (n < 1) return tyre;
    int32_t r = static_cast<int32_t>(tyre);
    for (int32_t step = 0; step < n; ++step) {
        // The wrap relies on the enum values running from 0 to n - 1 without holes. The nth step
        // lands on the start value again, which ends the search even if everything is excluded.
        r = (r + 1) % n;
        if (std::find(except.begin(), except.end(), static_cast<ETyreType>(r)) == except.end()) break;
    }
    return static_cast<ETyreType>(r);
}

std::string ETyreTypeExtensions::ToShortString(ECarStat stat) {
    switch (stat) {
        case ECarStat::Speed: return "SPD";
        case ECarStat::Cornering: return "COR";
        case ECarStat::PowerUnit: return "POW";
        case ECarStat::PitStopTime: return "PIT";
        case ECarStat::Qualifying: return "QLF";
        case ECarStat::Overtaking: return "OVR";
        case ECarStat::Blocking: return "BLC";
        case ECarStat::TyreUse: return "TYR";
        case ECarStat::RaceStart: return "RST";
        case ECarStat::Drs: return "DRS";
    }
    // Reached by a value that has no case above, so a new stat needs its own case to get a short
    // code.
    return pitlune::ToString(stat);
}

bool ETyreTypeExtensions::IsDriverStat(ECarStat stat) {
    switch (stat) {
        case ECarStat::Qualifying:
        case ECarStat::Overtaking:
        case ECarStat::Blocking:
        case ECarStat::TyreUse:
        case ECarStat::RaceStart: return true;
        default: return false;
    }
}

// Not the opposite of IsDriverStat: Qualifying belongs to both groups, so neither test can stand
// in for the other's negation.
bool ETyreTypeExtensions::IsComponentStat(ECarStat stat) {
    switch (stat) {
        case ECarStat::Speed:
        case ECarStat::Cornering:
        case ECarStat::PowerUnit:
        case ECarStat::PitStopTime:
        case ECarStat::Qualifying:
        case ECarStat::Drs: return true;
        default: return false;
    }
}

bool ETyreTypeExtensions::IsInRace(RaceMode mode) { return mode == RaceMode::Race || mode == RaceMode::FeatureRace; }

bool ETyreTypeExtensions::IsStartingRace(RaceMode mode) { return mode == RaceMode::RaceCountdown; }

// IsInRace alone is false during the countdown.
bool ETyreTypeExtensions::IsInRaceOrStartingRace(RaceMode mode) { return IsStartingRace(mode) || IsInRace(mode); }

bool ETyreTypeExtensions::IsPlayer(ECarType carType) {
    return carType == ECarType::Player || carType == ECarType::PlayerBot;
}

}  // namespace QZSimulation::Helpers
