/*
 * Stores and reads a car's normalised stats by enumeration value. Both directions go through one
 * switch that yields a member pointer, so a stat that lacks a case there is neither stored nor
 * read.
 */
#include "sim/race/NormalisedCarStats.h"

namespace pitlune {

namespace {

// The member a stat addresses (const or not with the record), or null.
template <typename Stats>
auto Member(Stats& stats, ECarStat type) -> decltype(&stats.Speed) {
    switch (type) {
        case ECarStat::Speed: return &stats.Speed;
        case ECarStat::Cornering: return &stats.Cornering;
        case ECarStat::PowerUnit: return &stats.PowerUnit;
        case ECarStat::Overtaking: return &stats.Overtaking;
        case ECarStat::Blocking: return &stats.Blocking;
        case ECarStat::TyreUse: return &stats.TyreUse;
        case ECarStat::RaceStart: return &stats.RaceStart;
        case ECarStat::Qualifying: return &stats.Qualifying;
        // The null lets the two callers decide: a write is dropped and a read gives 0.
        default: return nullptr;
    }
}

}  // namespace

void NormalisedCarStats::SetStat(ECarStat type, float value) {
    if (float* member = Member(*this, type)) *member = value;
}

float NormalisedCarStats::GetStat(ECarStat type) const {
    const float* member = Member(*this, type);
    return member ? *member : 0.0f;
}

}  // namespace pitlune
