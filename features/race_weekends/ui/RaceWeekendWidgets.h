#pragma once
// The race weekend widgets' decisions: the three qualifying round markers for an event state or a
// result's round, the race info's race count and round animator, and a prize bracket row's parts.

#include "features/race_weekends/RaceWeekendData.h"

#include <array>
#include <optional>
#include <string>

namespace pitlune {

struct QualifyingMarkers {
    std::array<bool, 3> on{};
    std::array<bool, 3> done{};
};
// States Qualifying1 to PostQualifying3 only; others leave the markers as they were (none).
std::optional<QualifyingMarkers> QualifyingMarkersForState(ERaceWeekendState state);
// QualifyingRound1 to QualifyingRound3 only.
std::optional<QualifyingMarkers> QualifyingMarkersForRound(ERaceWeekendRoundType round);

struct RoundAnimator {
    bool qualifying = false, opening = false, final = false;
};
RoundAnimator RoundAnimatorFor(const RaceWeekendRound* round);

// The race info's race count {0}/{1}: the next race of the round, or none once every race is played.
struct RaceCountText {
    int32_t next = 0;
    int32_t total = 0;
    bool hasTrack = false;  // a next race exists (its track's country is shown)
};
RaceCountText RaceInfoCount(const RaceWeekendRound& round, size_t racesPlayed);

struct PrizeRowParts {
    std::string position;
    bool coins = false;
    bool reputation = false;
    bool cardTotal = false, epic = false, rare = false;
    int32_t boostsShown = 0;  // 0, 1 or 2
};
PrizeRowParts PrizeRowFor(int32_t rank, const RaceWeekendPrizeDef& prize);

}  // namespace pitlune
