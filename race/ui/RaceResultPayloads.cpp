#include "race/ui/RaceResultPayloads.h"

#include <algorithm>
#include <limits>

namespace pitlune {

namespace {

int32_t LongToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

RaceWinningsScreenPayload CaptureWinningsPayload(const WinningsCaptureFacts& facts) {
    RaceWinningsScreenPayload payload;
    if (!facts.raceExists) {
        payload.HasRaceResult = false;
        payload.ShowLocalPlayerForfeited = true;
        return payload;
    }
    payload.HasRaceResult = true;
    payload.ShowLocalPlayerForfeited = facts.localRaceResult == RaceResult::RivalWon && facts.didPlayerForfeit;
    const bool withRival = facts.rivalProfileExists && facts.raceHasRival;
    payload.RaceResult = withRival ? facts.serverRaceResult : RaceResult::PlayerWon;
    if (facts.localHostRace) {
        payload.LastMatchType = facts.localHostIsFtue  ? LastMatchType::FTUE
                                : facts.localHostIsEasy ? LastMatchType::EasyRace
                                                        : LastMatchType::LocalMatch;
    } else {
        payload.LastMatchType = facts.isRaceWeekend ? LastMatchType::RaceWeekend : LastMatchType::OnlineDuel;
    }
    payload.ShowExtraControls = !(facts.inPracticeRace || facts.didPlayerForfeit || facts.finishedEarlyDueToRetiredCars);
    payload.LocalPlayerData.PowerLevel = facts.playerPowerLevel;
    payload.LocalPlayerData.RaceScore = facts.playerRaceScore;
    payload.LocalPlayerData.FlagsBefore = facts.playerTotalFlags;
    if (withRival) {
        payload.HasRival = true;
        payload.RivalPlayerData.PowerLevel = facts.rivalPowerLevel;
        payload.RivalPlayerData.RaceScore = facts.rivalRaceScore;
        payload.RivalPlayerData.FlagsBefore = facts.rivalFlags;
    }
    // The best lap: the first of the cars with a best lap above 0, by time (stable).
    int32_t best = -1;
    for (std::size_t i = 0; i < facts.bestLapTimes.size(); ++i) {
        if (facts.bestLapTimes[i] > 0.0f && (best < 0 || facts.bestLapTimes[i] < facts.bestLapTimes[static_cast<std::size_t>(best)]))
            best = static_cast<int32_t>(i);
    }
    payload.LocalPlayerData.HasBestLap =
        best >= 0 && static_cast<std::size_t>(best) < facts.isLocalPlayerCar.size() && facts.isLocalPlayerCar[static_cast<std::size_t>(best)];

    if (payload.LastMatchType != LastMatchType::RaceWeekend && facts.series) {
        payload.HasSeries = true;
        payload.Series = {facts.series->index, facts.series->isHighest, facts.series->winRep};
    }
    if (payload.LastMatchType == LastMatchType::FTUE) return payload;
    if (payload.LastMatchType == LastMatchType::RaceWeekend) {
        payload.Wager = facts.pricePerRace;
        if (payload.RaceResult == RaceResult::PlayerWon) payload.LocalPlayerData.GoldDelta = facts.winningPerRace;
        if (payload.RaceResult == RaceResult::RivalWon) payload.RivalPlayerData.GoldDelta = facts.winningPerRace;
        return payload;
    }
    if (!facts.series) return payload;
    const auto& series = *facts.series;
    if (payload.RaceResult == RaceResult::RivalWon) {
        payload.LocalPlayerData.FlagsDelta = series.flagsLostOnLoss;
        payload.RivalPlayerData.FlagsDelta = series.flagsGainedOnWin;
        payload.RivalPlayerData.GoldDelta = series.prize;
    } else if (payload.RaceResult == RaceResult::PlayerWon) {
        const int64_t gained = facts.flagsPowerUp ? 2 * static_cast<int64_t>(series.flagsGainedOnWin) : series.flagsGainedOnWin;
        payload.LocalPlayerData.FlagsDelta = LongToInt(gained);
        payload.RivalPlayerData.FlagsDelta = series.flagsLostOnLoss;
        payload.LocalPlayerData.GoldDelta = series.prize;
    }
    return payload;
}

}  // namespace pitlune
