#include "features/race_weekends/ui/RaceWeekendWidgets.h"

#include "features/race_weekends/ui/RaceWeekendBoardRows.h"

#include <algorithm>

namespace pitlune {

std::optional<QualifyingMarkers> QualifyingMarkersForState(ERaceWeekendState state) {
    const int s = static_cast<int>(state);
    if (s < static_cast<int>(ERaceWeekendState::Qualifying1) || s > static_cast<int>(ERaceWeekendState::PostQualifying3)) {
        return std::nullopt;
    }
    QualifyingMarkers m;
    m.on = {state == ERaceWeekendState::Qualifying1, state == ERaceWeekendState::Qualifying2,
            state == ERaceWeekendState::Qualifying3};
    m.done = {s > static_cast<int>(ERaceWeekendState::Qualifying1), s > static_cast<int>(ERaceWeekendState::Qualifying2),
              state == ERaceWeekendState::PostQualifying3};
    return m;
}

std::optional<QualifyingMarkers> QualifyingMarkersForRound(ERaceWeekendRoundType round) {
    if (round > ERaceWeekendRoundType::QualifyingRound3) return std::nullopt;
    const int r = static_cast<int>(round);
    QualifyingMarkers m;
    m.on = {r == 0, r == 1, r == 2};
    m.done = {r >= 1, r == 2, false};
    return m;
}

RoundAnimator RoundAnimatorFor(const RaceWeekendRound* round) {
    if (!round) return {};
    return {round->RoundType <= ERaceWeekendRoundType::QualifyingRound3, round->RoundType == ERaceWeekendRoundType::OpeningRound,
            round->RoundType == ERaceWeekendRoundType::AllOutRound};
}

RaceCountText RaceInfoCount(const RaceWeekendRound& round, size_t racesPlayed) {
    RaceCountText t;
    t.next = static_cast<int32_t>(racesPlayed) + 1;
    t.total = round.NumberOfRaces;
    // The track is read from the round's race list: never past its end.
    t.hasTrack = racesPlayed < static_cast<size_t>(std::max(round.NumberOfRaces, 0)) && racesPlayed < round.Races.size();
    return t;
}

PrizeRowParts PrizeRowFor(int32_t rank, const RaceWeekendPrizeDef& prize) {
    PrizeRowParts p;
    p.position = FormatN0(static_cast<int64_t>(rank) + 1);
    p.coins = prize.Coins >= 1;
    p.reputation = prize.Reputation > 0;
    if (!prize.CrateIcon.empty()) {
        p.cardTotal = prize.NumberOfEpicCards + prize.NumberOfCommonCards + prize.NumberOfRareCards > 0;
        p.epic = prize.NumberOfEpicCards > 0;
        p.rare = prize.NumberOfRareCards > 0;
    }
    p.boostsShown = static_cast<int32_t>(std::min<size_t>(prize.Boosts.size(), 2));
    return p;
}

}  // namespace pitlune
